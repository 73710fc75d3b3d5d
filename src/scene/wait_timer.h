// Timed waits of the scene (WAIT-TIME, sound fades, the short wait after a
// speaker line) and the auto-mode timer.
#pragma once

#include "platform/win_types.h"

struct WaitTimer {
    int32_t active;
    DWORD start;     // ms of the millisecond clock
    DWORD duration;  // ms
};

// Starts the timer at `now` for ms; 1.
int StartTimerAt(WaitTimer* timer, DWORD ms, DWORD now);
// 1, and the timer cleared, when it is active and strictly more than its
// duration has gone by since its start; else 0.
int CheckTimerAt(WaitTimer* timer, DWORD now);
void ClearTimer(WaitTimer* timer);

// A duration or count the script gave as a number: missing numbers read as
// -1, and any negative value means none.
inline DWORD NonNegative(int value) { return value < 0 ? 0u : static_cast<DWORD>(value); }
