// Rotation with scaling: the whole-picture rotate (surfaces, software pictures
// and byte planes alike) and the sprite-sheet rotate-zoom with colour key and
// optional mask.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "graphics/effect_blit.h"

namespace {

// A double turned into the 16.16 position the loops step with; values beyond
// 32 bits wrap as the 32-bit arithmetic of the loops does.
int32_t ToFixed(double v) {
    double t = std::trunc(65536.0 * v);
    if (!(t > -9.2e18 && t < 9.2e18)) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(t)));
}

struct RotateSteps {
    int32_t u0, v0, dux, dvx, duy, dvy;
};

// Source point (qx, qy) lands on destination point (px, py); the source turns
// by the angle about it and shows zoom / 1024 times its size.
RotateSteps MakeSteps(int px, int py, int qx, int qy, int sine, int cosine, float zoom) {
    const float k = 1024.0f / zoom;
    auto u = [&](int X, int Y) {
        const int prod = cosine * (X - px) + sine * (Y - py);
        return qx + static_cast<double>(prod) * static_cast<double>(k) / 1024.0;
    };
    auto v = [&](int X, int Y) {
        const int prod = -sine * (X - px) + cosine * (Y - py);
        return qy + static_cast<double>(prod) * static_cast<double>(k) / 1024.0;
    };
    RotateSteps s{};
    s.u0 = ToFixed(u(0, 0));
    s.v0 = ToFixed(v(0, 0));
    s.dux = static_cast<int32_t>(static_cast<uint32_t>(ToFixed(u(1, 0))) - static_cast<uint32_t>(s.u0));
    s.dvx = static_cast<int32_t>(static_cast<uint32_t>(ToFixed(v(1, 0))) - static_cast<uint32_t>(s.v0));
    s.duy = static_cast<int32_t>(static_cast<uint32_t>(ToFixed(u(0, 1))) - static_cast<uint32_t>(s.u0));
    s.dvy = static_cast<int32_t>(static_cast<uint32_t>(ToFixed(v(0, 1))) - static_cast<uint32_t>(s.v0));
    return s;
}

// One pixel of 1 to 4 bytes, with copies of a size the compiler knows.
inline void CopyPixel(BYTE* out, const BYTE* in, int bpp) {
    switch (bpp) {
        case 1: *out = *in; break;
        case 2: std::memcpy(out, in, 2); break;
        case 3: std::memcpy(out, in, 3); break;
        default: std::memcpy(out, in, 4); break;
    }
}

// Narrows [*first, *last) to the X in [0, n) with lo <= a + X * d < hi,
// computed exactly.
inline void NarrowSpan(int64_t a, int64_t d, int64_t lo, int64_t hi, int n, int* first, int* last) {
    a -= lo;
    const int64_t lim = hi - lo;
    int64_t from = 0, to = n;  // X in [from, to)
    auto ceilDiv = [](int64_t p, int64_t q) { return p / q + ((p % q != 0) && ((p < 0) == (q < 0))); };
    if (lim <= 0) {
        to = 0;
    } else if (d == 0) {
        if (a < 0 || a >= lim) to = 0;
    } else if (d > 0) {
        from = std::max<int64_t>(from, ceilDiv(-a, d));
        to = std::min<int64_t>(to, ceilDiv(lim - a, d));
    } else {
        // a + X d < lim  <=>  X > (a - lim) / -d ;  a + X d >= 0  <=>  X <= a / -d
        const int64_t e = -d;
        const int64_t p = a - lim;
        from = std::max<int64_t>(from, p >= 0 ? p / e + 1 : ceilDiv(p + 1, e));
        to = std::min<int64_t>(to, a >= 0 ? a / e + 1 : 0);
    }
    *first = static_cast<int>(std::max<int64_t>(*first, from));
    *last = static_cast<int>(std::max<int64_t>(std::min<int64_t>(*last, to), *first));
}

// Whether a + X * d stays within 32 bits for X in [0, n): the stepping loop
// then never wraps.
inline bool NoWrap(int32_t a, int32_t d, int n) {
    const int64_t end = int64_t{a} + int64_t{d} * (n - 1);
    return end >= INT32_MIN && end <= INT32_MAX;
}

