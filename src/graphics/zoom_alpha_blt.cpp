// Scaled blend through the source's alpha plane with bilinear filtering, and
// the stretched saturating add.
#include <algorithm>
#include <cstring>

#include "graphics/effect_blit.h"
#include "graphics/zoom_rows.h"
#include "graphics/zoom_rows16.h"

namespace {

// The clip of a w × h rectangle at (x, y) whose source is a picture of its own
// size at (0, 0): the first destination pixel, the offset into the source and
// the size left.
struct Clip {
    int x, y, ox, oy, w, h;
};
// Returns false when nothing is left to draw, and then c may be unset. For x = -3, w = 10 and dw =
// 5 it gives x = 0, ox = 3 and w = min(7, 5) - 0 = 5, so source columns 3 to 7 land on 0 to 4.
bool ClipToDest(int x, int y, int w, int h, int dw, int dh, Clip* c) {
    if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0 || x >= dw || y >= dh) return false;
    // The sums are 64-bit because x + w can pass the int range for a large zoom.
    if (static_cast<int64_t>(x) + w - 1 < 0 || static_cast<int64_t>(y) + h - 1 < 0) return false;
    c->x = std::max(x, 0);
    c->y = std::max(y, 0);
    c->ox = c->x - x;
    c->oy = c->y - y;
    c->w = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + w, dw) - c->x);
    c->h = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + h, dh) - c->y);
    return c->w > 0 && c->h > 0;
}

// Mixes a and b by t out of 255. For values up to 255 the ends are exact: t = 0 gives a and t =
// 255 gives b, since (a + 1) * 255 >> 8 is a again.
inline int L(int a, int b, int t) { return ((b - a) * t + (a + 1) * 255) >> 8; }
// Reads the low byte first and byte by byte, so the address need not be even.
inline int Word(const BYTE* p) { return p[0] | (p[1] << 8); }
inline void PutWord(BYTE* p, int v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

}  // namespace

// With a table of ⌊v·w/255⌋ each product is cut separately: a = 100, b = 200, fx = 128 gives 49 +
// 100 = 149. The two weights total 255, so top and bottom stay within 255 and are valid table rows
// themselves.
void BilinearChannel(BYTE* out, BYTE fx, BYTE fy, BYTE a, BYTE b, BYTE c, BYTE d,
                     const BYTE* table) {
    const int top = table[a * 256 + (255 - fx)] + table[b * 256 + fx];
    const int bottom = table[c * 256 + (255 - fx)] + table[d * 256 + fx];
    *out = static_cast<BYTE>(table[top * 256 + (255 - fy)] + table[bottom * 256 + fy]);
}

