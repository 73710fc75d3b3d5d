/*
 * Zooms a picture from one scale to another, optionally turning it, and blends each new drawing
 * over the previous frame to leave a trail. Start checks the scales, works out the rate and
 * prepares four work images. Update turns elapsed time into a scale, draws the untouched copy in
 * m_Work4 into m_Work3, and blends that with the last result. m_Work1 and m_Work2 take turns as
 * last and next result. Reaching the final scale, or a skip, leads to End, which frees the images.
 */
#include "effects/blur_rotation.h"

#include <cmath>

#include "effects/effect_host.h"
#include "graphics/direct_draw_surface.h"

namespace {

DWORD AtLeastOne(double v) {
    // Written as a negated comparison so that a NaN also gives 1; the result is used as a divisor,
    // so it must not be 0.
    if (!(v >= 1.0)) return 1;
    if (v >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<DWORD>(v);
}

}  // namespace

CBlurRotation::CBlurRotation() { SetHandler(0, &CBlurRotation::Update); }

CBlurRotation::~CBlurRotation() { SetHandler(0, &CTask::EmptyHandler); }

int CBlurRotation::Start(DWORD dwDuration, float fFrom, float fTo, CDirectDrawSurface* pDest,
                         CDirectDrawSurface* pPicture, DWORD dwAlpha, DWORD dwRotate, DWORD dwWait) {
    if (!pDest || !pPicture) return 0;
    m_dwStartTime = EffectNow();
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pPicture = pPicture;
    m_dwDuration = dwDuration ? dwDuration : 1;
    // Equal scales would make the range below zero, and it is a divisor.
    if (fFrom == fTo || !std::isfinite(fFrom) || !std::isfinite(fTo)) return 0;
    m_fFrom = fFrom;
    m_fTo = fTo;
    m_dwGrowing = fFrom < fTo ? 1 : 0;
    const double dRange = m_dwGrowing ? static_cast<double>(fTo) - fFrom : static_cast<double>(fFrom) - fTo;
    // From 0 to 1024 in 512 ms gives 0.5, raised to 1 ms per unit, and 2 units per tick; after 100
    // ms the scale is 200. Fractions are dropped, so 1500 ms over the same range gives 1 and 1 and
    // finishes after 1024 ms.
    m_dwMsPerUnit = AtLeastOne(m_dwDuration / dRange);
    m_dwUnitsPerTick = AtLeastOne(dRange / m_dwDuration);
    m_nPhase = 0;
    ReleaseImages();
    const int W = kEffectScreenWidth, H = kEffectScreenHeight;
    if (m_Work1.Create(W, H, 1, 24) != 0 || m_Work2.Create(W, H, 1, 24) != 0 || m_Work3.Create(W, H, 1, 24) != 0 ||
        m_Work4.Create(W, H, 1, 24) != 0 || m_Work4.CopyFromSurface(pPicture) != 0 ||
        m_Work1.CopyFromSurface(pPicture) != 0) {
        ReleaseImages();
        return 0;
    }
    m_dwRotate = dwRotate;
    // The weight indexes 256-step tables: hold it to their range.
    m_dwAlpha = dwAlpha > 255 ? 255 : dwAlpha;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CBlurRotation::Update() {
    if (!BeginFrame()) return;
    DWORD k = (EffectNow() - m_dwStartTime) / m_dwMsPerUnit;
    if (k == 0) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pPicture, 0, 0, 0);
        return;
    }
    const double dValue = static_cast<double>(m_dwUnitsPerTick) * k;
    float fScale;
    if (m_dwGrowing) {
        double d = m_fFrom + dValue;
        // Clamping assigns m_fTo itself, so the equality test below is sure to catch the end even
        // when a late frame overshoots it.
        fScale = d >= m_fTo ? m_fTo : static_cast<float>(d);
    } else {
        double d = m_fFrom - dValue;
        fScale = d <= m_fTo ? m_fTo : static_cast<float>(d);
    }
    if (fScale == m_fTo) {
        End();
        return;
    }
    // Angles of any size (and negative scales) are reduced to one turn.
    const int nAngle = m_dwRotate == 1 ? static_cast<int>(static_cast<int64_t>(fScale) & 1023) : 0;
    const int W = kEffectScreenWidth, H = kEffectScreenHeight;
    // At a scale of zero or less m_Work3 is not redrawn, and what it already holds is blended
    // again.
    if (fScale > 0.0f) {
        m_Work3.RotateBlt(0, 0, m_Work4.GetWidth() / 2, m_Work4.GetHeight() / 2, &m_Work4, nAngle, fScale);
    }
    CDIB* pPrev = m_nPhase == 0 ? &m_Work1 : &m_Work2;
    CDIB* pNext = m_nPhase == 0 ? &m_Work2 : &m_Work1;
    RECT rc;
    pNext->BlendBlt(&rc, pPrev, 0, 0, W, H, &m_Work3, 0, 0, m_dwAlpha);
    m_pDest->CopyFromDIB(pNext);
    // The image just written becomes the previous frame of the next update.
    m_nPhase = 1 - m_nPhase;
}

void CBlurRotation::ReleaseImages() {
    m_Work1.Release();
    m_Work2.Release();
    m_Work3.Release();
    m_Work4.Release();
}

void CBlurRotation::End() {
    ReleaseImages();
    FinishCommon();
}