// Narrows [*first, *last) to the X in [0, n) with 0 <= a + X * d < lim, when
// a + X * d stays within 32 bits over the whole row (the stepping loop then
// never wraps); false when it may wrap.
inline bool SpanWithin(int32_t a, int32_t d, int64_t lim, int n, int* first, int* last) {
    if (!NoWrap(a, d, n)) return false;
    NarrowSpan(a, d, 0, lim, n, first, last);
    return true;
}

// Pixels first..last-1 of a row whose source positions (16.16, starting at
// u, v) all lie in src.
template <int B>
void CopySpan(BYTE* out, const EffectPixels& src, int32_t u, int32_t v, int32_t du, int32_t dv, int first,
              int last) {
    const BYTE* bits = src.bits;
    const ptrdiff_t pitch = src.pitch;
    BYTE* d = out + static_cast<ptrdiff_t>(first) * B;
    // Stepped unsigned: the step past the last pixel may leave 32 bits.
    uint32_t uu = static_cast<uint32_t>(u), vv = static_cast<uint32_t>(v);
    for (int X = first; X < last; ++X, d += B, uu += static_cast<uint32_t>(du), vv += static_cast<uint32_t>(dv)) {
        const ptrdiff_t row = static_cast<int32_t>(vv) >> 16, col = static_cast<int32_t>(uu) >> 16;
        std::memcpy(d, bits + row * pitch + col * B, B);
    }
}

// Narrows [*first, *last) to the Y with p + Y·q >= 0.
void KeepAtLeastZero(int64_t p, int64_t q, int64_t* first, int64_t* last) {
    if (q == 0) {
        if (p < 0) *last = *first;
    } else if (q > 0) {
        const int64_t n = -p;  // Y >= ceil(n / q)
        *first = std::max(*first, n / q + ((n % q != 0) && (n > 0)));
    } else {
        const int64_t e = -q;  // Y <= floor(p / e)
        *last = std::min(*last, (p >= 0 ? p / e : -((-p + e - 1) / e)) + 1);
    }
}

// The destination rows [*first, *last) that can show any of the source when
// no position leaves 32 bits anywhere on the destination: a row whose
// positions along it all lie before 0 or from lim on, in u or in v, shows
// nothing. False (every row must be walked) when a position may wrap.
bool RowsCovered(const RotateSteps& st, int w, int h, int64_t limU, int64_t limV, int* first, int* last) {
    const int64_t X = w - 1, Y = h - 1;
    for (auto [a, dx, dy] : {std::tuple<int64_t, int64_t, int64_t>{st.u0, st.dux, st.duy},
                             std::tuple<int64_t, int64_t, int64_t>{st.v0, st.dvx, st.dvy}}) {
        for (int64_t v : {a, a + X * dx, a + Y * dy, a + X * dx + Y * dy})
            if (v < INT32_MIN || v > INT32_MAX) return false;
    }
    int64_t lo = 0, hi = h;
    auto band = [&](int64_t a, int64_t dx, int64_t dy, int64_t lim) {
        const int64_t least = std::min<int64_t>(0, X * dx), most = std::max<int64_t>(0, X * dx);
        KeepAtLeastZero(a + most, dy, &lo, &hi);               // some position >= 0
        KeepAtLeastZero(lim - 1 - (a + least), -dy, &lo, &hi);  // some position < lim
    };
    band(st.u0, st.dux, st.duy, limU);
    band(st.v0, st.dvx, st.dvy, limV);
    *first = static_cast<int>(lo);
    *last = static_cast<int>(std::max(hi, lo));
    return true;
}

// Pixels first..last-1 of a rotate-zoom row whose positions (16.16 from the
// cell's corner, starting at u, v) all lie in the cell and the picture: each
// copied unless it is the colour key (green for 3 and 4 bytes, key16 for 2,
// none for a byte plane) or its mask byte is 255.
template <int B>
void KeyedSpan(BYTE* out, const BYTE* cell, ptrdiff_t pitch, int64_t u, int64_t v, int64_t du, int64_t dv, int first,
               int last, const BYTE* maskRow, int key16) {
    for (int k = first; k < last; ++k, u += du, v += dv) {
        const BYTE* in = cell + static_cast<ptrdiff_t>(v >> 16) * pitch + static_cast<ptrdiff_t>(u >> 16) * B;
        bool key = false;
        if constexpr (B >= 3) key = in[0] == 0 && in[1] == 255 && in[2] == 0;
        if constexpr (B == 2) key = (in[0] | (in[1] << 8)) == key16;
        if (key || (maskRow && maskRow[k] == 255)) continue;
        std::memcpy(out + static_cast<ptrdiff_t>(k) * B, in, B);
    }
}

