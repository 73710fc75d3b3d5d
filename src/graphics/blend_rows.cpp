#include "graphics/blend_rows.h"

#include <algorithm>
#include <cstring>

#include "graphics/blend_tables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define QM_SSE2 1
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The 8888 group loops and the 16-bit loops also have 32-byte forms,
// compiled for AVX2 on their own and chosen at run time; the rest of the
// program stays SSE2.
#include <immintrin.h>
#define QM_WIDE 1
#define QM_WIDE_FN __attribute__((target("avx2")))
#endif
#endif

namespace blend_rows {

#if QM_WIDE
bool g_bWideVectors = __builtin_cpu_supports("avx2");
#else
bool g_bWideVectors = false;
#endif

namespace {

inline uint8_t MixGroupByte(uint8_t s, uint8_t d, uint8_t a) {
    return static_cast<uint8_t>(std::min(255, (s * a + d * (255 - a)) >> 8));
}

// The 5- and 6-bit fields of a 16-bit pixel, in place.
struct Fields {
    uint32_t r, g, b;
};
constexpr Fields kMask565{0xF800, 0x07E0, 0x001F};
constexpr Fields kMask555{0x7C00, 0x03E0, 0x001F};

// One pixel: each field (x*wx + y*wy) >> 8 computed in place.
inline uint16_t Mix16(uint32_t x, uint32_t wx, uint32_t y, uint32_t wy, const Fields& m) {
    uint32_t r = (((x & m.r) * wx + (y & m.r) * wy) >> 8) & m.r;
    uint32_t g = (((x & m.g) * wx + (y & m.g) * wy) >> 8) & m.g;
    uint32_t b = (((x & m.b) * wx + (y & m.b) * wy) >> 8) & m.b;
    return static_cast<uint16_t>(r | g | b);
}

// The group rule on one byte row with the alpha already one per byte.
void AlphaGroupBytes(uint8_t* d, const uint8_t* s, const uint8_t* ab, int bytes) {
    int groups = bytes / 8;
    for (int g = 0; g < groups; ++g) {
        const uint8_t* a = ab + g * 8;
        bool all255 = true, all0 = true;
        for (int i = 0; i < 8; ++i) {
            all255 &= a[i] == 255;
            all0 &= a[i] == 0;
        }
        uint8_t* dd = d + g * 8;
        const uint8_t* ss = s + g * 8;
        if (all255) {
            std::memcpy(dd, ss, 8);
        } else if (!all0) {
            for (int i = 0; i < 8; ++i) dd[i] = MixGroupByte(ss[i], dd[i], a[i]);
        }
    }
    for (int i = groups * 8; i < bytes; ++i) d[i] = TableBlend(d[i], s[i], ab[i]);
}

#if QM_SSE2
// (x*wx + y*wy) >> 8 on eight 16-bit lanes of unpacked bytes.
inline __m128i MixLanes(__m128i x, __m128i wx, __m128i y, __m128i wy) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wx), _mm_mullo_epi16(y, wy)), 8);
}

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The group rule on 16 bytes whose 16-bit lanes each carry the weight of
// their two bytes: (s*w + d*(255 - w)) >> 8. The low and high bytes of each
// lane are worked on in place (masked and shifted, never unpacked); the sum
// is at most 255*255, so it fits its lane, and the result (at most 254)
// needs no saturation to go back into its byte.
inline __m128i MixPixelLanes(__m128i s, __m128i d, __m128i w) {
    const __m128i low = _mm_set1_epi16(0x00FF);
    __m128i wi = _mm_xor_si128(w, low);  // 255 - w
    __m128i tl = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, low), w), _mm_mullo_epi16(_mm_and_si128(d, low), wi));
    __m128i th = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, 8), w), _mm_mullo_epi16(_mm_srli_epi16(d, 8), wi));
    return _mm_or_si128(_mm_srli_epi16(tl, 8), _mm_andnot_si128(low, th));
}

