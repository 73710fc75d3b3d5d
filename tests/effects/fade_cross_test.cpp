#include "effects/fade_cross.h"

#include "effect_fixture.h"

namespace {

class FadeCrossTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        m_pDest = Flat(50, 50, 50);
        m_pA = Flat(10, 20, 30);
        m_pB = Flat(250, 240, 230);
    }
    void StartFade(DWORD dwDuration, const int32_t* pRect = nullptr, DWORD dwWait = 1, int nSkippable = 1) {
        m_Fade.Start(dwDuration, m_pDest.get(), m_pA.get(), m_pB.get(), dwWait, pRect);
        m_Fade.GetPauseLink()->SetWaiter(&m_Waiter);
        m_Fade.SetSkippable(nSkippable);
        m_Waiter.SetPause(1);
    }
    bool Running() { return m_Tasks.Exists(&m_Fade); }

    CFadeCross m_Fade;
    PauseLink m_Waiter;
    std::unique_ptr<CDirectDrawSurface> m_pDest, m_pA, m_pB;
};

struct TimingCase {
    DWORD dwDuration;
    DWORD dwEndMs;  // the fade reaches level 255 this long after its start
};

TEST_F(FadeCrossTest, EndsWhenTheLastLevelIsReached) {
    const TimingCase kCases[] = {
        {500, 255},    // one level per ms
        {1000, 765},   // three ms per level
        {2000, 1785},  // seven ms per level
        {255, 255},    // 255 >> 8 is 0, raised to 1
        {100, 128},    // two levels per ms: 256 is reached at 128 ms
        {0, 1},        // taken as 1 ms: 256 levels per ms, over on the second update
    };
    for (const TimingCase& c : kCases) {
        SCOPED_TRACE(c.dwDuration);
        StartFade(c.dwDuration);
        EXPECT_EQ(1, TransitionFlag());
        Frame();  // k = 0
        if (c.dwEndMs > 1) {
            FrameAfter(c.dwEndMs - 1);
            EXPECT_TRUE(Running());
            EXPECT_EQ(0, m_Waiter.IsResume());
            EXPECT_EQ(1, TransitionFlag());
            FrameAfter(1);
        } else {
            FrameAfter(c.dwEndMs);
        }
        EXPECT_FALSE(Running());
        EXPECT_EQ(1, m_Waiter.IsResume());
        EXPECT_EQ(0, TransitionFlag());
        EXPECT_EQ(250, Red(m_pDest.get(), 400, 300));
        EXPECT_EQ(0, m_Fade.IsClicked());
        m_Waiter.SetResume(0);
    }
}

TEST_F(FadeCrossTest, RectangleFadeShowsOldPictureWholeFirstAndNewPictureOnlyInside) {
    const int32_t kRect[4] = {100, 50, 200, 100};
    StartFade(500, kRect);
    Frame();
    // k = 0: the old picture on the whole destination, not only the rectangle.
    EXPECT_EQ(10, Red(m_pDest.get(), 0, 0));
    EXPECT_EQ(10, Red(m_pDest.get(), 150, 100));
    EXPECT_EQ(10, Red(m_pDest.get(), 799, 599));

    FrameAfter(128);  // level 128 of 255
    EXPECT_NEAR(130, Red(m_pDest.get(), 150, 100), 1);
    EXPECT_EQ(10, Red(m_pDest.get(), 99, 100));
    EXPECT_EQ(10, Red(m_pDest.get(), 300, 100));

    FrameAfter(127);
    EXPECT_FALSE(Running());
    EXPECT_EQ(250, Red(m_pDest.get(), 100, 50));
    EXPECT_EQ(250, Red(m_pDest.get(), 299, 149));
    EXPECT_EQ(10, Red(m_pDest.get(), 300, 149));
    EXPECT_EQ(10, Red(m_pDest.get(), 100, 150));
}

// Counts the messages that reach it: the fade must never consume one.
class CountingReceiver : public CMsgReceiver {
public:
    LRESULT WndProc(HWND, UINT, WPARAM, LPARAM) override {
        ++m_nSeen;
        return 0;
    }
    int m_nSeen = 0;
};

struct SkipCase {
    const char* pszName;
    UINT uMsg;
    WPARAM wParam;
    int nSkippable;
    bool bSkips;
};

