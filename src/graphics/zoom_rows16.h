// The bilinear alpha zoom over whole rows, for 565 and 555 destinations:
// each source row the zoom needs is filtered across once into planes of
// 16-bit samples per destination column (one per colour field, the alpha
// and what decides whether a pixel is drawn), and every destination row
// mixes two such rows down and blends through the result. On x86-64 the
// rows run on SSE2, or on AVX2 where blend_rows::g_bWideVectors says so.
// The results are those of the per-pixel loop in zoom_alpha_blt.cpp, byte
// for byte: each field's rounding is the loop's own, worked out on the
// field's value shifted down where that is exact.
#pragma once

#include "graphics/effect_blit.h"
#include "graphics/zoom_rows.h"

namespace zoom_rows16 {

// Whether these rows draw the zoom: built with the vector loops, a 565 or
// 555 destination and a source of a size they take.
bool Serves(const EffectPixels& dst, const EffectPixels& src);

void ZoomAlpha(EffectPixels& dst, const EffectPixels& src, const zoom_rows::ZoomArea& area);

}  // namespace zoom_rows16
