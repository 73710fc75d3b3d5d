// The program's one random-number generator, put back at the end of a scope
// as it was at the start, for tests that draw from it or reseed it.
#pragma once

#include <cstdint>

#include "script/crt_rand.h"

struct KeepRandState {
    uint32_t saved = CrtRandGetState();
    ~KeepRandState() { CrtRandSetState(saved); }
};
