// Row loops of the blends, one per arithmetic. "Group" loops are the MMX
// paths: they work on groups of 8 bytes and mix the bytes that do not fill a
// group with the table formula; on x86-64 they run on SSE2, or on AVX2
// where the processor has it.
#pragma once

#include <cstdint>

namespace blend_rows {

// The 8888 and 16-bit vector loops use 32-byte vectors when the
// processor has them (AVX2), with the same results; tests clear this to
// run the 16-byte loops as well.
extern bool g_bWideVectors;

// ---- through a per-pixel alpha row (alpha a[i] for pixel i) ----
// 24/32-bit: each byte d - mul[d][a] + mul[s][a].
void AlphaTable(uint8_t* d, const uint8_t* s, const uint8_t* a, int pixels, int bytesPerPixel);
// 24/32-bit MMX: all-255 groups copy, all-0 groups stay, others
// min(255, (s*a + d*(255 - a)) >> 8); leftover bytes as AlphaTable.
void AlphaGroup(uint8_t* d, const uint8_t* s, const uint8_t* a, int pixels, int bytesPerPixel);
// 16-bit, both paths: a' = a + 1 (0 stays 0), field (d*(256 - a') + s*a') >> 8.
void Alpha16(uint16_t* d, const uint16_t* s, const uint8_t* a, int pixels, bool is565);
// The software image: each byte (s*a + d*(255 - a) + 255) >> 8.
void AlphaDib(uint8_t* d, const uint8_t* s, const uint8_t* a, int pixels);

// ---- constant alpha: d = mix of a toward b ----
// Table blend per byte.
void ConstTable(uint8_t* d, const uint8_t* a, const uint8_t* b, int bytes, uint8_t alpha);
// MMX: min(255, (a*(255 - alpha) + b*alpha) >> 8) per byte in groups of 8,
// leftover bytes as ConstTable.
void ConstGroup(uint8_t* d, const uint8_t* a, const uint8_t* b, int bytes, uint8_t alpha);
// 16-bit without MMX: 565 (b*(alpha + 1) + a*(255 - alpha)) >> 8,
// 555 (b*alpha + a*(255 - alpha)) >> 8.
void Const16Plain(uint16_t* d, const uint16_t* a, const uint16_t* b, int pixels, uint8_t alpha, bool is565);
// 16-bit MMX: (a*(256 - alpha) + b*alpha) >> 8 four pixels at a time; the
// pixels past the last group of four as Const16Plain.
void Const16Group(uint16_t* d, const uint16_t* a, const uint16_t* b, int pixels, uint8_t alpha, bool is565);

// ---- through a mask row: d = mix of s1 toward s2 by m ----
void MaskTable(uint8_t* d, const uint8_t* s1, const uint8_t* s2, const uint8_t* m, int pixels, int bytesPerPixel);
void MaskGroup(uint8_t* d, const uint8_t* s1, const uint8_t* s2, const uint8_t* m, int pixels, int bytesPerPixel);
// 16-bit, both paths: m' = m + 1 (0 stays 0), (s1*(256 - m') + s2*m') >> 8.
void Mask16(uint16_t* d, const uint16_t* s1, const uint16_t* s2, const uint8_t* m, int pixels, bool is565);

// ---- toward a colour ----
// 24/32-bit: the table blend of each colour byte toward blue, green, red;
// the fourth byte of a 32-bit pixel is left as it is.
void FillTable(uint8_t* d, int pixels, int bytesPerPixel, uint8_t alpha, uint8_t r, uint8_t g, uint8_t b);
// 16-bit: ((d masked)*(256 - alpha) + alpha*(colour field in place)) >> 8.
void Fill16(uint16_t* d, int pixels, uint8_t alpha, uint8_t r, uint8_t g, uint8_t b, bool is565);

// ---- colour key copy ----
void KeyCopy(uint8_t* d, const uint8_t* s, int pixels, int bytesPerPixel, bool is565);

}  // namespace blend_rows
