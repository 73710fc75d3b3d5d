// Compositors of the text rasteriser, one template per look over a pixel
// format: the formats differ only in how a pixel is read and written and in
// the grey of the border's inner ring.
#include "graphics/font_draw_compose.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Channels widened to 8 bits for the arithmetic.
struct Px {
    int r, g, b;
};

struct Fmt888 {
    static constexpr int kBytes = 3;
    static Px Read(const uint8_t* p) { return {p[2], p[1], p[0]}; }
    static void Write(uint8_t* p, Px c) {
        p[0] = static_cast<uint8_t>(c.b);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.r);
    }
    static Px Ring() { return {128, 128, 128}; }
};

// The whole word is stored, so the fourth byte becomes 0.
struct Fmt8888 {
    static constexpr int kBytes = 4;
    static Px Read(const uint8_t* p) { return {p[2], p[1], p[0]}; }
    static void Write(uint8_t* p, Px c) {
        // The word is stored little-endian, so the bytes come out as blue, green, red, 0, the
        // order Read takes them in.
        const uint32_t v = (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) |
                           static_cast<uint32_t>(c.b);
        std::memcpy(p, &v, 4);
    }
    static Px Ring() { return {0xAA, 0xAA, 0xAA}; }
};

struct Fmt565 {
    static constexpr int kBytes = 2;
    static Px Read(const uint8_t* p) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        // The low bits are left at 0 rather than filled, so full white reads back as (248, 252,
        // 248).
        return {((v >> 11) & 31) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3};
    }
    static void Write(uint8_t* p, Px c) {
        const uint16_t v = static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
        std::memcpy(p, &v, 2);
    }
    static Px Ring() {
        const uint8_t w[2] = {0xEF, 0x7B};
        return Read(w);
    }
};

