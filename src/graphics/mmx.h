// The processor test that selects the "MMX" blend loops. On x86-64 those
// loops run on SSE2 with the same arithmetic; elsewhere the same arithmetic
// runs in plain C++. Tests may set g_bMMX to run either path.
#pragma once

#include <cstdint>

extern uint32_t g_bMMX;

// CPUID function 1, EDX bit 23.
uint32_t DetectMMX();
uint32_t IsMMXAvailable();
