// What the sound code takes from the engine core: the recursive lock and the
// debug log. Until the core's own headers are in the tree, small stand-ins
// with the same interface keep this folder building.
#pragma once

#if __has_include("engine/critical_section.h")
#include "engine/critical_section.h"
#else
#include <mutex>
class CCriticalSection {
public:
    virtual ~CCriticalSection() = default;
    void Enter() { m_m.lock(); }
    void Leave() { m_m.unlock(); }

private:
    std::recursive_mutex m_m;
};
#endif

#if __has_include("engine/error_log.h")
#include "engine/error_log.h"
#define QM_SOUND_LOG(...) g_ErrorLog.Printf(__VA_ARGS__)
#else
#define QM_SOUND_LOG(...) ((void)0)
#endif

// Lines the debugger would show; nobody reads them in this program.
inline void SoundDebugOutput(const char*) {}