// Eight alpha or mask bytes of 8888 pixels as the weights of MixPixelLanes:
// pixels 0-3 in w0, 4-7 in w1.
inline void PixelWeights(const uint8_t* a, __m128i& w0, __m128i& w1) {
    __m128i a16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), _mm_setzero_si128());
    w0 = _mm_unpacklo_epi16(a16, a16);
    w1 = _mm_unpackhi_epi16(a16, a16);
}

inline __m128i PixelWeights4(const uint8_t* a) {
    uint32_t a4;
    std::memcpy(&a4, a, 4);
    __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a4)), _mm_setzero_si128());
    return _mm_unpacklo_epi16(a16, a16);
}

// Any of the four two-pixel groups of eight alpha bytes all 0 or all 255.
// A false alarm only costs the selection below, never a wrong pixel.
inline bool HasUniformGroup(uint64_t a8) {
    constexpr uint64_t kOnes = 0x0001000100010001u, kHigh = 0x8000800080008000u;
    uint64_t inv = ~a8;
    return (((a8 - kOnes) & ~a8) | ((inv - kOnes) & ~inv)) & kHigh;
}

// Four 8888 pixels (two groups) with the weights of MixPixelLanes: a group
// whose alpha is all 255 takes the source, all 0 keeps the destination.
inline __m128i KeepOrCopyGroups(__m128i w, __m128i s, __m128i d, __m128i mixed) {
    __m128i c = _mm_cmpeq_epi32(w, _mm_set1_epi32(0x00FF00FF));
    __m128i k = _mm_cmpeq_epi32(w, _mm_setzero_si128());
    c = _mm_and_si128(c, _mm_shuffle_epi32(c, _MM_SHUFFLE(2, 3, 0, 1)));
    k = _mm_and_si128(k, _mm_shuffle_epi32(k, _MM_SHUFFLE(2, 3, 0, 1)));
    return Select(k, d, Select(c, s, mixed));
}

// Eight 16-bit pixels: each field (x*wx + y*wy) >> 8 with per-pixel
// weights of at most 256; the same values as the in-place field formula.
inline __m128i Mix16x8(__m128i x, __m128i wx, __m128i y, __m128i wy, bool is565) {
    const __m128i m5 = _mm_set1_epi16(31);
    const __m128i mg = _mm_set1_epi16(is565 ? 63 : 31);
    const int rs = is565 ? 11 : 10;
    __m128i xr = _mm_and_si128(_mm_srli_epi16(x, rs), m5), yr = _mm_and_si128(_mm_srli_epi16(y, rs), m5);
    __m128i xg = _mm_and_si128(_mm_srli_epi16(x, 5), mg), yg = _mm_and_si128(_mm_srli_epi16(y, 5), mg);
    __m128i xb = _mm_and_si128(x, m5), yb = _mm_and_si128(y, m5);
    __m128i r = MixLanes(xr, wx, yr, wy);
    __m128i g = MixLanes(xg, wx, yg, wy);
    __m128i b = MixLanes(xb, wx, yb, wy);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, rs), _mm_slli_epi16(g, 5)), b);
}

inline __m128i Load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store8(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// Eight alpha bytes as 16-bit lanes, raised by one where not 0.
inline __m128i Weights8(const uint8_t* a) {
    __m128i v = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), _mm_setzero_si128());
    __m128i nz = _mm_andnot_si128(_mm_cmpeq_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(1));
    return _mm_add_epi16(v, nz);
}

#endif

#if QM_WIDE
// The 32-byte forms of the helpers above.

// The weights' changes that make a two-pixel group of alpha 255 take the
// source (weights 256 and 0) and one of alpha 0 keep the destination
// (0 and 256): -1 in the lanes of the source weight and of the destination
// weight, respectively.
struct GroupEnds32 {
    __m256i copy, keep;
};

