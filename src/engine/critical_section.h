// A recursive lock for the engine's shared state.
#pragma once

#include "platform/kernel32.h"

// Wraps a Win32 critical section. A thread may Enter again while holding it, but needs one Leave
// per Enter; copying is deleted because the system object cannot be copied.
class CCriticalSection {
public:
    CCriticalSection() { InitializeCriticalSection(&m_cs); }
    virtual ~CCriticalSection() { DeleteCriticalSection(&m_cs); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter() { EnterCriticalSection(&m_cs); }
    void Leave() { LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION m_cs;
};
