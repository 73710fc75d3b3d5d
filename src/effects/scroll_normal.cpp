/*
 * Moves a viewing window over a picture at a pace set by elapsed time. ScrollLine turns two points
 * and a duration into a tick length, a number of pixels per tick and an angle; both scroll classes
 * ask it for the window's corner in Update and call End once it reports the end point. Prepare has
 * to succeed before PositionAt gives a meaningful result.
 */
#include "effects/scroll_normal.h"

#include <cmath>
#include <cstdlib>

#include "effects/effect_host.h"

bool ScrollLine::Prepare(DWORD dwDurationMs, int32_t nX0, int32_t nY0, int32_t nX1, int32_t nY1) {
    dwStartTime = EffectNow();
    dwDuration = dwDurationMs ? dwDurationMs : 1;
    x0 = nX0;
    y0 = nY0;
    x1 = nX1;
    y1 = nY1;
    // The subtraction is done in double because the difference of two far-apart 32-bit coordinates
    // can overflow an int32_t.
    const double dx = std::fabs(static_cast<double>(x1) - x0);
    const double dy = std::fabs(static_cast<double>(y1) - y0);
    dwDistance = static_cast<DWORD>(std::sqrt(dx * dx + dy * dy));
    if (dwDistance == 0) return false;
    // From (0, 0) to (300, 400) is 500 pixels: 2000 ms gives 4 ms a pixel and 1 pixel a tick, 250
    // ms gives 1 ms and 2 pixels. The lower limit of 1 keeps the division in Update valid and the
    // window moving.
    dwMsPerPixel = dwDuration / dwDistance;
    if (dwMsPerPixel == 0) dwMsPerPixel = 1;
    dwPixelsPerTick = dwDistance / dwDuration;
    if (dwPixelsPerTick == 0) dwPixelsPerTick = 1;
    dAngle = std::atan2(dx, dy);
    // The angle comes from absolute distances, so the direction has to be kept apart as signs.
    nXSign = x0 > x1 ? -1 : 1;
    nYSign = y0 > y1 ? -1 : 1;
    return true;
}

bool ScrollLine::PositionAt(DWORD k, int32_t* pX, int32_t* pY) const {
    const uint64_t d = static_cast<uint64_t>(dwPixelsPerTick) * k;
    // The end point is returned exactly instead of being computed, so rounding cannot leave the
    // window a pixel short. Halfway along the 500 pixel example, d is 250 and the offset about
    // (150, 200).
    if (d >= dwDistance) {
        *pX = x1;
        *pY = y1;
        return true;
    }
    const double dd = static_cast<double>(d);
    *pX = x0 + static_cast<int32_t>(std::sin(dAngle) * dd * nXSign);
    *pY = y0 + static_cast<int32_t>(std::cos(dAngle) * dd * nYSign);
    return false;
}

CScrollNormal::CScrollNormal() { SetHandler(0, &CScrollNormal::Update); }

CScrollNormal::~CScrollNormal() { SetHandler(0, &CTask::EmptyHandler); }

int CScrollNormal::Start(DWORD dwDuration, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture, DWORD dwWait) {
    if (!pDest || !pPicture) return 0;
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pPicture = pPicture;
    // A line without length fails before Begin, so the running flag is not raised for a scroll
    // that will not run.
    if (!m_Line.Prepare(dwDuration, x0, y0, x1, y1)) return 0;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CScrollNormal::Update() {
    if (!BeginFrame()) return;
    const DWORD k = (EffectNow() - m_Line.dwStartTime) / m_Line.dwMsPerPixel;
    int32_t x = m_Line.x0, y = m_Line.y0;
    const bool bLast = k != 0 && m_Line.PositionAt(k, &x, &y);
    m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pPicture, x, y, 0);
    if (bLast) End();
}

void CScrollNormal::DrawFinal() {
    m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pPicture, m_Line.x1, m_Line.y1, 0);
    if (m_pGameScreen)
        m_pGameScreen->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pPicture, m_Line.x1, m_Line.y1, 0);
}

void CScrollNormal::End() {
    DrawFinal();
    FinishCommon();
}

CScrollNormal2::CScrollNormal2() { SetHandler(0, &CScrollNormal2::Update); }

CScrollNormal2::~CScrollNormal2() { SetHandler(0, &CTask::EmptyHandler); }

int CScrollNormal2::Start(DWORD dwDuration, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                          CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture, DWORD dwWait,
                          int32_t nOverlayX, int32_t nOverlayY, CDirectDrawSurface* pOverlay) {
    if (!pDest || !pPicture) return 0;
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pPicture = pPicture;
    m_pOverlay = pOverlay;
    m_nOverlayX = nOverlayX;
    m_nOverlayY = nOverlayY;
    if (!m_Line.Prepare(dwDuration, x0, y0, x1, y1)) return 0;
    m_Work.Free();
    // The work surface is created after the line is accepted, so a scroll of no length allocates
    // nothing.
    if (m_Work.Create(kEffectScreenWidth, kEffectScreenHeight, 2048) != 0) return 0;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

// Picture and overlay are joined off screen and copied in one go, so the destination does not show
// the picture without its overlay in between.
void CScrollNormal2::DrawAt(int32_t x, int32_t y) {
    m_Work.Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pPicture, x, y, 0);
    if (m_pOverlay && m_pOverlay->HasPicture())
        m_Work.Blt(m_nOverlayX, m_nOverlayY, m_pOverlay->GetWidth(), m_pOverlay->GetHeight(), m_pOverlay, 0, 0, 2);
    m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, &m_Work, 0, 0, 0);
}

void CScrollNormal2::Update() {
    if (!BeginFrame()) return;
    const DWORD k = (EffectNow() - m_Line.dwStartTime) / m_Line.dwMsPerPixel;
    int32_t x = m_Line.x0, y = m_Line.y0;
    const bool bLast = k != 0 && m_Line.PositionAt(k, &x, &y);
    DrawAt(x, y);
    if (bLast) End();
}

void CScrollNormal2::DrawFinal() {
    DrawAt(m_Line.x1, m_Line.y1);
    // The game screen takes the frame that DrawAt has just left in m_Work, overlay included.
    if (m_pGameScreen) m_pGameScreen->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, &m_Work, 0, 0, 0);
}

void CScrollNormal2::End() {
    DrawFinal();
    // The work surface is freed only after DrawFinal, which still composes in it.
    m_Work.Free();
    FinishCommon();
}
