#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/frame_limiter.h"
#include "platform/kernel32.h"
#include "platform/winmm.h"
#include "support/virtual_time.h"

TEST(FrameLimiter, ThirtyFramesASecondRunInWholeMillisecondSteps) {
    VirtualTimeScope vt;
    CFrameLimiter limiter;
    limiter.SetRate(30);
    DWORD start = timeGetTime(), last = start;
    std::vector<DWORD> steps;
    for (int i = 0; i < 30; ++i) {
        limiter.Wait();
        steps.push_back(timeGetTime() - last);
        last = timeGetTime();
    }
    EXPECT_EQ(std::vector<DWORD>(steps.begin(), steps.begin() + 7), (std::vector<DWORD>{33, 33, 33, 34, 33, 33, 34}));
    EXPECT_EQ(last - start, 999u);
}

TEST(FrameLimiter, LateFramesCatchUpWithoutSleepingAndLongStallsRestart) {
    VirtualTimeScope vt;
    CFrameLimiter limiter;
    limiter.SetRate(30);
    // 100 ms late: no sleep until the schedule has caught up.
    QmAdvanceTime(133);
    DWORD before = timeGetTime();
    limiter.Wait();  // due at 33: 100 late
    limiter.Wait();  // due at 66
    limiter.Wait();  // due at 99
    EXPECT_EQ(timeGetTime(), before);
    limiter.Wait();  // due at 133: exactly now, so no sleep either
    EXPECT_EQ(timeGetTime(), before);
    limiter.Wait();  // due at 166: sleeps to it
    EXPECT_EQ(timeGetTime(), before + 33);

    // 300 ms late: the schedule restarts at once from now.
    QmAdvanceTime(333);
    DWORD stalled = timeGetTime();
    limiter.Wait();
    EXPECT_EQ(timeGetTime(), stalled);
    limiter.Wait();  // the seventh step of the sequence is a long one
    EXPECT_EQ(timeGetTime() - stalled, 34u);
}

TEST(FrameLimiter, RateZeroNeverWaits) {
    VirtualTimeScope vt;
    CFrameLimiter limiter;
    limiter.SetRate(0);
    DWORD before = timeGetTime();
    for (int i = 0; i < 100; ++i) limiter.Wait();
    EXPECT_EQ(timeGetTime(), before);
}

TEST(VirtualTime, OnlyTheThreadThatSwitchedItOnMovesTheClock) {
    VirtualTimeScope vt;
    DWORD before = timeGetTime();
    std::thread([] { Sleep(5); }).join();  // sleeps for real, leaves the clock
    EXPECT_EQ(timeGetTime(), before);
    EXPECT_EQ(GetTickCount(), before);
    Sleep(40);
    EXPECT_EQ(timeGetTime(), before + 40);
}

TEST(FrameLimiter, AWantedFrameBetweenTwoFramesComesOnTimeAndThePaceCountsFromIt) {
    struct Case {
        const char* what;
        DWORD wakeAfter;  // after the frame's start; 0: none asked
        DWORD workMs;     // the frame's own work before it rests
        DWORD expectEnd;  // when the rest ends, after the frame's start
        DWORD expectNext; // and the next frame's rest
    } cases[] = {
        {"none asked: the pace", 0, 5, 33, 33},
        {"between two frames: then", 20, 5, 20, 33},
        {"at the next frame: the pace", 33, 5, 33, 33},
        {"just after the next frame: that frame waits for it", 35, 5, 35, 33},
        {"a quarter frame after the next: that frame waits for it", 40, 5, 40, 33},
        {"more than that: the pace, then a short frame", 41, 5, 33, 8},
        {"well after the next frame: the pace, and it stays asked", 50, 5, 33, 17},
        {"passed during the frame's work: at once", 10, 15, 15, 33},
        {"at the frame's own start: reached already, the pace", 0xFFFFFFFF, 5, 33, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualTimeScope vt;
        CFrameLimiter limiter;
        limiter.SetRate(30);
        const DWORD start = timeGetTime();
        if (c.wakeAfter == 0xFFFFFFFF)
            limiter.WakeAt(start);
        else if (c.wakeAfter != 0)
            limiter.WakeAt(start + c.wakeAfter);
        QmAdvanceTime(c.workMs);
        limiter.Wait();
        EXPECT_EQ(timeGetTime() - start, c.expectEnd);
        const DWORD next = timeGetTime();
        limiter.Wait();
        EXPECT_EQ(timeGetTime() - next, c.expectNext);
    }
}
