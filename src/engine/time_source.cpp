/*
 * Chooses the millisecond clock in the constructor: timeGetTime if the reported minimum period is
 * 1 to 9 ms, otherwise GetTickCount, which also serves before construction.
 */
#include "engine/time_source.h"

#include "platform/kernel32.h"
#include "platform/winmm.h"

UINT CTimeSource::s_uPeriodMin = 0;
UINT CTimeSource::s_bUseTimeGetTime = 0;

CTimeSource::CTimeSource() {
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) s_uPeriodMin = caps.wPeriodMin;
    s_bUseTimeGetTime = (s_uPeriodMin != 0 && s_uPeriodMin < 10) ? 1 : 0;
    timeBeginPeriod(1);
}

CTimeSource::~CTimeSource() { timeEndPeriod(1); }

DWORD CTimeSource::GetTime() { return s_bUseTimeGetTime ? timeGetTime() : GetTickCount(); }
