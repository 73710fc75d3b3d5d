/*
 * Keeps one-shot waits in records the caller owns: starting fills one in, and the check that finds
 * it run out clears it, so expiry is reported once.
 */
#include "scene/wait_timer.h"

int StartTimerAt(WaitTimer* timer, DWORD ms, DWORD now) {
    timer->active = 1;
    timer->start = now;
    timer->duration = ms;
    return 1;
}

int CheckTimerAt(WaitTimer* timer, DWORD now) {
    if (!timer->active) return 0;
    // Unsigned difference: the clock may wrap.
    if (now - timer->start <= timer->duration) return 0;
    ClearTimer(timer);
    return 1;
}

void ClearTimer(WaitTimer* timer) {
    timer->active = 0;
    timer->start = 0;
    timer->duration = 0;
}
