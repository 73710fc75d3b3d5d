// The program's one random-number generator, the C runtime's linear
// congruential one: state * 214013 + 2531011, result bits 16 to 30. It is never
// seeded, so every run draws the same sequence; the state starts at 1.
#pragma once

#include <cstdint>

// Next value, 0 to 32767.
int CrtRand();

// The generator's state. Only tests and benchmarks set it, to replay a run.
uint32_t CrtRandGetState();
void CrtRandSetState(uint32_t state);