QM_WIDE_FN inline GroupEnds32 GroupEnds(__m256i w) {
    // A group is one 64-bit lane of weights.
    return {_mm256_cmpeq_epi64(w, _mm256_set1_epi16(255)), _mm256_cmpeq_epi64(w, _mm256_setzero_si256())};
}

QM_WIDE_FN inline __m256i MixPixelLanes32(__m256i s, __m256i d, __m256i w, GroupEnds32 ends) {
    const __m256i low = _mm256_set1_epi16(0x00FF);
    __m256i wi = _mm256_sub_epi16(_mm256_xor_si256(w, low), ends.keep);
    w = _mm256_sub_epi16(w, ends.copy);
    __m256i tl = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, low), w),
                                  _mm256_mullo_epi16(_mm256_and_si256(d, low), wi));
    __m256i th = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), w),
                                  _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), wi));
    return _mm256_or_si256(_mm256_srli_epi16(tl, 8), _mm256_andnot_si256(low, th));
}

QM_WIDE_FN inline __m256i MixPixelLanes32(__m256i s, __m256i d, __m256i w) {
    return MixPixelLanes32(s, d, w, GroupEnds32{_mm256_setzero_si256(), _mm256_setzero_si256()});
}

// Eight alpha or mask bytes of 8888 pixels as the weights of
// MixPixelLanes32: each byte spread over its pixel's two 16-bit lanes.
QM_WIDE_FN inline __m256i PixelWeights32(const uint8_t* a) {
    int64_t a8;
    std::memcpy(&a8, a, 8);
    const __m256i spread = _mm256_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1,  //
                                            4, -1, 4, -1, 5, -1, 5, -1, 6, -1, 6, -1, 7, -1, 7, -1);
    return _mm256_shuffle_epi8(_mm256_set1_epi64x(a8), spread);
}

QM_WIDE_FN inline __m256i Load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
QM_WIDE_FN inline void Store32(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Eight pixels per step; returns how many pixels were done (a multiple of 8).
QM_WIDE_FN int AlphaGroupWide(uint8_t* d, const uint8_t* s, const uint8_t* a, int pixels) {
    int x = 0;
    for (; x + 8 <= pixels; x += 8) {
        uint64_t a8;
        std::memcpy(&a8, a + x, 8);
        if (a8 == 0) continue;
        uint8_t* dp = d + x * 4;
        __m256i sv = Load32(s + x * 4);
        if (a8 == ~uint64_t{0}) {
            Store32(dp, sv);
            continue;
        }
        __m256i w = PixelWeights32(a + x), dv = Load32(dp);
        __m256i r = MixPixelLanes32(sv, dv, w, GroupEnds(w));
        Store32(dp, r);
    }
    return x;
}

QM_WIDE_FN int ConstGroupWide(uint8_t* d, const uint8_t* a, const uint8_t* b, int bytes, uint8_t alpha) {
    const __m256i w = _mm256_set1_epi16(alpha);
    int i = 0;
    for (; i + 32 <= bytes; i += 32) Store32(d + i, MixPixelLanes32(Load32(b + i), Load32(a + i), w));
    return i;
}

QM_WIDE_FN int MaskGroupWide(uint8_t* d, const uint8_t* s1, const uint8_t* s2, const uint8_t* m, int pixels) {
    int x = 0;
    for (; x + 8 <= pixels; x += 8)
        Store32(d + x * 4, MixPixelLanes32(Load32(s2 + x * 4), Load32(s1 + x * 4), PixelWeights32(m + x)));
    return x;
}

QM_WIDE_FN inline __m256i MixLanes32(__m256i x, __m256i wx, __m256i y, __m256i wy) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, wx), _mm256_mullo_epi16(y, wy)), 8);
}

