#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock_internal.h"
#include "platform/kernel32.h"
#include "platform/winmm.h"

namespace {

std::atomic<bool> g_virtual{false};
std::atomic<DWORD> g_virtualNow{0};
// Only the thread that switched virtual time on moves it; the others (sound,
// movie and timer threads) sleep in real time, so they cannot hurry the game.
std::atomic<std::thread::id> g_clockThread{};

DWORD RealNow() {
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void QmSetVirtualTime(bool on, DWORD start) {
    g_virtualNow = on ? start : 0;
    g_clockThread = std::this_thread::get_id();
    g_virtual = on;
    QmTimersClockChanged();
}

bool QmIsVirtualTime() { return g_virtual; }

void QmAdvanceTime(DWORD ms) {
    if (!g_virtual) return;
    DWORD now = g_virtualNow.fetch_add(ms) + ms;
    QmTimersRunDue(now);
}

DWORD timeGetTime() { return g_virtual ? g_virtualNow.load() : RealNow(); }

DWORD GetTickCount() { return timeGetTime(); }

void Sleep(DWORD ms) {
    if (g_virtual && g_clockThread.load() == std::this_thread::get_id()) {
        QmAdvanceTime(ms);
        return;
    }
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (!caps || size < sizeof(TIMECAPS)) return MMSYSERR_INVALPARAM;
    caps->wPeriodMin = 1;
    caps->wPeriodMax = 1000000;
    return TIMERR_NOERROR;
}

// The clock already has 1 ms resolution; the period calls only check their range.
MMRESULT timeBeginPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
