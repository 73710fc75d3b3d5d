// Between the clock and the timer thread (layer-internal).
#pragma once

#include "platform/win_types.h"

// The clock was switched between real and virtual time.
void QmTimersClockChanged();
// The virtual clock reached now: run every timer due by then (armed before
// this call) and return when they have run. Called from Sleep.
void QmTimersRunDue(DWORD now);