// Sixteen 16-bit pixels: the 32-byte form of Mix16x8.
QM_WIDE_FN inline __m256i Mix16x16(__m256i x, __m256i wx, __m256i y, __m256i wy, bool is565) {
    const __m256i m5 = _mm256_set1_epi16(31);
    const __m256i mg = _mm256_set1_epi16(is565 ? 63 : 31);
    const int rs = is565 ? 11 : 10;
    __m256i r = MixLanes32(_mm256_and_si256(_mm256_srli_epi16(x, rs), m5), wx,
                           _mm256_and_si256(_mm256_srli_epi16(y, rs), m5), wy);
    __m256i g = MixLanes32(_mm256_and_si256(_mm256_srli_epi16(x, 5), mg), wx,
                           _mm256_and_si256(_mm256_srli_epi16(y, 5), mg), wy);
    __m256i b = MixLanes32(_mm256_and_si256(x, m5), wx, _mm256_and_si256(y, m5), wy);
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, rs), _mm256_slli_epi16(g, 5)), b);
}

QM_WIDE_FN inline __m256i Load16x16(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
QM_WIDE_FN inline void Store16x16(uint16_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Sixteen alpha or mask bytes raised by one where not 0, as 16-bit lanes.
QM_WIDE_FN inline __m256i Weights16(const uint8_t* a) {
    __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)));
    return _mm256_sub_epi16(v, _mm256_cmpgt_epi16(v, _mm256_setzero_si256()));
}

// The 16-bit loops sixteen pixels a step; each returns the pixels done.
QM_WIDE_FN int Alpha16Wide(uint16_t* d, const uint16_t* s, const uint8_t* a, int pixels, bool is565) {
    const __m256i k256 = _mm256_set1_epi16(256);
    int x = 0;
    for (; x + 16 <= pixels; x += 16) {
        uint64_t a8[2];
        std::memcpy(a8, a + x, 16);
        if ((a8[0] | a8[1]) == 0) continue;
        __m256i w = Weights16(a + x);
        Store16x16(d + x, Mix16x16(Load16x16(d + x), _mm256_sub_epi16(k256, w), Load16x16(s + x), w, is565));
    }
    return x;
}

QM_WIDE_FN int Const16Wide(uint16_t* d, const uint16_t* a, const uint16_t* b, int pixels, uint32_t wa, uint32_t wb,
                           bool is565) {
    const __m256i va = _mm256_set1_epi16(static_cast<short>(wa)), vb = _mm256_set1_epi16(static_cast<short>(wb));
    int x = 0;
    for (; x + 16 <= pixels; x += 16) Store16x16(d + x, Mix16x16(Load16x16(a + x), va, Load16x16(b + x), vb, is565));
    return x;
}

QM_WIDE_FN int Mask16Wide(uint16_t* d, const uint16_t* s1, const uint16_t* s2, const uint8_t* m, int pixels,
                          bool is565) {
    const __m256i k256 = _mm256_set1_epi16(256);
    int x = 0;
    for (; x + 16 <= pixels; x += 16) {
        __m256i w = Weights16(m + x);
        Store16x16(d + x, Mix16x16(Load16x16(s1 + x), _mm256_sub_epi16(k256, w), Load16x16(s2 + x), w, is565));
    }
    return x;
}
#endif

}  // namespace

void AlphaTable(uint8_t* d, const uint8_t* s, const uint8_t* a, int pixels, int bpp) {
    for (int x = 0; x < pixels; ++x) {
        uint8_t al = a[x];
        for (int k = 0; k < bpp; ++k) d[x * bpp + k] = TableBlend(d[x * bpp + k], s[x * bpp + k], al);
    }
}