inline int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

void RotateRows(EffectPixels& dst, int x, int y, int cx, int cy, const EffectPixels& src, int sine, int cosine,
                float zoom, bool everyRow) {
    const int bpp = EffectBytesPerPixel(dst.format);
    if (bpp == 0 || !dst.bits || !src.bits) return;
    const RotateSteps st = MakeSteps(x + cx, y + cy, cx, cy, sine, cosine, zoom);
    const int64_t limU = static_cast<int64_t>(src.width) * 65536;
    const int64_t limV = static_cast<int64_t>(src.height) * 65536;
    if (dst.width <= 0 || dst.height <= 0) return;
    // Only the rows the source can reach; the others would be walked for nothing.
    int firstRow = 0, lastRow = dst.height;
    if (!everyRow) RowsCovered(st, dst.width, dst.height, limU, limV, &firstRow, &lastRow);
    int32_t rowU = Add(st.u0, Mul(firstRow, st.duy)), rowV = Add(st.v0, Mul(firstRow, st.dvy));
    for (int Y = firstRow; Y < lastRow; ++Y) {
        BYTE* out = dst.bits + static_cast<ptrdiff_t>(Y) * dst.pitch;
        int32_t U = rowU, V = rowV;
        int first = 0, last = dst.width;
        if (SpanWithin(rowU, st.dux, limU, dst.width, &first, &last) &&
            SpanWithin(rowV, st.dvx, limV, dst.width, &first, &last)) {
            // Neither position wraps along the row: only the span lands on src.
            const int32_t u = static_cast<int32_t>(int64_t{rowU} + int64_t{first} * st.dux);
            const int32_t v = static_cast<int32_t>(int64_t{rowV} + int64_t{first} * st.dvx);
            switch (bpp) {
                case 1: CopySpan<1>(out, src, u, v, st.dux, st.dvx, first, last); break;
                case 2: CopySpan<2>(out, src, u, v, st.dux, st.dvx, first, last); break;
                case 3: CopySpan<3>(out, src, u, v, st.dux, st.dvx, first, last); break;
                default: CopySpan<4>(out, src, u, v, st.dux, st.dvx, first, last); break;
            }
        } else {
            for (int X = 0; X < dst.width; ++X) {
                if (U >= 0 && U < limU && V >= 0 && V < limV) {
                    const BYTE* in = src.bits + static_cast<ptrdiff_t>(V >> 16) * src.pitch +
                                     static_cast<ptrdiff_t>(U >> 16) * bpp;
                    CopyPixel(out + X * bpp, in, bpp);
                }
                U = Add(U, st.dux);
                V = Add(V, st.dvx);
            }
        }
        rowU = Add(rowU, st.duy);
        rowV = Add(rowV, st.dvy);
    }
}

}  // namespace

void RotateBltPixels(EffectPixels& dst, int x, int y, int cx, int cy, const EffectPixels& src, int sine,
                     int cosine, float zoom) {
    RotateRows(dst, x, y, cx, cy, src, sine, cosine, zoom, false);
}

void RotateBltPixelsEveryRow(EffectPixels& dst, int x, int y, int cx, int cy, const EffectPixels& src, int sine,
                             int cosine, float zoom) {
    RotateRows(dst, x, y, cx, cy, src, sine, cosine, zoom, true);
}

