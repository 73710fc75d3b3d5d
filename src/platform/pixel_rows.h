// Pixel rows converted between the layouts pictures and surfaces share.
#pragma once

#include <cstdint>

// n pixels of three bytes (blue, green, red) to four, the fourth cleared.
// Reads nothing past the row's 3·n bytes.
void Bgr24RowToXrgb32(uint8_t* d, const uint8_t* s, int n);