struct Fmt555 {
    static constexpr int kBytes = 2;
    static Px Read(const uint8_t* p) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return {((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3};
    }
    static void Write(uint8_t* p, Px c) {
        const uint16_t v = static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
        std::memcpy(p, &v, 2);
    }
    static Px Ring() {
        const uint8_t w[2] = {0xEF, 0x3D};
        return Read(w);
    }
};

// The text colour as the format holds it (16-bit formats keep the top bits).
template <class F>
Px Packed(const FontCell& c) {
    // Writing and reading back drops the bits the format lacks, so blends use the colour a plain
    // write would leave: in 565 a red of 255 becomes 248.
    uint8_t p[4] = {};
    F::Write(p, {c.r, c.g, c.b});
    return F::Read(p);
}

// The part of the cell inside the target: X in [x0, x1), Y in [y0, y1).
struct Span {
    // Bounds are counted from the cell's own corner, so they index the work pictures directly and
    // need cell.x and cell.y added for the target.
    int x0, x1, y0, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// A 20 wide cell at x = -5 keeps X from 5 to 19; at x = 630 of a 640 wide target it keeps 0 to 9.
Span ClipCell(const FontDrawTarget& t, const FontCell& c) {
    Span s;
    s.y1 = c.h;
    if (c.y + c.h > t.height) s.y1 = t.height - c.y;
    s.x1 = std::min(c.w, t.width - c.x);
    s.x0 = std::max(0, -c.x);
    s.y0 = std::max(0, -c.y);
    return s;
}

// Turns ink into exactly 0 or 1, so that FontCoverage can add and mask the results.
inline uint8_t Blue(const uint8_t* plane, int pitch, int x, int y) {
    return plane[static_cast<std::ptrdiff_t>(y) * pitch + x * 3] != 0;
}

inline uint8_t* TargetPixel(const FontDrawTarget& t, int x, int y, int bytes) {
    return t.bits + static_cast<std::ptrdiff_t>(y) * t.pitch + x * bytes;
}

inline uint8_t* AlphaByte(const FontDrawTarget& t, int x, int y) {
    return t.alpha ? t.alpha + static_cast<std::ptrdiff_t>(y) * t.alphaPitch + x : nullptr;
}

// "Over": colour K with coverage alpha a onto a pixel t of alpha d.
template <class F>
void BlendOver(uint8_t* pixel, uint8_t* alpha, Px k, int a) {
    const Px t = F::Read(pixel);
    const int d = alpha ? *alpha : 255;
    // What the new colour leaves of the old alpha. Over a transparent pixel it is 0, so the result
    // is k with alpha a; over an opaque one with a = 127 it is 128, and A is 255.
    const int kk = (255 - a) * d / 255;
    // This is the divisor below, so a must not be 0; the callers skip coverage 0, and the smallest
    // other coverage gives 31.
    const int A = kk + a;
    F::Write(pixel, {(t.r * kk + a * k.r) / A, (t.g * kk + a * k.g) / A, (t.b * kk + a * k.b) / A});
    if (alpha) *alpha = static_cast<uint8_t>(A);
}

template <class F>
void Plain(const FontDrawTarget& t, const FontDrawWork& w, const FontCell& c, const Span& s) {
    const Px k = Packed<F>(c);
    for (int Y = s.y0; Y < s.y1; ++Y) {
        for (int X = s.x0; X < s.x1; ++X) {
            if (!Blue(w.glyph, w.glyphPitch, kFontPlainOrigin + X, kFontPlainOrigin + Y)) continue;
            F::Write(TargetPixel(t, c.x + X, c.y + Y, F::kBytes), k);
            if (uint8_t* a = AlphaByte(t, c.x + X, c.y + Y)) *a = 255;
        }
    }
}

template <class F>
void AntiAliased(const FontDrawTarget& t, const FontDrawWork& w, const FontCell& c, const Span& s,
                 bool softwareAlpha) {
    const Px k = Packed<F>(c);
    for (int Y = s.y0; Y < s.y1; ++Y) {
        for (int X = s.x0; X < s.x1; ++X) {
            const int cov = FontCoverage(w.glyph, w.glyphPitch, kFontDoubleOrigin + 2 * X,
                                         kFontDoubleOrigin + 2 * Y);
            if (cov == 0) continue;
            // Coverage runs from 1 to 8 here. The softwareAlpha scale is linear, 4 giving 127; the
            // other starts higher, 1 giving 143 and 4 giving 191. Both reach 255 at 8.
            const int a = softwareAlpha ? (cov * 255) >> 3 : ((cov + 8) * 255) >> 4;
            BlendOver<F>(TargetPixel(t, c.x + X, c.y + Y, F::kBytes), AlphaByte(t, c.x + X, c.y + Y),
                         k, a);
        }
    }
}

// Stage 1 of the bordered looks: the double-size border picture (text colour
// on ink, the ring grey beside it, black one step further) and its mark plane.
template <class F>
void BuildBorder(const FontDrawWork& w, const FontCell& c) {
    const Px k = Packed<F>(c);
    const Px ring = F::Ring();
    const int o = kFontDoubleOrigin;
    auto glyph = [&](int x, int y) { return Blue(w.glyph, w.glyphPitch, x, y); };
    // The coverage of the mark plane looks one pixel left of and above the
    // area built here: keep that frame clear of earlier characters.
    for (int i = o - 1; i <= o + 2 * c.w; ++i) w.mark[static_cast<std::ptrdiff_t>(o - 1) * w.markPitch + i * 3] = 0;
    // The far edges need no such care: the coverage reaches column o + 2 * c.w - 1 at most, which
    // the loop below writes.
    for (int j = o - 1; j <= o + 2 * c.h; ++j) w.mark[static_cast<std::ptrdiff_t>(j) * w.markPitch + (o - 1) * 3] = 0;
    // The whole cell is built even when part of it is clipped. The border picture starts at (0,
    // 0), while glyph and mark start at the double origin.
    for (int j = 0; j < 2 * c.h; ++j) {
        const int qy = o + j;
        uint8_t* markRow = w.mark + static_cast<std::ptrdiff_t>(qy) * w.markPitch;
        uint8_t* borderRow = w.border + static_cast<std::ptrdiff_t>(j) * w.borderPitch;
        for (int i = 0; i < 2 * c.w; ++i) {
            const int qx = o + i;
            uint8_t mark;
            Px px;
            // Ink wins over ring and ring over black. For a lone ink pixel at column 10 of a row,
            // 9 and 11 get the ring, 8 and 12 are black and marked, 7 is black and unmarked.
            if (glyph(qx, qy)) {
                px = k;
                mark = 1;
            } else if (glyph(qx - 1, qy) || glyph(qx + 1, qy) || glyph(qx, qy - 1) || glyph(qx, qy + 1)) {
                px = ring;
                mark = 1;
            } else {
                px = {0, 0, 0};
                mark = glyph(qx - 2, qy) || glyph(qx + 2, qy) || glyph(qx, qy - 2) || glyph(qx, qy + 2);
            }
            // Unmarked pixels are written too, because BorderAverage reads all four of a block and
            // would otherwise pick up an earlier character.
            F::Write(borderRow + i * F::kBytes, px);
            markRow[qx * 3] = mark;
        }
    }
}

template <class F>
Px BorderAverage(const FontDrawWork& w, int X, int Y) {
    // Cell pixel (X, Y) stands for the 2x2 block at (2X, 2Y). In 888, two white ink and two ring
    // pixels average to (255 + 255 + 128 + 128) >> 2 = 191.
    const uint8_t* row0 = w.border + static_cast<std::ptrdiff_t>(2 * Y) * w.borderPitch + 2 * X * F::kBytes;
    const uint8_t* row1 = row0 + w.borderPitch;
    const Px a = F::Read(row0), b = F::Read(row0 + F::kBytes), c = F::Read(row1),
             d = F::Read(row1 + F::kBytes);
    return {(a.r + b.r + c.r + d.r) >> 2, (a.g + b.g + c.g + d.g) >> 2, (a.b + b.b + c.b + d.b) >> 2};
}

template <class F>
void Bordered(const FontDrawTarget& t, const FontDrawWork& w, const FontCell& c, const Span& s) {
    BuildBorder<F>(w, c);
    for (int Y = s.y0; Y < s.y1; ++Y) {
        for (int X = s.x0; X < s.x1; ++X) {
            // The block's top-left mark alone decides whether the pixel is drawn, while its colour
            // comes from all four.
            if (!Blue(w.mark, w.markPitch, kFontDoubleOrigin + 2 * X, kFontDoubleOrigin + 2 * Y)) continue;
            F::Write(TargetPixel(t, c.x + X, c.y + Y, F::kBytes), BorderAverage<F>(w, X, Y));
            if (uint8_t* a = AlphaByte(t, c.x + X, c.y + Y)) *a = 255;
        }
    }
}

template <class F>
void BorderedAntiAliased(const FontDrawTarget& t, const FontDrawWork& w, const FontCell& c,
                         const Span& s) {
    BuildBorder<F>(w, c);
    for (int Y = s.y0; Y < s.y1; ++Y) {
        for (int X = s.x0; X < s.x1; ++X) {
            // The mark plane takes the glyph's place, so it is the outer edge of the border that
            // gets softened; a fully marked neighbourhood gives 8 and so alpha 255.
            const int cov = FontCoverage(w.mark, w.markPitch, kFontDoubleOrigin + 2 * X,
                                         kFontDoubleOrigin + 2 * Y);
            if (cov == 0) continue;
            BlendOver<F>(TargetPixel(t, c.x + X, c.y + Y, F::kBytes), AlphaByte(t, c.x + X, c.y + Y),
                         BorderAverage<F>(w, X, Y), (cov * 255) >> 3);
        }
    }
}

template <class F>
void ComposeIn(FontLook look, bool softwareAlpha, const FontDrawTarget& t, const FontDrawWork& w,
               const FontCell& c, const Span& s) {
    switch (look) {
        case FontLook::Plain: Plain<F>(t, w, c, s); break;
        case FontLook::AntiAliased: AntiAliased<F>(t, w, c, s, softwareAlpha); break;
        case FontLook::Bordered: Bordered<F>(t, w, c, s); break;
        case FontLook::BorderedAntiAliased: BorderedAntiAliased<F>(t, w, c, s); break;
    }
}

}  // namespace

// Weighs the 3x3 neighbourhood from 0 to 8. The centre, its direct neighbours and the upper right
// and lower left corners count one each; an inked centre counts once more when some opposite pair
// is inked too. A lone centre gives 1, a horizontal line through it 4, an upper left corner alone
// 0.
int FontCoverage(const uint8_t* plane, int pitch, int x, int y) {
    auto v = [&](int dx, int dy) { return static_cast<int>(Blue(plane, pitch, x + dx, y + dy)); };
    const int c = v(0, 0), u = v(0, -1), d = v(0, 1), l = v(-1, 0), r = v(1, 0);
    const int ul = v(-1, -1), ur = v(1, -1), dl = v(-1, 1), dr = v(1, 1);
    const int p = (ul & dr) | (u & d) | (l & r) | (dl & ur);
    return (p & c) + c + u + d + l + r + ur + dl;
}

// Returns false for an unknown look or format code, but the code is looked at last, so a call with
// nothing to draw gives true whatever its code.
bool FontCompose(FontLook look, uint32_t code, bool softwareAlpha, const FontDrawTarget& target,
                 const FontDrawWork& work, const FontCell& cell) {
    if (look != FontLook::Plain && look != FontLook::AntiAliased && look != FontLook::Bordered &&
        look != FontLook::BorderedAntiAliased) {
        return false;
    }
    if (!target.bits || !work.glyph || cell.w <= 0 || cell.h <= 0) return true;
    // A cell the work buffers cannot hold (with the neighbours read around
    // it) draws nothing rather than reading past them.
    const int margin = look == FontLook::Plain ? kFontPlainOrigin + 1 : kFontDoubleOrigin + 2;
    const int scale = look == FontLook::Plain ? 1 : 2;
    // The margin is the origin plus the reach beyond the cell: BuildBorder looks two pixels past
    // its last column, origin + 2 * w - 1, so origin + 2 * w + 2 columns must exist.
    if (margin + scale * cell.w > work.width || margin + scale * cell.h > work.height) return true;
    const bool bordered = look == FontLook::Bordered || look == FontLook::BorderedAntiAliased;
    if (bordered && (!work.mark || !work.border)) return true;
    const Span span = ClipCell(target, cell);
    if (span.Empty()) return true;
    switch (code) {
        case 0:
        case 888: ComposeIn<Fmt888>(look, softwareAlpha, target, work, cell, span); return true;
        case 8888: ComposeIn<Fmt8888>(look, softwareAlpha, target, work, cell, span); return true;
        case 565: ComposeIn<Fmt565>(look, softwareAlpha, target, work, cell, span); return true;
        case 555: ComposeIn<Fmt555>(look, softwareAlpha, target, work, cell, span); return true;
        default: return false;
    }
}
