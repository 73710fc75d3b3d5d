// Per-pixel colour blitters: the screen blend of the scene filter, grey
// noise, the negative and the brightness lift.
#include <algorithm>
#include <cstring>

#include "graphics/effect_blit.h"

namespace {
// Two separate sequences, so drawing noise through one path does not shift the values the other
// gets next. NoisePixels picks one by surfaceState.
DWORD g_noiseSurface = 1;
DWORD g_noiseSoftware = 1;

// A linear congruential step, wrapping at 32 bits. The byte comes from bits 16 to 23 because the
// low bits of such a generator repeat after short cycles. From state 1 the first value is 198.
inline BYTE NextNoise(DWORD* state) {
    *state = *state * 1103515245u + 12345u;
    return static_cast<BYTE>((*state >> 16) & 255);
}
inline int Word(const BYTE* p) { return p[0] | (p[1] << 8); }
inline void PutWord(BYTE* p, int v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
// Moves d toward max by s / 2^shift of the remaining distance. As s stays below 2^shift the result
// cannot pass max, and it may stop one short: d = 0, s = 31, max = 31, shift = 5 gives 961 >> 5 =
// 30.
inline int ScreenField(int d, int s, int max, int shift) { return d + ((s * (max - d)) >> shift); }
}  // namespace

// Restarts both sequences, so the same calls made afterwards produce the same noise again.
void ResetNoiseStates() {
    g_noiseSurface = 1;
    g_noiseSoftware = 1;
}

// Returns 1 without destination bits, 2 without source bits and 3 when clipping leaves nothing.
// The source is stepped and key-tested in the destination's format, so both pictures must have the
// same pixel layout.
int ScreenBltPixels(EffectPixels& dst, int x, int y, int w, int h, const EffectPixels& src, int sx,
                    int sy) {
    if (!dst.bits) return 1;
    if (!src.bits) return 2;
    // Clip the source rectangle to the source, move the destination with it,
    // then clip to the destination and move the source back.
    int64_t l = sx, t = sy, r = static_cast<int64_t>(sx) + w, b = static_cast<int64_t>(sy) + h;
    if (w <= 0 || h <= 0) return 3;
    l = std::max<int64_t>(l, 0);
    t = std::max<int64_t>(t, 0);
    r = std::min<int64_t>(r, src.width);
    b = std::min<int64_t>(b, src.height);
    // The destination edges follow the clipped source edges: sx = -4 with x = 10 makes l = 0 and
    // dl = 14.
    int64_t dl = x + (l - sx), dt = y + (t - sy), dr = x + (r - sx), db = y + (b - sy);
    const int64_t cl = std::max<int64_t>(dl, 0), ct = std::max<int64_t>(dt, 0);
    const int64_t cr = std::min<int64_t>(dr, dst.width), cb = std::min<int64_t>(db, dst.height);
    if (cr <= cl || cb <= ct) return 3;
    const int bpp = EffectBytesPerPixel(dst.format);
    if (bpp == 0 || dst.format == kPlaneFormat) return 0;
    // Clipping moves both rectangles together, so this one distance turns any destination position
    // that is left into its source position.
    const int64_t offX = sx - static_cast<int64_t>(x), offY = sy - static_cast<int64_t>(y);
    for (int64_t Y = ct; Y < cb; ++Y) {
        BYTE* d = dst.bits + Y * dst.pitch + cl * bpp;
        const BYTE* s = src.bits + (Y + offY) * src.pitch + (cl + offX) * bpp;
        for (int64_t X = cl; X < cr; ++X, d += bpp, s += bpp) {
            // Key pixels of the source leave the destination as it is.
            if (EffectIsKey(s, dst.format)) continue;
            if (bpp >= 3) {
                // A 32-bit pixel has its fourth byte blended too. For d = 100, s = 200: 155 * 200
                // >> 8 = 121, giving 221.
                for (int ch = 0; ch < bpp; ++ch) d[ch] = static_cast<BYTE>(d[ch] + (((255 - d[ch]) * s[ch]) >> 8));
            } else if (dst.format == 565) {
                const int dv = Word(d), sv = Word(s);
                PutWord(d, ScreenField((dv >> 11) & 31, (sv >> 11) & 31, 31, 5) << 11 |
                               ScreenField((dv >> 5) & 63, (sv >> 5) & 63, 63, 6) << 5 |
                               ScreenField(dv & 31, sv & 31, 31, 5));
            } else {
                // Only 15 bits are put together again, so the top bit of the destination word
                // becomes 0.
                const int dv = Word(d), sv = Word(s);
                PutWord(d, ScreenField((dv >> 10) & 31, (sv >> 10) & 31, 31, 5) << 10 |
                               ScreenField((dv >> 5) & 31, (sv >> 5) & 31, 31, 5) << 5 |
                               ScreenField(dv & 31, sv & 31, 31, 5));
            }
        }
    }
    return 0;
}

// Each random value covers two neighbouring pixels. The two paths differ in how they pair pixels
// at row ends and in what a 32-bit pixel's fourth byte receives, so their results are not
// interchangeable.
int NoisePixels(EffectPixels& dst, bool surfaceState) {
    if (!dst.bits || dst.width <= 0 || dst.height <= 0) return 1;
    const int bpp = EffectBytesPerPixel(dst.format);
    if (bpp == 0 || dst.format == kPlaneFormat) return 1;
    if (!surfaceState) {
        // Pairs run through the pixels in row order, across row ends.
        const int64_t count = static_cast<int64_t>(dst.width) * dst.height;
        // An odd last pixel keeps its old value. In a 3 x 3 picture the pair at i = 2 takes the
        // end of row 0 and the start of row 1, and pixel 8 is not written.
        for (int64_t i = 0; i + 1 < count; i += 2) {
            const BYTE v = NextNoise(&g_noiseSoftware);
            for (int64_t k = i; k < i + 2; ++k) {
                BYTE* p = dst.bits + (k / dst.width) * dst.pitch + (k % dst.width) * bpp;
                // Every byte of the pixel gets v, the fourth one of a 32-bit pixel included.
                for (int ch = 0; ch < bpp; ++ch) p[ch] = v;
            }
        }
        return 0;
    }
    // One loop per format: the generator is serial, the stores need not branch.
    const int pairs = dst.width / 2;
    // Here pairs start afresh on each row, so with an odd width the last column stays untouched:
    // width 5 gives two pairs and leaves the fifth pixel.
    for (int Y = 0; Y < dst.height; ++Y) {
        BYTE* p = dst.bits + static_cast<ptrdiff_t>(Y) * dst.pitch;
        switch (dst.format) {
            case 8888:
                for (int i = 0; i < pairs; ++i, p += 8) {
                    const BYTE v = NextNoise(&g_noiseSurface);
                    // The multiplication repeats v in the three colour bytes and leaves the fourth
                    // 0: v = 0x12 gives 0x00121212.
                    const uint32_t px = v * 0x010101u;
                    std::memcpy(p, &px, 4);
                    std::memcpy(p + 4, &px, 4);
                }
                break;
            case 565:
                for (int i = 0; i < pairs; ++i, p += 4) {
                    const BYTE v = NextNoise(&g_noiseSurface);
                    // The byte is cut to each field's width to stay grey: v = 198 gives 24, 49,
                    // 24, which pack to 0xC638.
                    const int w = (v >> 3) << 11 | (v >> 2) << 5 | (v >> 3);
                    PutWord(p, w);
                    PutWord(p + 2, w);
                }
                break;
            case 555:
                for (int i = 0; i < pairs; ++i, p += 4) {
                    const BYTE v = NextNoise(&g_noiseSurface);
                    const int w = (v >> 3) << 10 | (v >> 3) << 5 | (v >> 3);
                    PutWord(p, w);
                    PutWord(p + 2, w);
                }
                break;
            default:
                for (int i = 0; i < pairs; ++i, p += 2 * bpp) {
                    const BYTE v = NextNoise(&g_noiseSurface);
                    std::memset(p, v, 2 * static_cast<size_t>(bpp));
                }
                break;
        }
    }
    return 0;
}

void NegatePixels(EffectPixels& dst) {
    const int bpp = EffectBytesPerPixel(dst.format);
    if (!dst.bits || bpp == 0 || dst.format == kPlaneFormat) return;
    for (int Y = 0; Y < dst.height; ++Y) {
        BYTE* p = dst.bits + static_cast<ptrdiff_t>(Y) * dst.pitch;
        switch (dst.format) {
            case 8888:
                for (int X = 0; X < dst.width; ++X, p += 4) {
                    p[0] = static_cast<BYTE>(~p[0]);
                    p[1] = static_cast<BYTE>(~p[1]);
                    p[2] = static_cast<BYTE>(~p[2]);
                    // The fourth byte is cleared instead of inverted, whatever it held.
                    p[3] = 0;
                }
                break;
            case 565:
                for (int X = 0; X < dst.width; ++X, p += 2) PutWord(p, ~Word(p) & 0xFFFF);
                break;
            case 555:
                // The mask keeps the unused bit 15 at 0, which the inversion would otherwise set.
                for (int X = 0; X < dst.width; ++X, p += 2) PutWord(p, ~Word(p) & 0x7FFF);
                break;
            default:
                for (int X = 0; X < dst.width * 3; ++X) p[X] = static_cast<BYTE>(255 - p[X]);
                break;
        }
    }
}

// Returns 1 only when either picture has no bits; a format that cannot be drawn returns 0 with
// nothing changed. The source is read in the destination's format.
int AddBrightnessPixels(EffectPixels& dst, const EffectPixels& src, BYTE k) {
    if (!dst.bits || !src.bits) return 1;
    const int bpp = EffectBytesPerPixel(dst.format);
    if (bpp == 0 || dst.format == kPlaneFormat) return 0;
    // The source must cover the destination; only the shared part is drawn.
    const int w = std::min(dst.width, src.width), h = std::min(dst.height, src.height);
    for (int Y = 0; Y < h; ++Y) {
        BYTE* d = dst.bits + static_cast<ptrdiff_t>(Y) * dst.pitch;
        const BYTE* s = src.bits + static_cast<ptrdiff_t>(Y) * src.pitch;
        if (bpp >= 3) {
            // The sum is an int, so 250 + 10 stops at 255 instead of wrapping to 4. A 32-bit
            // pixel's fourth byte is raised as well.
            for (int X = 0; X < w * bpp; ++X) d[X] = static_cast<BYTE>(std::min(s[X] + k, 255));
        } else {
            for (int X = 0; X < w; ++X) {
                const int v = Word(s + X * 2);
                int r;
                if (dst.format == 565) {
                    // k is on the 0 to 255 scale and is cut to the field widths: k = 40 adds 5 to
                    // red and blue and 10 to green. With k = 4 only green rises, by 1.
                    r = std::min(((v >> 11) & 31) + (k >> 3), 31) << 11 |
                        std::min(((v >> 5) & 63) + (k >> 2), 63) << 5 | std::min((v & 31) + (k >> 3), 31);
                } else {
                    r = std::min(((v >> 10) & 31) + (k >> 3), 31) << 10 |
                        std::min(((v >> 5) & 31) + (k >> 3), 31) << 5 | std::min((v & 31) + (k >> 3), 31);
                }
                PutWord(d + X * 2, r);
            }
        }
    }
    return 0;
}
