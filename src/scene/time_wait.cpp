/*
 * Runs a timed wait as a task: Start notes the clock, Update ends the wait once the duration has
 * passed, and the window procedure turns Enter or a left click into a skip request.
 */
#include "scene/time_wait.h"

#include "effects/effect_host.h"

CTimeWait::CTimeWait() { SetHandler(0, &CTimeWait::Update); }

CTimeWait::~CTimeWait() { SetHandler(0, &CTask::EmptyHandler); }

void CTimeWait::Start(DWORD dwMs) {
    m_dwWait = 1;
    m_dwStartTime = EffectNow();
    m_dwDuration = dwMs;
    Begin();
    m_nSkipped = 0;
}

void CTimeWait::Update() {
    if (!BeginFrame()) return;
    // The unsigned subtraction stays right when the millisecond clock wraps.
    if (EffectNow() - m_dwStartTime >= m_dwDuration) End();
}

void CTimeWait::End() {
    // Not a transition: the application's transition flag is left alone.
    FinishCommon(true);
}

LRESULT CTimeWait::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_PauseLink.IsPaused()) return 0;
    if (m_nSkippable == 1 && ((uMsg == WM_KEYUP && wParam == 13) || uMsg == WM_LBUTTONUP)) {
        m_nSkipped = 1;
        m_nSkipRequest = 1;
    }
    return 0;
}
