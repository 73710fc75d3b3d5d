/*
 * Fills the two product tables so that TableBlend needs only two lookups and an addition.
 */
#include "graphics/blend_tables.h"

uint8_t g_MulTable[256 * 256];
uint8_t g_InvTable[256 * 256];

void BuildBlendTables() {
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) g_MulTable[x * 256 + y] = static_cast<uint8_t>(x * y / 255);
    for (int c = 0; c < 256; ++c) {
        for (int a = 0; a < 256; ++a) {
            // Two floors can lose one between them: c = 100, a = 128 gives 50 + 49, so rest
            // becomes 50.
            int rest = c * (255 - a) / 255;
            // Make the two parts add up to c exactly.
            if (c * a / 255 + rest == c - 1) rest += 1;
            g_InvTable[c * 256 + a] = static_cast<uint8_t>(rest);
        }
    }
}
