/*
 * Checks when a one-shot timer fires and what Kill guarantees. Cases about exact delays use
 * virtual time, where Sleep moves the clock and the moment of firing can be compared to the
 * millisecond. Cases about a callback racing with Kill use real time and poll atomic values until
 * the callback has been seen at work.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/mm_timer.h"
#include "platform/kernel32.h"
#include "support/virtual_time.h"

namespace {

struct Counter {
    std::atomic<int> fired{0};
    std::atomic<DWORD> at{0};
};

// The user value carries the Counter's address. The time is stored before the count goes up, so
// whoever sees the new count also finds the time that belongs to it.
void CountCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* c = reinterpret_cast<Counter*>(user);
    c->at = timeGetTime();
    ++c->fired;
}

// Re-arms itself every millisecond, as a streaming buffer re-arms every 500.
struct Rearming {
    CMMTimer timer;
    std::atomic<int> fired{0};
    static void Callback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
        auto* self = reinterpret_cast<Rearming*>(user);
        ++self->fired;
        // Arming from inside the callback is what makes Kill hard: a Kill that merely cancelled
        // the current shot could be undone by this call.
        self->timer.Set(1, &Callback, user);
    }
};

}  // namespace

TEST(MMTimer, OneShotFiresOnceWhenItsDelayHasPassedInVirtualTime) {
    VirtualTimeScope vt;
    Counter c;
    CMMTimer timer;
    DWORD start = timeGetTime();
    EXPECT_NE(timer.Set(500, &CountCallback, reinterpret_cast<DWORD_PTR>(&c)), 0u);
    Sleep(499);
    EXPECT_EQ(c.fired, 0);
    Sleep(1);
    EXPECT_EQ(c.fired, 1);
    EXPECT_EQ(c.at - start, 500u);
    // A shot that has fired leaves the id at 0, the same state as after Kill.
    EXPECT_EQ(timer.GetId(), 0u);
    Sleep(2000);
    EXPECT_EQ(c.fired, 1);
}

TEST(MMTimer, KilledTimerNeverFires) {
    VirtualTimeScope vt;
    Counter c;
    CMMTimer timer;
    timer.Set(100, &CountCallback, reinterpret_cast<DWORD_PTR>(&c));
    timer.Kill();
    EXPECT_EQ(timer.GetId(), 0u);
    Sleep(1000);
    EXPECT_EQ(c.fired, 0);
    timer.Kill();  // nothing armed: harmless
}

TEST(MMTimer, KillWaitsForTheCallbackInFlight) {
    struct Slow {
        // The two flags bracket a 50 ms stay in the callback. Kill is called once entered is set,
        // so finished can be true right after it returns if Kill waited.
        std::atomic<bool> entered{false}, finished{false};
        static void Callback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
            auto* s = reinterpret_cast<Slow*>(user);
            s->entered = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            s->finished = true;
        }
    } slow;
    CMMTimer timer;
    timer.Set(1, &Slow::Callback, reinterpret_cast<DWORD_PTR>(&slow));
    while (!slow.entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    timer.Kill();
    EXPECT_TRUE(slow.finished);
}

TEST(MMTimer, ASelfRearmingTimerStaysDeadAfterKill) {
    Rearming r;
    r.timer.Set(1, &Rearming::Callback, reinterpret_cast<DWORD_PTR>(&r));
    while (r.fired < 5) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    r.timer.Kill();
    // The count is taken after Kill returns. Had a re-arm slipped through, the 30 ms pause would
    // leave room for many 1 ms shots and the count would move.
    int after = r.fired;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(r.fired, after);
    EXPECT_EQ(r.timer.GetId(), 0u);
    // It can be armed again afterwards.
    r.timer.Set(1, &Rearming::Callback, reinterpret_cast<DWORD_PTR>(&r));
    while (r.fired == after) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    r.timer.Kill();
}

TEST(MMTimer, ACallbackMayKillItsOwnTimer) {
    VirtualTimeScope vt;
    struct SelfKill {
        CMMTimer timer;
        std::atomic<int> fired{0};
        static void Callback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
            auto* self = reinterpret_cast<SelfKill*>(user);
            ++self->fired;
            // Arms a second shot first, so Kill has something to cancel: over the 100 ms, a
            // surviving 10 ms timer would raise the count past 1.
            self->timer.Set(10, &Callback, user);
            self->timer.Kill();  // must not wait for itself
        }
    } s;
    s.timer.Set(10, &SelfKill::Callback, reinterpret_cast<DWORD_PTR>(&s));
    Sleep(100);
    EXPECT_EQ(s.fired, 1);
    EXPECT_EQ(s.timer.GetId(), 0u);
}
