// A one-shot multimedia timer whose callback runs on the timer thread and
// re-arms it with Set to run again. Kill, from any other thread, waits for a
// callback in flight, and no callback can re-arm the timer while Kill runs,
// so after Kill returns the callback does not run again until the next Set.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/winmm.h"

class CMMTimer {
public:
    CMMTimer();
    virtual ~CMMTimer();

    UINT Set(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user);
    void Kill();
    UINT GetId();

private:
    static void Trampoline(UINT id, UINT msg, DWORD_PTR self, DWORD_PTR, DWORD_PTR);

    UINT m_uId = 0;
    UINT m_uResolution = 1;
    std::mutex m_Mutex;
    std::condition_variable m_Idle;
    LPTIMECALLBACK m_pCallback = nullptr;
    DWORD_PTR m_dwUser = 0;
    int m_nInFlight = 0;
    bool m_bKilling = false;
};
