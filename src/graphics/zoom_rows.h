// The bilinear alpha zoom over whole rows, for 24- and 32-bit destinations:
// each source row the zoom needs is filtered across once into a row of
// (colour, alpha) samples for the destination columns, and every destination
// row mixes two such rows down and blends through the result. On x86-64 the
// rows run on SSE2, or on AVX2 where blend_rows::g_bWideVectors says so. The
// results are those of the per-pixel loop in zoom_alpha_blt.cpp, byte for
// byte: the products are the same ⌊a·b/255⌋ the tables hold.
#pragma once

#include <cstdint>

#include "graphics/effect_blit.h"

namespace zoom_rows {

// The destination pixels a zoom draws, (x..x+w-1, y..y+h-1), and the source
// position of the first one: (ox·stepX, oy·stepY) in 16.16.
struct ZoomArea {
    int x, y, w, h, ox, oy;
    uint32_t stepX, stepY;
};

// Whether these rows draw the zoom: built with the vector loops, a 24- or
// 32-bit destination and a source of a size they take (the per-pixel loop
// does the rest).
bool Serves(const EffectPixels& dst, const EffectPixels& src);

void ZoomAlpha(EffectPixels& dst, const EffectPixels& src, const ZoomArea& area);

// One destination row of n pixels of bpp (3 or 4) bytes and its alpha
// plane row (may be null): top and bottom hold 4 bytes per pixel (three
// colour samples and the alpha sample), mixed down by fy; first holds the
// top-left source alpha of each pixel, whose 0 leaves the pixel alone.
void BlendRow(uint8_t* out, uint8_t* outA, const uint8_t* top, const uint8_t* bottom, int fy,
              const uint32_t* first, int n, int bpp);

}  // namespace zoom_rows