void AlphaGroup(uint8_t* d, const uint8_t* s, const uint8_t* a, int pixels, int bpp) {
    int x = 0;
#if QM_SSE2
    if (bpp == 4) {
        // Eight pixels (four groups of two) per step; x stays a multiple of
        // 4 pixels, so groups stay aligned to the row.
#if QM_WIDE
        if (g_bWideVectors) x = AlphaGroupWide(d, s, a, pixels);
#endif
        for (; x + 8 <= pixels; x += 8) {
            uint64_t a8;
            std::memcpy(&a8, a + x, 8);
            if (a8 == 0) continue;
            uint8_t* dp = d + x * 4;
            const uint8_t* sp = s + x * 4;
            __m128i s0 = Load16(sp), s1 = Load16(sp + 16);
            if (a8 == ~uint64_t{0}) {
                Store16(dp, s0);
                Store16(dp + 16, s1);
                continue;
            }
            __m128i w0, w1;
            PixelWeights(a + x, w0, w1);
            __m128i d0 = Load16(dp), d1 = Load16(dp + 16);
            __m128i r0 = MixPixelLanes(s0, d0, w0), r1 = MixPixelLanes(s1, d1, w1);
            if (HasUniformGroup(a8)) {
                r0 = KeepOrCopyGroups(w0, s0, d0, r0);
                r1 = KeepOrCopyGroups(w1, s1, d1, r1);
            }
            Store16(dp, r0);
            Store16(dp + 16, r1);
        }
        if (x + 4 <= pixels) {
            uint8_t* dp = d + x * 4;
            __m128i sv = Load16(s + x * 4), dv = Load16(dp);
            __m128i w = PixelWeights4(a + x);
            Store16(dp, KeepOrCopyGroups(w, sv, dv, MixPixelLanes(sv, dv, w)));
            x += 4;
        }
    }
#endif
    // The rest of the row with the alpha spread to one byte per colour byte;
    // x is a multiple of 4 pixels here, so groups stay aligned to the row.
    int rest = pixels - x;
    if (rest <= 0) return;
    uint8_t spread[8 * 3 + 8];
    uint8_t* dd = d + x * bpp;
    const uint8_t* ss = s + x * bpp;
    const uint8_t* aa = a + x;
    // Process in chunks of 8 pixels (a whole number of groups for 3 and 4
    // bytes per pixel) so the spread buffer stays small.
    while (rest > 0) {
        int n = std::min(rest, 8);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < bpp; ++k) spread[i * bpp + k] = aa[i];
        AlphaGroupBytes(dd, ss, spread, n * bpp);
        dd += n * bpp;
        ss += n * bpp;
        aa += n;
        rest -= n;
    }
}

void Alpha16(uint16_t* d, const uint16_t* s, const uint8_t* a, int pixels, bool is565) {
    const Fields& m = is565 ? kMask565 : kMask555;
    int x = 0;
#if QM_SSE2
#if QM_WIDE
    if (g_bWideVectors) x = Alpha16Wide(d, s, a, pixels, is565);
#endif
    const __m128i k256 = _mm_set1_epi16(256);
    for (; x + 8 <= pixels; x += 8) {
        uint64_t a8;
        std::memcpy(&a8, a + x, 8);
        if (a8 == 0) continue;
        __m128i w = Weights8(a + x);
        Store8(d + x, Mix16x8(Load8(d + x), _mm_sub_epi16(k256, w), Load8(s + x), w, is565));
    }
#endif
    for (; x < pixels; ++x) {
        uint32_t al = a[x] ? a[x] + 1u : 0u;
        d[x] = Mix16(d[x], 256 - al, s[x], al, m);
    }
}

void AlphaDib(uint8_t* d, const uint8_t* s, const uint8_t* a, int pixels) {
    for (int x = 0; x < pixels; ++x) {
        uint32_t al = a[x];
        for (int k = 0; k < 3; ++k) {
            uint8_t& dv = d[x * 3 + k];
            dv = static_cast<uint8_t>((s[x * 3 + k] * al + dv * (255 - al) + 255) >> 8);
        }
    }
}

void ConstTable(uint8_t* d, const uint8_t* a, const uint8_t* b, int bytes, uint8_t alpha) {
    const uint8_t* inv = g_InvTable + alpha;
    const uint8_t* mul = g_MulTable + alpha;
    for (int i = 0; i < bytes; ++i) d[i] = static_cast<uint8_t>(inv[a[i] * 256] + mul[b[i] * 256]);
}

