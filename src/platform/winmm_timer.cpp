// One-shot multimedia timers on one timer thread of the layer.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/clock_internal.h"
#include "platform/winmm.h"

namespace {

// Runs one-shot timers on a single detached thread, started by the first timeSetEvent. All state
// sits behind one mutex, which is released while a callback runs, so callbacks can arm and kill
// timers. In real time the thread sleeps until the nearest due time; in virtual time it waits to
// be told that the clock moved, and QmTimersRunDue blocks until the due callbacks have finished.
struct Timer {
    DWORD due;
    uint64_t seq;
    LPTIMECALLBACK callback;
    DWORD_PTR user;
};

struct TimerThread {
    std::mutex mutex;
    std::condition_variable wake;      // the thread has something new to look at
    std::condition_variable progress;  // a callback returned or the thread went idle
    std::map<UINT, Timer> timers;
    UINT nextId = 1;
    uint64_t nextSeq = 1;
    uint64_t virtualLimit = 0;  // in virtual time, fire only timers armed up to this
    // The id whose callback is running, or 0 for none; this works because timeSetEvent never hands
    // out 0.
    UINT firing = 0;
    std::thread::id threadId;
    bool started = false;

    void Start() {
        if (started) return;
        started = true;
        // Detached and never destroyed: timers may still be killed by objects
        // destroyed after main returns.
        std::thread([this] { Loop(); }).detach();
    }

    // The earliest timer that may fire now, or timers.end().
    std::map<UINT, Timer>::iterator DueTimer(DWORD now) {
        auto best = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            // The signed difference survives wrap-around of the 32-bit clock: with due 0xFFFFFFF0
            // and now 0x10 it is 32, so the timer is due. Delays must stay below 2^31 ms for this
            // to hold.
            if (static_cast<int32_t>(now - it->second.due) < 0) continue;
            if (QmIsVirtualTime() && it->second.seq > virtualLimit) continue;
            // The strict comparison leaves ties to the lower id, since the map is walked in id
            // order.
            if (best == timers.end() || static_cast<int32_t>(it->second.due - best->second.due) < 0) best = it;
        }
        return best;
    }

    void Loop() {
        std::unique_lock<std::mutex> lock(mutex);
        threadId = std::this_thread::get_id();
        for (;;) {
            DWORD now = timeGetTime();
            auto it = DueTimer(now);
            if (it != timers.end()) {
                UINT id = it->first;
                Timer t = it->second;
                // The timer leaves the map before its callback starts. From then on timeKillEvent
                // recognizes it by firing and knows to wait.
                timers.erase(it);
                firing = id;
                lock.unlock();
                t.callback(id, 0, t.user, 0, 0);
                lock.lock();
                firing = 0;
                progress.notify_all();
                continue;
            }
            progress.notify_all();
            if (QmIsVirtualTime() || timers.empty()) {
                // Virtual time does not pass by itself, so a timeout would serve no purpose; a new
                // timer or a clock change wakes the thread.
                wake.wait(lock);
                continue;
            }
            DWORD wait = 0xFFFFFFFF;
            for (auto& [id, t] : timers) {
                // No timer was due at this now, so in real time each difference is positive and
                // the smallest is the time to sleep.
                int32_t left = static_cast<int32_t>(t.due - now);
                if (left > 0 && static_cast<DWORD>(left) < wait) wait = static_cast<DWORD>(left);
            }
            wake.wait_for(lock, std::chrono::milliseconds(wait));
        }
    }

    bool AnyDueUpTo(DWORD now, uint64_t limit) {
        for (auto& [id, t] : timers)
            if (t.seq <= limit && static_cast<int32_t>(now - t.due) >= 0) return true;
        return false;
    }
};

TimerThread& Timers() {
    static TimerThread* s_timers = new TimerThread;
    return *s_timers;
}

}  // namespace

bool QmIsTimerThread() {
    TimerThread& tt = Timers();
    std::lock_guard<std::mutex> lock(tt.mutex);
    return tt.started && tt.threadId == std::this_thread::get_id();
}

void QmTimersClockChanged() {
    TimerThread& tt = Timers();
    std::lock_guard<std::mutex> lock(tt.mutex);
    // Timers armed later get higher numbers and stay back until the next clock change, so a
    // callback re-arming itself with delay 0 cannot fire endlessly at one instant.
    tt.virtualLimit = tt.nextSeq - 1;
    tt.wake.notify_all();
}

void QmTimersRunDue(DWORD now) {
    TimerThread& tt = Timers();
    std::unique_lock<std::mutex> lock(tt.mutex);
    // On the timer thread the wait below would be for the running callback itself and never end.
    if (!tt.started || tt.threadId == std::this_thread::get_id()) return;
    uint64_t limit = tt.nextSeq - 1;
    tt.virtualLimit = limit;
    tt.wake.notify_all();
    // Waits for the running callback as well as for due timers up to the limit; timers armed
    // meanwhile do not prolong the wait.
    tt.progress.wait(lock, [&] { return tt.firing == 0 && !tt.AnyDueUpTo(now, limit); });
}

UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
    if (!callback || (flags & TIME_PERIODIC)) return 0;
    TimerThread& tt = Timers();
    std::lock_guard<std::mutex> lock(tt.mutex);
    tt.Start();
    UINT id = tt.nextId++;
    // After the counter wraps, 0 is skipped because it is the failure result.
    if (tt.nextId == 0) tt.nextId = 1;
    tt.timers[id] = Timer{timeGetTime() + delay, tt.nextSeq++, callback, user};
    tt.wake.notify_all();
    return id;
}

MMRESULT timeKillEvent(UINT id) {
    if (id == 0) return MMSYSERR_INVALPARAM;
    TimerThread& tt = Timers();
    std::unique_lock<std::mutex> lock(tt.mutex);
    // Still in the map means the callback has not started, so erasing it is enough and no wait is
    // needed.
    if (tt.timers.erase(id)) return TIMERR_NOERROR;
    if (tt.firing != id) return MMSYSERR_INVALPARAM;
    // A callback killing its own timer must not wait for itself.
    if (tt.threadId != std::this_thread::get_id()) tt.progress.wait(lock, [&] { return tt.firing != id; });
    return TIMERR_NOERROR;
}
