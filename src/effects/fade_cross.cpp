/*
 * Blends one picture into another, with the level taken from elapsed time rather than a count of
 * frames, so slow frames skip levels instead of stretching the fade. Start keeps the surface
 * pointers and turns the duration into two whole-number rates; Update, installed as handler 0,
 * works out the level from them and calls End once it reaches 255. The three surfaces must stay
 * alive until then.
 */
#include "effects/fade_cross.h"

#include "effects/effect_host.h"
#include "graphics/direct_draw_surface.h"

CFadeCross::CFadeCross() {
    SetHandler(0, &CFadeCross::Update);
}

CFadeCross::~CFadeCross() { SetHandler(0, &CTask::EmptyHandler); }

int CFadeCross::Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pA,
                      CDirectDrawSurface* pB, DWORD dwWait, const int32_t* pRect) {
    // Without its pictures there is nothing to fade: the caller must not wait.
    if (!pDest || !pA || !pB) return 0;
    m_dwStartTime = EffectNow();
    m_pDest = pDest;
    m_pA = pA;
    m_pB = pB;
    m_dwWait = dwWait;
    if (pRect) {
        for (int i = 0; i < 4; ++i) m_nRect[i] = pRect[i];
    } else {
        m_nRect[0] = 0;
        m_nRect[1] = 0;
        m_nRect[2] = kEffectScreenWidth;
        m_nRect[3] = kEffectScreenHeight;
    }
    m_dwDuration = dwDuration ? dwDuration : 1;
    // Whole-number rates make the real length differ from the request: 1000 ms gives 3 ms per
    // level and 1 level per tick, full at 765 ms; 100 ms gives 1 and 2, full at 128 ms.
    m_dwMsPerLevel = m_dwDuration >> 8;
    if (m_dwMsPerLevel == 0) m_dwMsPerLevel = 1;
    m_dwLevelsPerTick = 256 / m_dwDuration;
    if (m_dwLevelsPerTick == 0) m_dwLevelsPerTick = 1;
    Begin();
    SetTransitionRunningFlag(1);
    m_nClicked = 0;
    return 1;
}

void CFadeCross::Update() {
    if (!BeginFrame()) return;
    DWORD k = (EffectNow() - m_dwStartTime) / m_dwMsPerLevel;
    // This copies A over the whole destination; the later blends touch only the rectangle.
    if (k == 0) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pA, 0, 0, 0);
        return;
    }
    // Wide product: a fade left paused for hours must not wrap back to dark.
    uint64_t qwLevel = static_cast<uint64_t>(m_dwLevelsPerTick) * k;
    DWORD dwAlpha = qwLevel >= 256 ? 255 : static_cast<DWORD>(qwLevel);
    RECT rcOut;
    m_pDest->BlendBlt(&rcOut, m_pA, m_nRect[0], m_nRect[1], m_nRect[2], m_nRect[3], m_pB,
                      m_nRect[0], m_nRect[1], dwAlpha);
    if (dwAlpha == 255) End();
}

void CFadeCross::End() {
    m_pDest->Blt(m_nRect[0], m_nRect[1], m_nRect[2], m_nRect[3], m_pB, m_nRect[0], m_nRect[1], 0);
    FinishCommon();
}

LRESULT CFadeCross::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_PauseLink.IsPaused()) return 0;
    if (m_nSkippable == 1 && IsSkipMessage(uMsg, wParam)) {
        m_nSkipRequest = 1;
        m_nClicked = 1;
    }
    return 0;
}
