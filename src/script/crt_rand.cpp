/*
 * Each draw advances one state shared by the whole program.
 */
#include "script/crt_rand.h"

namespace {
uint32_t g_randState = 1;
}

int CrtRand()
{
    // From state 1 this gives 2745024, so the first draw is 41.
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7FFF);
}

uint32_t CrtRandGetState() { return g_randState; }

void CrtRandSetState(uint32_t state) { g_randState = state; }
