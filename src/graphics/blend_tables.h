// The two 256 x 256 product tables of the 24- and 32-bit blends, built once
// at start-up before any blit: g_MulTable[x * 256 + y] = floor(x * y / 255)
// and g_InvTable[c * 256 + a] = c - g_MulTable[c * 256 + a].
#pragma once

#include <cstdint>

extern uint8_t g_MulTable[256 * 256];
extern uint8_t g_InvTable[256 * 256];

void BuildBlendTables();

// The table blend of x toward y by t: exactly x at t = 0 and y at t = 255.
inline uint8_t TableBlend(uint8_t x, uint8_t y, uint8_t t) {
    return static_cast<uint8_t>(g_InvTable[x * 256 + t] + g_MulTable[y * 256 + t]);
}
