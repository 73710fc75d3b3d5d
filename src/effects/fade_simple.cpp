/*
 * Brightens one picture step by step up to level 255, with the level taken from the time since
 * Start. Update draws, and calls End after the last level; a skip message draws that level at once
 * and leaves the ending to a later update.
 */
#include "effects/fade_simple.h"

#include "effects/effect_host.h"
#include "graphics/direct_draw_surface.h"

CFadeSimple::CFadeSimple() {
    SetHandler(0, &CFadeSimple::Update);
}

CFadeSimple::~CFadeSimple() { SetHandler(0, &CTask::EmptyHandler); }

int CFadeSimple::Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture,
                       DWORD dwWait) {
    if (!pDest || !pPicture) return 0;
    m_dwStartTime = EffectNow();
    m_pDest = pDest;
    m_pPicture = pPicture;
    m_dwWait = dwWait;
    ComputeRates(dwDuration, 256, &m_dwMsPerLevel, &m_dwLevelsPerTick);
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CFadeSimple::DrawLevel(BYTE nLevel) {
    m_pDest->AddBrightness(m_pPicture, nLevel);
    // The brightness blitter marks nothing; the present must see the frame.
    m_pDest->AddDirtyRect(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight());
}

void CFadeSimple::Update() {
    if (!BeginFrame()) return;
    DWORD k = (EffectNow() - m_dwStartTime) / m_dwMsPerLevel;
    if (k == 0) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pPicture, 0, 0, 0);
        return;
    }
    uint64_t qwLevel = static_cast<uint64_t>(m_dwLevelsPerTick) * k;
    // The limit comes before the narrowing cast, since 256 cut to a byte would be 0 and show the
    // picture unbrightened.
    BYTE nLevel = qwLevel >= 255 ? 255 : static_cast<BYTE>(qwLevel);
    DrawLevel(nLevel);
    if (nLevel == 255) End();
}

void CFadeSimple::Skip() {
    // This class has no End of its own to draw a closing picture, so the final level is drawn here
    // before the request.
    DrawLevel(255);
    m_nSkipRequest = 1;
}

LRESULT CFadeSimple::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_PauseLink.IsPaused() || m_nSkippable != 1) return 0;
    if (IsSkipMessage(uMsg, wParam)) Skip();
    return 0;
}
