// The common part of every transition and screen effect: a task with a
// receiver part and a pause link, started by Begin, cut short by Enter or a
// button release while skippable, and ended by a step that wakes whoever
// waits for it.
#pragma once

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "platform/user32.h"
#include "platform/win_types.h"

class CDirectDrawSurface;

class CEffect : public CTask, public CMsgReceiver {
public:
    CEffect();
    ~CEffect() override;

    // The shared last step of every Start: lists the receiver and the task
    // (priority 0x80000000), clears the pause and the skip request.
    void Begin();
    void SetSkippable(int32_t nOn) { m_nSkippable = nOn; }
    int32_t IsSkippable() const { return m_nSkippable; }
    PauseLink* GetPauseLink() { return &m_PauseLink; }
    // Whether the effect is listed and has not ended yet.
    bool IsRunning();

    // Turns the key-up of Enter or a left or right button release into a skip
    // request while skippable; never consumes the message.
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // The end step; effects that draw a final picture first override it.
    virtual void End();
    // Marks the whole screen dirty on a destination the blitters do not mark.
    static void SetTargetDirty(CDirectDrawSurface* pDest);

    // The priority every effect runs at.
    static constexpr DWORD kPriority = 0x80000000u;

protected:
    enum class UpdateStep { Wait, Skip, Frame };
    // The common beginning of every update: takes the resume, waits while
    // paused, and answers Skip (the request is cleared) when the next step is
    // the class's end step.
    UpdateStep BeginUpdate();
    // BeginUpdate for the usual update: false when the frame has nothing more
    // to do (the effect waits, or a skip request has just ended it).
    bool BeginFrame();
    // True when the message is one that asks a skippable effect to end.
    static bool IsSkipMessage(UINT uMsg, WPARAM wParam);
    // Steps 1-5 of every end step; bKeepTransitionFlag for the batch animation.
    void FinishCommon(bool bKeepTransitionFlag = false);
    // Ms per step and steps per tick of a duration over so many steps.
    static void ComputeRates(DWORD dwDuration, DWORD dwSteps, DWORD* pMsPerStep, DWORD* pStepsPerTick);

public:
    PauseLink m_PauseLink;
    int32_t m_nSkipRequest = 0;
    int32_t m_nSkippable = 1;
    DWORD m_dwWait = 0;
};
