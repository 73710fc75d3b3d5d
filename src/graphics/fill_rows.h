// Fills a rectangle of pixels with one colour at memory speed: whole rows
// at a time rather than a pixel per call.
#pragma once

#include <cstdint>

// Fills `height` rows of `width` pixels of `bpp` bytes (2, 3 or 4) starting at
// `first`, rows `pitch` bytes apart, with the pixel whose bytes are `px`.
void FillRows(uint8_t* first, intptr_t pitch, int32_t width, int32_t height, const uint8_t* px, int32_t bpp);
