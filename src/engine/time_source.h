// The engine's millisecond clock. One global object, g_TimeSource, raises the
// timer resolution to 1 ms for the program's life.
#pragma once

#include "platform/win_types.h"

class CTimeSource {
public:
    CTimeSource();
    virtual ~CTimeSource();

    static DWORD GetTime();

private:
    static UINT s_uPeriodMin;
    static UINT s_bUseTimeGetTime;
};

extern CTimeSource g_TimeSource;
