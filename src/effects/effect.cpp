/*
 * Carries the life cycle shared by the effects: Begin lists the object as task and message
 * receiver, and FinishCommon takes it out of play. Window messages only record a skip request,
 * which the next update picks up through BeginUpdate and BeginFrame and turns into End. The pause
 * link both holds an effect back and marks it as ended.
 */
#include "effects/effect.h"

#include "effects/effect_host.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "graphics/direct_draw_surface.h"

CEffect::CEffect() = default;

CEffect::~CEffect() = default;

void CEffect::Begin() {
    if (CMsgReceiverList* pReceivers = EffectReceivers()) pReceivers->Add(static_cast<CMsgReceiver*>(this), 0);
    if (CTaskManager* pTasks = EffectTasks()) pTasks->AddTask(static_cast<CTask*>(this), kPriority);
    m_PauseLink.SetPause(0);
    m_nSkipRequest = 0;
}

bool CEffect::IsRunning() {
    CTaskManager* pTasks = EffectTasks();
    return pTasks && pTasks->Exists(static_cast<CTask*>(this)) && !m_PauseLink.IsPaused();
}

bool CEffect::IsSkipMessage(UINT uMsg, WPARAM wParam) {
    return (uMsg == WM_KEYUP && wParam == 13) || uMsg == WM_LBUTTONUP || uMsg == WM_RBUTTONUP;
}

LRESULT CEffect::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_PauseLink.IsPaused()) return 0;
    if (m_nSkippable == 1 && IsSkipMessage(uMsg, wParam)) m_nSkipRequest = 1;
    return 0;
}

CEffect::UpdateStep CEffect::BeginUpdate() {
    m_PauseLink.TakeResume();
    // The pause is tested before the skip, so a request made earlier stays pending until the
    // effect resumes.
    if (m_PauseLink.IsPaused()) return UpdateStep::Wait;
    if (m_nSkipRequest == 1) {
        m_nSkipRequest = 0;
        return UpdateStep::Skip;
    }
    return UpdateStep::Frame;
}

bool CEffect::BeginFrame() {
    switch (BeginUpdate()) {
    case UpdateStep::Wait:
        return false;
    case UpdateStep::Skip:
        // End is virtual, so a skip runs the class's own end step; the caller must return on
        // false, as its images may be gone.
        End();
        return false;
    case UpdateStep::Frame:
        break;
    }
    return true;
}

void CEffect::FinishCommon(bool bKeepTransitionFlag) {
    if (m_dwWait == 1) m_PauseLink.WakeWaiter();
    m_bKilled = 1;
    SetRemoved(1);
    // The pause makes IsRunning false at once, whether or not the task is still listed; Begin
    // clears it for another run.
    m_PauseLink.SetPause(1);
    if (!bKeepTransitionFlag) SetTransitionRunningFlag(0);
}

void CEffect::End() { FinishCommon(); }

void CEffect::SetTargetDirty(CDirectDrawSurface* pDest) {
    if (pDest) pDest->AddDirtyRect(0, 0, 800, 600);
}

// Over 800 steps, 8000 ms gives 10 ms per step and 1 step per tick, while 200 ms gives 1 and 4.
// dwSteps must not be 0.
void CEffect::ComputeRates(DWORD dwDuration, DWORD dwSteps, DWORD* pMsPerStep, DWORD* pStepsPerTick) {
    if (dwDuration == 0) dwDuration = 1;
    DWORD dwMs = dwDuration / dwSteps;
    DWORD dwPer = dwSteps / dwDuration;
    *pMsPerStep = dwMs ? dwMs : 1;
    *pStepsPerTick = dwPer ? dwPer : 1;
}