namespace {

// With rows false the row versions are passed over and the per-pixel loop does all the work.
int ZoomAlphaBltOn(EffectPixels& dst, int x, int y, const EffectPixels& src, int scale, bool rows) {
    // Sizes round down: a width of 100 at scale 512 gives 50, a width of 1 gives 0.
    const int dw = static_cast<int>(static_cast<int64_t>(src.width) * scale / 1024);
    const int dh = static_cast<int>(static_cast<int64_t>(src.height) * scale / 1024);
    // Zero sizes share the codes of missing pictures and must be caught before the divisions
    // below.
    if (dw == 0) return 1;
    if (dh == 0) return 2;
    if (!dst.bits) return 1;
    if (!src.bits || !src.alpha) return 2;
    // A negative size would turn into a huge unsigned divisor in the steps.
    if (dw < 0 || dh < 0) return 3;
    // Source pixels per destination pixel in 16.16: 100 onto 50 gives 131072, which is 2.0.
    // Rounding down keeps the last column's position inside the source.
    const uint32_t stepX = static_cast<uint32_t>((static_cast<uint64_t>(src.width) * 65536) / dw);
    const uint32_t stepY = static_cast<uint32_t>((static_cast<uint64_t>(src.height) * 65536) / dh);
    Clip c{};
    if (!ClipToDest(x, y, dw, dh, dst.width, dst.height, &c)) return 3;
    const int bpp = EffectBytesPerPixel(dst.format);
    if (bpp == 0 || dst.format == kPlaneFormat) return 0;
    // Both row versions get the clipped area with the same steps as the loop below, which handles
    // what neither serves.
    if (rows && zoom_rows::Serves(dst, src)) {
        zoom_rows::ZoomAlpha(dst, src, zoom_rows::ZoomArea{c.x, c.y, c.w, c.h, c.ox, c.oy, stepX, stepY});
        return 0;
    }
    if (rows && zoom_rows16::Serves(dst, src)) {
        zoom_rows16::ZoomAlpha(dst, src, zoom_rows::ZoomArea{c.x, c.y, c.w, c.h, c.ox, c.oy, stepX, stepY});
        return 0;
    }
    const BYTE* mul = EffectMulRow(0);
    const BYTE* inv = EffectInvRow(0);
    const int sp = src.pitch, sa = src.width;
    // Starting at the cut-off rows keeps the sampling of a clipped picture the same as that of a
    // whole one.
    uint32_t V = static_cast<uint32_t>(c.oy) * stepY;
    for (int row = 0; row < c.h; ++row, V += stepY) {
        // The upper 16 bits are the source row and the next 8 the weight of the row below: 0x28000
        // is row 2 with fy = 128.
        const int py = static_cast<int>(V >> 16);
        const BYTE fy = static_cast<BYTE>((V >> 8) & 255);
        BYTE* out = dst.bits + static_cast<ptrdiff_t>(c.y + row) * dst.pitch +
                    static_cast<ptrdiff_t>(c.x) * bpp;
        BYTE* outA = dst.alpha ? dst.alpha + static_cast<ptrdiff_t>(c.y + row) * dst.width + c.x
                               : nullptr;
        const BYTE* r0 = src.bits + static_cast<ptrdiff_t>(py) * sp;
        // On the last source row this points one row past the picture, so pixels and alpha plane
        // both need a readable spare row there.
        const BYTE* r1 = r0 + sp;
        const BYTE* a0 = src.alpha + static_cast<ptrdiff_t>(py) * sa;
        const BYTE* a1 = a0 + sa;
        uint32_t U = static_cast<uint32_t>(c.ox) * stepX;
        for (int col = 0; col < c.w; ++col, U += stepX, out += bpp) {
            const int px = static_cast<int>(U >> 16);
            const BYTE fx = static_cast<BYTE>((U >> 8) & 255);
            const BYTE al00 = a0[px], al01 = a0[px + 1], al10 = a1[px], al11 = a1[px + 1];
            int A = 0;
            if (dst.format == 565) {
                // 565 skips a pixel only when all four alphas are 0; the other formats skip as
                // soon as the first is 0, so edges differ between them.
                if ((al00 | al01 | al10 | al11) == 0) continue;
                A = L(L(al00, al01, fx) & 255, L(al10, al11, fx) & 255, fy) & 255;
                const int f00 = Word(r0 + px * 2), f01 = Word(r0 + px * 2 + 2);
                const int f10 = Word(r1 + px * 2), f11 = Word(r1 + px * 2 + 2);
                const int d = Word(out);
                int result = 0;
                // Channels are blended in place under their masks, without shifting; the closing &
                // mask drops what falls into the bits below.
                for (int mask : {0xF800, 0x07E0, 0x001F}) {
                    const int cf = L(L(f00 & mask, f01 & mask, fx), L(f10 & mask, f11 & mask, fx), fy);
                    result |= L(d & mask, cf, A) & mask;
                }
                PutWord(out, result);
            } else {
                if (al00 == 0) continue;
                BYTE a8;
                BilinearChannel(&a8, fx, fy, al00, al01, al10, al11, mul);
                A = a8;
                if (dst.format == 555) {
                    const int f00 = Word(r0 + px * 2), f01 = Word(r0 + px * 2 + 2);
                    const int f10 = Word(r1 + px * 2), f11 = Word(r1 + px * 2 + 2);
                    const int d = Word(out);
                    int result = 0;
                    for (int mask : {0x7C00, 0x03E0, 0x001F}) {
                        const int top = ((f00 & mask) * (255 - fx) + (f01 & mask) * fx) >> 8;
                        const int bottom = ((f10 & mask) * (255 - fx) + (f11 & mask) * fx) >> 8;
                        const int cf = (top * (255 - fy) + bottom * fy) >> 8;
                        result |= ((cf * A + (d & mask) * (255 - A)) >> 8) & mask;
                    }
                    PutWord(out, result);
                } else {
                    const BYTE* p00 = r0 + px * bpp;
                    const BYTE* p10 = r1 + px * bpp;
                    // Only three channels are blended; in a 32-bit pixel the fourth byte keeps its
                    // value.
                    for (int ch = 0; ch < 3; ++ch) {
                        BYTE cc;
                        BilinearChannel(&cc, fx, fy, p00[ch], p00[ch + bpp], p10[ch], p10[ch + bpp], mul);
                        // inv holds the part of the destination that A leaves, v - ⌊v·A/255⌋. For
                        // 200 under 100 with A = 128 that is 100 + 50 = 150, and the sum cannot
                        // pass 255.
                        out[ch] = static_cast<BYTE>(inv[out[ch] * 256 + A] + mul[cc * 256 + A]);
                    }
                }
            }
            // The destination's alpha gathers coverage and stops at 255; skipped pixels never get
            // here.
            if (outA) outA[col] = static_cast<BYTE>(std::min(outA[col] + A, 255));
        }
    }
    return 0;
}

}  // namespace

