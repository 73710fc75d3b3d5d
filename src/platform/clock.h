// Controls of the layer's one clock (timeGetTime, GetTickCount, Sleep).
// In virtual time the clock stands still until someone sleeps: Sleep(n)
// advances it by n at once and returns after every timer due by then has
// run, so a whole game plays deterministically and faster than real time.
// Tests and the scenario runner switch it on; a player's run never does.
// Only the thread that switched it on moves the clock by sleeping; Sleep on
// any other thread waits in real time.
#pragma once

#include "platform/win_types.h"

void QmSetVirtualTime(bool on, DWORD start = 100000);
bool QmIsVirtualTime();
// Moves the virtual clock on by ms as Sleep would (no effect in real time).
void QmAdvanceTime(DWORD ms);

// True on the thread that runs timer callbacks.
bool QmIsTimerThread();