void ConstGroup(uint8_t* d, const uint8_t* a, const uint8_t* b, int bytes, uint8_t alpha) {
    int groups = bytes / 8;
    int i = 0;
#if QM_SSE2
    {
#if QM_WIDE
        if (g_bWideVectors) i = ConstGroupWide(d, a, b, groups * 8, alpha);
#endif
        const __m128i w = _mm_set1_epi16(alpha);
        for (; i + 16 <= groups * 8; i += 16) Store16(d + i, MixPixelLanes(Load16(b + i), Load16(a + i), w));
    }
#endif
    for (; i < groups * 8; ++i) d[i] = static_cast<uint8_t>(std::min(255, (a[i] * (255 - alpha) + b[i] * alpha) >> 8));
    ConstTable(d + i, a + i, b + i, bytes - i, alpha);
}

namespace {
// Each field (a*wa + b*wb) >> 8 with constant weights.
void Const16Weights(uint16_t* d, const uint16_t* a, const uint16_t* b, int pixels, uint32_t wa, uint32_t wb,
                    bool is565) {
    const Fields& m = is565 ? kMask565 : kMask555;
    int x = 0;
#if QM_SSE2
#if QM_WIDE
    if (g_bWideVectors) x = Const16Wide(d, a, b, pixels, wa, wb, is565);
#endif
    const __m128i va = _mm_set1_epi16(static_cast<short>(wa)), vb = _mm_set1_epi16(static_cast<short>(wb));
    for (; x + 8 <= pixels; x += 8) Store8(d + x, Mix16x8(Load8(a + x), va, Load8(b + x), vb, is565));
#endif
    for (; x < pixels; ++x) d[x] = Mix16(a[x], wa, b[x], wb, m);
}
}  // namespace

void Const16Plain(uint16_t* d, const uint16_t* a, const uint16_t* b, int pixels, uint8_t alpha, bool is565) {
    Const16Weights(d, a, b, pixels, 255u - alpha, is565 ? alpha + 1u : alpha, is565);
}

void Const16Group(uint16_t* d, const uint16_t* a, const uint16_t* b, int pixels, uint8_t alpha, bool is565) {
    int groups = pixels / 4 * 4;
    Const16Weights(d, a, b, groups, 256u - alpha, alpha, is565);
    Const16Plain(d + groups, a + groups, b + groups, pixels - groups, alpha, is565);
}

void MaskTable(uint8_t* d, const uint8_t* s1, const uint8_t* s2, const uint8_t* m, int pixels, int bpp) {
    for (int x = 0; x < pixels; ++x)
        for (int k = 0; k < bpp; ++k) d[x * bpp + k] = TableBlend(s1[x * bpp + k], s2[x * bpp + k], m[x]);
}

void MaskGroup(uint8_t* d, const uint8_t* s1, const uint8_t* s2, const uint8_t* m, int pixels, int bpp) {
    int bytes = pixels * bpp;
    int groups = bytes / 8 * 8;
    int i = 0;
#if QM_SSE2
    if (bpp == 4) {
#if QM_WIDE
        if (g_bWideVectors) i = MaskGroupWide(d, s1, s2, m, groups / 4) * 4;
#endif
        for (; i + 32 <= groups; i += 32) {
            __m128i w0, w1;
            PixelWeights(m + i / 4, w0, w1);
            Store16(d + i, MixPixelLanes(Load16(s2 + i), Load16(s1 + i), w0));
            Store16(d + i + 16, MixPixelLanes(Load16(s2 + i + 16), Load16(s1 + i + 16), w1));
        }
        if (i + 16 <= groups) {
            Store16(d + i, MixPixelLanes(Load16(s2 + i), Load16(s1 + i), PixelWeights4(m + i / 4)));
            i += 16;
        }
    }
#endif
    for (; i < groups; ++i) {
        uint8_t mm = m[i / bpp];
        d[i] = MixGroupByte(s2[i], s1[i], mm);
    }
    for (; i < bytes; ++i) d[i] = TableBlend(s1[i], s2[i], m[i / bpp]);
}