namespace {

int RotateZoomRows(EffectPixels& dst, int x, int y, const EffectPixels& src, int sx, int sy, int sw, int sh,
                   int sine, int cosine, float zoom, const BYTE* mask, int maskPitch, bool everyPixel) {
    if (zoom < 4.0f) return 1;
    const int hw = sw / 2, hh = sh / 2;
    const int m = std::max(static_cast<int>(std::trunc(sw * zoom / 2048.0)),
                           static_cast<int>(std::trunc(sh * zoom / 2048.0)));
    const int r = static_cast<int>(std::trunc(std::sqrt(2.0 * m * m)));
    int left = x + hw - r, right = x + hw + r, top = y + hh - r, bottom = y + hh + r;
    if (left > dst.width || top > dst.height || right < 0 || bottom < 0) return 2;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, dst.width);
    bottom = std::min(bottom, dst.height);
    const int bpp = EffectBytesPerPixel(dst.format);
    if (bpp == 0 || !dst.bits || !src.bits) return 0;
    const RotateSteps st = MakeSteps(x + hw, y + hh, hw, hh, sine, cosine, zoom);
    const int64_t limU = static_cast<int64_t>(sw) * 65536;
    const int64_t limV = static_cast<int64_t>(sh) * 65536;
    // The positions whose pixel lies in both the cell and the picture.
    const int64_t loU = std::max<int64_t>(0, -int64_t{sx} * 65536);
    const int64_t hiU = std::min<int64_t>(limU, (int64_t{src.width} - sx) * 65536);
    const int64_t loV = std::max<int64_t>(0, -int64_t{sy} * 65536);
    const int64_t hiV = std::min<int64_t>(limV, (int64_t{src.height} - sy) * 65536);
    const int n = right - left;
    for (int Y = top; Y < bottom; ++Y) {
        BYTE* out = dst.bits + static_cast<ptrdiff_t>(Y) * dst.pitch;
        int32_t U = Add(Add(st.u0, Mul(left, st.dux)), Mul(Y, st.duy));
        int32_t V = Add(Add(st.v0, Mul(left, st.dvx)), Mul(Y, st.dvy));
        if (!everyPixel && n > 0 && NoWrap(U, st.dux, n) && NoWrap(V, st.dvx, n)) {
            // Neither position wraps along the row: only its span can draw.
            int first = 0, last = n;
            NarrowSpan(U, st.dux, loU, hiU, n, &first, &last);
            NarrowSpan(V, st.dvx, loV, hiV, n, &first, &last);
            const int64_t u = int64_t{U} + int64_t{first} * st.dux, v = int64_t{V} + int64_t{first} * st.dvx;
            const BYTE* maskRow = mask ? mask + static_cast<ptrdiff_t>(Y) * maskPitch + left : nullptr;
            BYTE* row = out + static_cast<ptrdiff_t>(left) * bpp;
            const BYTE* cell = src.bits + static_cast<ptrdiff_t>(sy) * src.pitch + static_cast<ptrdiff_t>(sx) * bpp;
            switch (bpp) {
                case 1: KeyedSpan<1>(row, cell, src.pitch, u, v, st.dux, st.dvx, first, last, maskRow, 0); break;
                case 2:
                    KeyedSpan<2>(row, cell, src.pitch, u, v, st.dux, st.dvx, first, last, maskRow,
                                 dst.format == 565 ? 0x07E0 : dst.format == 555 ? 0x03E0 : -1);
                    break;
                case 3: KeyedSpan<3>(row, cell, src.pitch, u, v, st.dux, st.dvx, first, last, maskRow, 0); break;
                default: KeyedSpan<4>(row, cell, src.pitch, u, v, st.dux, st.dvx, first, last, maskRow, 0); break;
            }
            continue;
        }
        for (int X = left; X < right; ++X) {
            if (U >= 0 && U < limU && V >= 0 && V < limV) {
                const int px = sx + (U >> 16), py = sy + (V >> 16);
                if (px >= 0 && py >= 0 && px < src.width && py < src.height) {
                    const BYTE* in = src.bits + static_cast<ptrdiff_t>(py) * src.pitch +
                                     static_cast<ptrdiff_t>(px) * bpp;
                    const bool masked =
                        mask && mask[static_cast<ptrdiff_t>(Y) * maskPitch + X] == 255;
                    if (!EffectIsKey(in, dst.format) && !masked) std::memcpy(out + X * bpp, in, bpp);
                }
            }
            U = Add(U, st.dux);
            V = Add(V, st.dvx);
        }
    }
    return 0;
}

}  // namespace

int RotateZoomBltPixels(EffectPixels& dst, int x, int y, const EffectPixels& src, int sx, int sy, int sw, int sh,
                        int sine, int cosine, float zoom, const BYTE* mask, int maskPitch) {
    return RotateZoomRows(dst, x, y, src, sx, sy, sw, sh, sine, cosine, zoom, mask, maskPitch, false);
}

int RotateZoomBltPixelsEveryPixel(EffectPixels& dst, int x, int y, const EffectPixels& src, int sx, int sy, int sw,
                                  int sh, int sine, int cosine, float zoom, const BYTE* mask, int maskPitch) {
    return RotateZoomRows(dst, x, y, src, sx, sy, sw, sh, sine, cosine, zoom, mask, maskPitch, true);
}