int ZoomAlphaBltPixels(EffectPixels& dst, int x, int y, const EffectPixels& src, int scale) {
    return ZoomAlphaBltOn(dst, x, y, src, scale, true);
}

int ZoomAlphaBltPixelsPlain(EffectPixels& dst, int x, int y, const EffectPixels& src, int scale) {
    return ZoomAlphaBltOn(dst, x, y, src, scale, false);
}

// Takes the nearest source pixel without filtering and adds it channel by channel. The source is
// read in the destination's format, so the two must agree.
int StretchAddBltPixels(EffectPixels& dst, int x, int y, int w, int h, const EffectPixels& src,
                        const BYTE* mask, int maskPitch) {
    if (w <= 0 || h <= 0) return 3;
    const uint32_t stepX = static_cast<uint32_t>((static_cast<uint64_t>(src.width) * 65536) / w);
    const uint32_t stepY = static_cast<uint32_t>((static_cast<uint64_t>(src.height) * 65536) / h);
    Clip c{};
    if (!ClipToDest(x, y, w, h, dst.width, dst.height, &c)) return 3;
    if (!dst.bits) return 1;
    // A source of zero size only made the steps 0 above, as they divide by w and h, so it can wait
    // until here.
    if (!src.bits || src.width <= 0 || src.height <= 0) return 2;
    const int bpp = EffectBytesPerPixel(dst.format);
    if (bpp == 0 || dst.format == kPlaneFormat) return 0;
    uint32_t V = static_cast<uint32_t>(c.oy) * stepY;
    for (int row = 0; row < c.h; ++row, V += stepY) {
        const int Y = c.y + row;
        BYTE* out = dst.bits + static_cast<ptrdiff_t>(Y) * dst.pitch;
        const BYTE* in = src.bits + static_cast<ptrdiff_t>(V >> 16) * src.pitch;
        uint32_t U = static_cast<uint32_t>(c.ox) * stepX;
        for (int col = 0; col < c.w; ++col, U += stepX) {
            const int X = c.x + col;
            // The mask lies over the destination, not the source, and only exactly 255 protects a
            // pixel; 254 still lets it be added to.
            if (mask && mask[static_cast<ptrdiff_t>(Y) * maskPitch + X] == 255) continue;
            BYTE* d = out + X * bpp;
            const BYTE* s = in + (U >> 16) * bpp;
            if (bpp >= 3) {
                // Unlike the zoom, this includes the fourth byte of a 32-bit pixel.
                for (int ch = 0; ch < bpp; ++ch) d[ch] = static_cast<BYTE>(std::min(d[ch] + s[ch], 255));
            } else {
                const int dv = Word(d), sv = Word(s);
                int r;
                if (dst.format == 565) {
                    // Fields are added and capped one by one, since a plain sum of the words would
                    // carry into the next field: green 40 + 30 becomes 63, not 70.
                    r = std::min(((dv >> 11) & 31) + ((sv >> 11) & 31), 31) << 11 |
                        std::min(((dv >> 5) & 63) + ((sv >> 5) & 63), 63) << 5 |
                        std::min((dv & 31) + (sv & 31), 31);
                } else {
                    r = std::min(((dv >> 10) & 31) + ((sv >> 10) & 31), 31) << 10 |
                        std::min(((dv >> 5) & 31) + ((sv >> 5) & 31), 31) << 5 |
                        std::min((dv & 31) + (sv & 31), 31);
                }
                PutWord(d, r);
            }
        }
    }
    return 0;
}