void Mask16(uint16_t* d, const uint16_t* s1, const uint16_t* s2, const uint8_t* m, int pixels, bool is565) {
    const Fields& f = is565 ? kMask565 : kMask555;
    int x = 0;
#if QM_SSE2
#if QM_WIDE
    if (g_bWideVectors) x = Mask16Wide(d, s1, s2, m, pixels, is565);
#endif
    const __m128i k256 = _mm_set1_epi16(256);
    for (; x + 8 <= pixels; x += 8) {
        __m128i w = Weights8(m + x);
        Store8(d + x, Mix16x8(Load8(s1 + x), _mm_sub_epi16(k256, w), Load8(s2 + x), w, is565));
    }
#endif
    for (; x < pixels; ++x) {
        uint32_t mm = m[x] ? m[x] + 1u : 0u;
        d[x] = Mix16(s1[x], 256 - mm, s2[x], mm, f);
    }
}

void FillTable(uint8_t* d, int pixels, int bpp, uint8_t alpha, uint8_t r, uint8_t g, uint8_t b) {
    for (int x = 0; x < pixels; ++x) {
        uint8_t* p = d + x * bpp;
        p[0] = TableBlend(p[0], b, alpha);
        p[1] = TableBlend(p[1], g, alpha);
        p[2] = TableBlend(p[2], r, alpha);
    }
}

void Fill16(uint16_t* d, int pixels, uint8_t alpha, uint8_t r, uint8_t g, uint8_t b, bool is565) {
    const Fields& m = is565 ? kMask565 : kMask555;
    uint32_t c = is565 ? ((r & 0xF8u) << 8) | ((g & 0xFCu) << 3) | (b >> 3u)
                       : ((r & 0xF8u) << 7) | ((g & 0xF8u) << 2) | (b >> 3u);
    for (int x = 0; x < pixels; ++x) d[x] = Mix16(d[x], 256u - alpha, c, alpha, m);
}

void KeyCopy(uint8_t* d, const uint8_t* s, int pixels, int bpp, bool is565) {
    int x = 0;
    switch (bpp) {
        case 4:
#if QM_SSE2
        {
            const __m128i low = _mm_set1_epi32(0x00FFFFFF), key = _mm_set1_epi32(0x0000FF00);
            for (; x + 4 <= pixels; x += 4) {
                __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
                __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x * 4));
                __m128i hit = _mm_cmpeq_epi32(_mm_and_si128(sv, low), key);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), Select(hit, dv, sv));
            }
        }
#endif
            for (; x < pixels; ++x) {
                uint32_t v;
                std::memcpy(&v, s + x * 4, 4);
                if ((v & 0xFFFFFF) != 0x00FF00) std::memcpy(d + x * 4, &v, 4);
            }
            return;
        case 3:
            for (; x < pixels; ++x) {
                const uint8_t* p = s + x * 3;
                if (!(p[0] == 0 && p[1] == 255 && p[2] == 0)) std::memcpy(d + x * 3, p, 3);
            }
            return;
        case 2: {
            uint16_t key = is565 ? 0x07E0 : 0x03E0;
#if QM_SSE2
            const __m128i kv = _mm_set1_epi16(static_cast<short>(key));
            for (; x + 8 <= pixels; x += 8) {
                __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 2));
                __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x * 2));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 2), Select(_mm_cmpeq_epi16(sv, kv), dv, sv));
            }
#endif
            for (; x < pixels; ++x) {
                uint16_t v;
                std::memcpy(&v, s + x * 2, 2);
                if (v != key) std::memcpy(d + x * 2, &v, 2);
            }
            return;
        }
        default: return;
    }
}

}  // namespace blend_rows
