// How one task waits for another: the waiter's link is stored in the link of
// the task it started; when that task ends it sets the waiter's resume flag.
#pragma once

#include "platform/win_types.h"

class PauseLink {
public:
    void SetWaiter(PauseLink* waiter) { m_pWaiter = waiter; }
    PauseLink* GetWaiter() const { return m_pWaiter; }
    void SetPause(BYTE paused) { m_bPaused = paused; }
    BYTE IsPaused() const { return m_bPaused; }
    void SetResume(BYTE resume) { m_bResume = resume; }
    BYTE IsResume() const { return m_bResume; }
    // A resume left by the task waited for: the link runs again.
    void TakeResume() {
        if (!m_bResume) return;
        m_bPaused = 0;
        m_bResume = 0;
    }
    void WakeWaiter() {
        if (!m_pWaiter) return;
        m_pWaiter->m_bResume = 1;
        m_pWaiter = nullptr;
    }

private:
    PauseLink* m_pWaiter = nullptr;
    BYTE m_bPaused = 0;
    BYTE m_bResume = 0;
};