TEST_F(FadeCrossTest, EnterOrAButtonReleaseEndsASkippableFadeOnTheNextUpdate) {
    const SkipCase kCases[] = {
        {"left release", WM_LBUTTONUP, 0, 1, true},
        {"right release", WM_RBUTTONUP, 0, 1, true},
        {"Enter released", WM_KEYUP, 13, 1, true},
        {"other key released", WM_KEYUP, 'A', 1, false},
        {"Enter pressed", WM_KEYDOWN, 13, 1, false},
        {"middle release", WM_MBUTTONUP, 0, 1, false},
        {"left press", WM_LBUTTONDOWN, 0, 1, false},
        {"left release, not skippable", WM_LBUTTONUP, 0, 0, false},
        {"Enter released, not skippable", WM_KEYUP, 13, 0, false},
    };
    CountingReceiver after;
    for (const SkipCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        StartFade(1000, nullptr, 1, c.nSkippable);
        m_Receivers.Add(&after, 0);
        Frame();
        FrameAfter(30);
        int nSeen = after.m_nSeen;
        Send(c.uMsg, c.wParam);
        EXPECT_EQ(nSeen + 1, after.m_nSeen);
        FrameAfter(1);
        EXPECT_EQ(c.bSkips, !Running());
        EXPECT_EQ(c.bSkips ? 1 : 0, m_Waiter.IsResume());
        EXPECT_EQ(c.bSkips ? 1 : 0, m_Fade.IsClicked());
        if (c.bSkips) {
            EXPECT_EQ(250, Red(m_pDest.get(), 400, 300));
            EXPECT_EQ(0, TransitionFlag());
        }
        // Let a fade that was not cut short run out before the next case.
        FrameAfter(1000);
        EXPECT_FALSE(Running());
        m_Waiter.SetResume(0);
        Send(WM_NULL);  // purges the ended fade's receiver
    }
}

TEST_F(FadeCrossTest, ClickedIsClearedByTheNextStartAndTheFadeRunsAgain) {
    StartFade(500);
    Frame();
    Send(WM_LBUTTONUP);
    FrameAfter(1);
    ASSERT_FALSE(Running());
    ASSERT_EQ(1, m_Fade.IsClicked());

    m_pDest->FillRect(0, 0, 800, 600, 0, 0, 0);
    StartFade(500);
    EXPECT_EQ(0, m_Fade.IsClicked());
    Frame();
    EXPECT_TRUE(Running());
    EXPECT_EQ(10, Red(m_pDest.get(), 400, 300));
    FrameAfter(254);
    EXPECT_TRUE(Running());
    FrameAfter(1);
    EXPECT_FALSE(Running());
}

TEST_F(FadeCrossTest, WaitZeroLeavesTheWaiterAlone) {
    StartFade(500, nullptr, 0);
    Frame();
    FrameAfter(255);
    EXPECT_FALSE(Running());
    EXPECT_EQ(0, m_Waiter.IsResume());
    EXPECT_EQ(&m_Waiter, m_Fade.GetPauseLink()->GetWaiter());
}

// A task that waits for the fade the way the scene and the title do.
class WaitingTask : public CTask {
public:
    WaitingTask() { SetHandler(m_uPhase, &WaitingTask::Update); }
    void SetPhase(UINT uPhase) {
        SetHandler(m_uPhase, &CTask::EmptyHandler);
        m_uPhase = uPhase;
        SetHandler(m_uPhase, &WaitingTask::Update);
    }
    void Update() {
        if (m_Link.IsResume()) {
            m_Link.SetPause(0);
            m_Link.SetResume(0);
        }
        if (m_Link.IsPaused()) return;
        ++m_nWorked;
    }
    PauseLink m_Link;
    int m_nWorked = 0;
    UINT m_uPhase = 1;
};

TEST_F(FadeCrossTest, TheWaiterGoesOnAtItsFirstUpdateAfterTheEnd) {
    // The scene: same priority, listed first, updates in phase 1.
    WaitingTask scene;
    m_Tasks.AddTask(&scene, 0x80000000u);
    // The title: a screen's priority, runs in phase 0 before the effects.
    WaitingTask title;
    title.SetPhase(0);
    m_Tasks.AddTask(&title, 0x70000000u);

    CFadeCross other;
    m_Fade.Start(500, m_pDest.get(), m_pA.get(), m_pB.get(), 1, nullptr);
    m_Fade.GetPauseLink()->SetWaiter(&scene.m_Link);
    scene.m_Link.SetPause(1);
    other.Start(500, m_pDest.get(), m_pA.get(), m_pB.get(), 1, nullptr);
    other.GetPauseLink()->SetWaiter(&title.m_Link);
    title.m_Link.SetPause(1);

    Frame();
    FrameAfter(254);
    EXPECT_EQ(0, scene.m_nWorked);
    EXPECT_EQ(0, title.m_nWorked);
    FrameAfter(1);  // both fades end in this pass's phase 0
    EXPECT_EQ(1, scene.m_nWorked);
    EXPECT_EQ(0, title.m_nWorked);
    Frame();
    EXPECT_EQ(2, scene.m_nWorked);
    EXPECT_EQ(1, title.m_nWorked);
    m_Tasks.Unlink(&scene);
    m_Tasks.Unlink(&title);
}

}  // namespace
