// The effect blitters' pixel loops, over locked pixel rows. The surface,
// software-picture and byte-plane operations of the same names lock their
// pictures, fill an EffectPixels for each and call these; tests and the
// benchmarks call them on plain buffers. None of them marks a dirty rectangle.
#pragma once

#include "platform/win_types.h"

// One locked picture. format is the pixel-format code: 0 (the 24-bit
// software picture), 888, 8888, 565 or 555; 1 is a byte plane (an alpha plane
// or mask). The buffer holds two spare rows below the picture, which the
// bilinear zoom reads at the bottom edge.
struct EffectPixels {
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    DWORD format = 0;
    BYTE* alpha = nullptr;  // alpha plane, rows `width` bytes apart; may be null
};

constexpr DWORD kPlaneFormat = 1;

// Bytes per pixel of a format code, 0 for a code the blitters do not know.
int EffectBytesPerPixel(DWORD format);
// Whether the pixel at p is the pure-green colour key of the format.
bool EffectIsKey(const BYTE* p, DWORD format);

// ⌊a·b/255⌋ and c − ⌊c·a/255⌋, the product tables the blends look up.
const BYTE* EffectMulRow(int a);
const BYTE* EffectInvRow(int c);

// --- rotate and zoom ---------------------------------------------------------
// sine and cosine are the fixed-point table entries of the angle (× 1024).
void RotateBltPixels(EffectPixels& dst, int x, int y, int cx, int cy, const EffectPixels& src,
                     int sine, int cosine, float zoom);
// The same walking every destination row, which the rows it skips as out
// of the source's reach must match (tests and benchmarks).
void RotateBltPixelsEveryRow(EffectPixels& dst, int x, int y, int cx, int cy, const EffectPixels& src,
                             int sine, int cosine, float zoom);
// 0 drawn, 1 zoom below 4, 2 wholly outside. mask may be null (unmasked form).
int RotateZoomBltPixels(EffectPixels& dst, int x, int y, const EffectPixels& src, int sx, int sy,
                        int sw, int sh, int sine, int cosine, float zoom, const BYTE* mask,
                        int maskPitch);
// The same testing every pixel of the box, which the per-row spans must
// match (tests and benchmarks).
int RotateZoomBltPixelsEveryPixel(EffectPixels& dst, int x, int y, const EffectPixels& src, int sx, int sy,
                                  int sw, int sh, int sine, int cosine, float zoom, const BYTE* mask,
                                  int maskPitch);
// 0 drawn, 1 scaled width 0 / no destination pixels, 2 scaled height 0 / no
// source pixels, 3 clipped away. Accumulates into dst.alpha when present.
int ZoomAlphaBltPixels(EffectPixels& dst, int x, int y, const EffectPixels& src, int scale);
// The same through the per-pixel loop alone, which the row loops of the
// 24- and 32-bit formats match byte for byte (tests and benchmarks).
int ZoomAlphaBltPixelsPlain(EffectPixels& dst, int x, int y, const EffectPixels& src, int scale);
void BilinearChannel(BYTE* out, BYTE fx, BYTE fy, BYTE a, BYTE b, BYTE c, BYTE d,
                     const BYTE* table);
// 0, 1 no destination pixels, 2 no source pixels, 3 clipped away.
int StretchAddBltPixels(EffectPixels& dst, int x, int y, int w, int h, const EffectPixels& src,
                        const BYTE* mask, int maskPitch);

// --- line and colour ---------------------------------------------------------
// 0 inside, 1 clipped, −1 outside.
int ClipLine(int* x1, int* y1, int* x2, int* y2, int left, int top, int right, int bottom);
int ClipLineEdge(BYTE code, int x1, int y1, int x2, int y2, int* outX, int* outY, int left,
                 int top, int right, int bottom);
// stop is the byte plane that protects pixels (the picture's own alpha or a
// mask, rows `width` apart), or null. softwareRule: only 255 stops (the
// software picture); otherwise any byte other than 0 stops.
void DrawLinePixels(EffectPixels& dst, int x1, int y1, int x2, int y2, int level,
                    const BYTE* stop, bool softwareRule);
// 0, 1 no destination pixels, 2 no source pixels, 3 clipped away.
int ScreenBltPixels(EffectPixels& dst, int x, int y, int w, int h, const EffectPixels& src, int sx,
                    int sy);
// Grey noise; surfaceState selects the generator of surfaces (true) or of
// software pictures (false). 0, or 1 when there are no pixels or the format is unknown.
int NoisePixels(EffectPixels& dst, bool surfaceState);
void NegatePixels(EffectPixels& dst);
// 0, or 1 when either picture has no pixels.
int AddBrightnessPixels(EffectPixels& dst, const EffectPixels& src, BYTE k);
// Resets both noise generators to their start value (tests only).
void ResetNoiseStates();
