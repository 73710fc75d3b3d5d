// What the sound code takes from the engine core: the recursive lock, the
// debug log and the debugger output.
#pragma once

#include "engine/critical_section.h"
#include "engine/error_log.h"

#define QM_SOUND_LOG(...) g_ErrorLog.Printf(__VA_ARGS__)

// Lines only a debugger would show; this program has no debugger output.
inline void SoundDebugOutput(const char*) {}
