/*
 * Runs a CTimeWait on the fixture's clock and checks when it leaves the task list, whether it
 * reports a skip and when it resumes its waiter. The helper starts the wait, links the waiter and
 * runs a first frame. The tests then move time on in exact milliseconds and send messages in
 * between.
 */
#include "scene/time_wait.h"

#include "../effects/effect_fixture.h"

namespace {

class TimeWaitTest : public EffectFixture {
protected:
    void StartWait(DWORD dwMs, int nSkippable) {
        m_Wait.Start(dwMs);
        m_Wait.GetPauseLink()->SetWaiter(&m_Waiter);
        m_Wait.SetSkippable(nSkippable);
        m_Waiter.SetPause(1);
        Frame();
    }
    bool Running() { return m_Tasks.Exists(&m_Wait); }

    CTimeWait m_Wait;
    PauseLink m_Waiter;
};

TEST_F(TimeWaitTest, EndsWhenItsTimeIsReachedAndWakesTheWaiter) {
    StartWait(2000, 1);
    // The limit is inclusive: 1999 of 2000 ms leave the wait running and one more ends it.
    FrameAfter(1999);
    EXPECT_TRUE(Running());
    EXPECT_EQ(0, m_Waiter.IsResume());
    FrameAfter(1);
    EXPECT_FALSE(Running());
    EXPECT_EQ(1, m_Waiter.IsResume());
    EXPECT_EQ(0, m_Wait.IsSkipped());
    // A wait is not a transition.
    EXPECT_EQ(0, TransitionFlag());
}

TEST_F(TimeWaitTest, EnterOrALeftReleaseCutsASkippableWaitShort) {
    struct Case {
        const char* pszName;
        UINT uMsg;
        WPARAM wParam;
        int nSkippable;
        bool bSkips;
    };
    const Case kCases[] = {
        {"left release", WM_LBUTTONUP, 0, 1, true},
        {"Enter released", WM_KEYUP, 13, 1, true},
        {"right release", WM_RBUTTONUP, 0, 1, false},
        {"space released", WM_KEYUP, ' ', 1, false},
        {"left release, not skippable", WM_LBUTTONUP, 0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        StartWait(2000, c.nSkippable);
        FrameAfter(100);
        Send(c.uMsg, c.wParam);
        FrameAfter(1);
        EXPECT_EQ(c.bSkips, !Running());
        EXPECT_EQ(c.bSkips ? 1 : 0, m_Wait.IsSkipped());
        // Outlasts the 2000 ms so that an unskipped wait ends too, and the next case doesn't
        // restart a running one.
        FrameAfter(2000);
        EXPECT_FALSE(Running());
        // The next wait starts with the skipped flag clear.
        m_Waiter.SetResume(0);
        Send(WM_NULL);
    }
    StartWait(10, 1);
    EXPECT_EQ(0, m_Wait.IsSkipped());
}

}  // namespace
