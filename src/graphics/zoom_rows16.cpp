#include "graphics/zoom_rows16.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/blend_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define QM_ZOOM16_SSE2 1
// The 32-byte steps are compiled under GCC's target pragma.
#if defined(__GNUC__) && !defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define QM_ZOOM16_WIDE 1
#endif
#endif

#if defined(__GNUC__)
#define QM_ZOOM16_INLINE inline __attribute__((always_inline))
#else
#define QM_ZOOM16_INLINE inline
#endif

namespace zoom_rows16 {

#if QM_ZOOM16_SSE2
namespace {

// The columns of one call, in the slot order of the vector width chosen:
// the order in which a step's pairs are loaded so that packing its 32-bit
// sums gives the columns in order.
struct Columns16 {
    std::vector<int32_t> px;
    std::vector<uint32_t> weight;  // (255 − fx) | fx << 16
    // 32-byte steps only: per group whether its quarters' pixels may be
    // picked out of one load each, and the byte picks.
    std::vector<uint8_t> pick;
    std::vector<int32_t> pickPix, pickAlpha;
};

// One filtered source row kept for the destination rows that need it: its
// planes and the source rows they come from.
struct FilteredRow16 {
    int source = -1;
    const uint8_t* row = nullptr;
    const uint8_t* alphaRow = nullptr;
    std::vector<uint16_t> planes;
};

namespace narrow {

struct V {
    using T = __m128i;
    static constexpr int kLanes = 8;
    static T Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void Store(void* p, T v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    static T Zero() { return _mm_setzero_si128(); }
    static T Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static T Set32(int v) { return _mm_set1_epi32(v); }
    static T Add16(T a, T b) { return _mm_add_epi16(a, b); }
    static T Sub16(T a, T b) { return _mm_sub_epi16(a, b); }
    static T Mul16(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T Srl16(T a, int n) { return _mm_srli_epi16(a, n); }
    static T Add32(T a, T b) { return _mm_add_epi32(a, b); }
    static T Srl32(T a, int n) { return _mm_srli_epi32(a, n); }
    static T Sra32(T a, int n) { return _mm_srai_epi32(a, n); }
    static T And(T a, T b) { return _mm_and_si128(a, b); }
    static T AndNot(T mask, T a) { return _mm_andnot_si128(mask, a); }
    static T Or(T a, T b) { return _mm_or_si128(a, b); }
    static T Xor(T a, T b) { return _mm_xor_si128(a, b); }
    static T Lo16(T a, T b) { return _mm_unpacklo_epi16(a, b); }
    static T Hi16(T a, T b) { return _mm_unpackhi_epi16(a, b); }
    static T Madd(T a, T b) { return _mm_madd_epi16(a, b); }
    static T Packs32(T a, T b) { return _mm_packs_epi32(a, b); }
    static T Eq16(T a, T b) { return _mm_cmpeq_epi16(a, b); }
    static bool AllSet(T m) { return _mm_movemask_epi8(m) == 0xFFFF; }
    static T Select(T mask, T yes, T no) { return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no)); }
    // ⌊x·w/255⌋ for x, w ≤ 255.
    static T Mul255(T x, T w) {
        return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(x, w), _mm_set1_epi16(static_cast<short>(0x8081))), 7);
    }
    // The alpha plane's bytes plus a (≤ 255 per lane), saturating.
    static void AddAlpha(uint8_t* outA, T a) {
        const __m128i cur = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(outA));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(outA), _mm_adds_epu8(cur, _mm_packus_epi16(a, a)));
    }
    // No byte shuffle in SSE2: every group is gathered.
    static bool PickGroup(void*, const uint8_t*, const uint8_t*, const Columns16&, int) { return false; }
    static int Slot(int s) { return s; }
};

#include "graphics/zoom_rows16_steps.inc"

}  // namespace narrow

#if QM_ZOOM16_WIDE
#pragma GCC push_options
#pragma GCC target("avx2")
namespace wide {

struct V {
    using T = __m256i;
    static constexpr int kLanes = 16;
    static T Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void Store(void* p, T v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static T Zero() { return _mm256_setzero_si256(); }
    static T Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static T Set32(int v) { return _mm256_set1_epi32(v); }
    static T Add16(T a, T b) { return _mm256_add_epi16(a, b); }
    static T Sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T Mul16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    static T Srl16(T a, int n) { return _mm256_srli_epi16(a, n); }
    static T Add32(T a, T b) { return _mm256_add_epi32(a, b); }
    static T Srl32(T a, int n) { return _mm256_srli_epi32(a, n); }
    static T Sra32(T a, int n) { return _mm256_srai_epi32(a, n); }
    static T And(T a, T b) { return _mm256_and_si256(a, b); }
    static T AndNot(T mask, T a) { return _mm256_andnot_si256(mask, a); }
    static T Or(T a, T b) { return _mm256_or_si256(a, b); }
    static T Xor(T a, T b) { return _mm256_xor_si256(a, b); }
    static T Lo16(T a, T b) { return _mm256_unpacklo_epi16(a, b); }
    static T Hi16(T a, T b) { return _mm256_unpackhi_epi16(a, b); }
    static T Madd(T a, T b) { return _mm256_madd_epi16(a, b); }
    static T Packs32(T a, T b) { return _mm256_packs_epi32(a, b); }
    static T Eq16(T a, T b) { return _mm256_cmpeq_epi16(a, b); }
    static bool AllSet(T m) { return _mm256_movemask_epi8(m) == -1; }
    static T Select(T mask, T yes, T no) { return _mm256_blendv_epi8(no, yes, mask); }
    static T Mul255(T x, T w) {
        return _mm256_srli_epi16(
            _mm256_mulhi_epu16(_mm256_mullo_epi16(x, w), _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
    }
    static void AddAlpha(uint8_t* outA, T a) {
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, _mm256_setzero_si256()), 0x08);
        const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(outA));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outA), _mm_adds_epu8(cur, _mm256_castsi256_si128(bytes)));
    }
    // Slots 0-7 fill the first vector of pairs and 8-15 the second; packing
    // the two takes 16-byte halves alike, so the first holds columns 0-3 and
    // 8-11, the second 4-7 and 12-15.
    static int Slot(int s) {
        const int quarter = s / 4;
        return (quarter == 1 ? 2 : quarter == 2 ? 1 : quarter) * 4 + s % 4;
    }
    static inline bool PickGroup(void* group, const uint8_t* row, const uint8_t* alphaRow, const Columns16& cols, int c);
};

#include "graphics/zoom_rows16_steps.inc"

// Each quarter's four pixel pairs lie within the 16 bytes from its first
// pixel, and its alpha pairs within the 8 from its first alpha.
QM_ZOOM16_INLINE bool V::PickGroup(void* group, const uint8_t* row, const uint8_t* alphaRow, const Columns16& cols, int c) {
    if (!cols.pick[c / kLanes]) return false;
    GroupInput* in = static_cast<GroupInput*>(group);
    const int32_t* px = cols.px.data() + c;
    // The two halves written out, not looped over, so that they stay in registers.
    auto half = [&](int h, __m256i* pixOut, __m256i* alphaOut, __m256i* weightOut) {
        const int32_t first = px[h * 8], second = px[h * 8 + 4];
        const __m256i pix = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + first * 2))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + second * 2)), 1);
        const __m256i alpha = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alphaRow + first))),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alphaRow + second)), 1);
        *pixOut = _mm256_shuffle_epi8(pix, Load(cols.pickPix.data() + c + h * 8));
        *alphaOut = _mm256_shuffle_epi8(alpha, Load(cols.pickAlpha.data() + c + h * 8));
        *weightOut = Load(cols.weight.data() + c + h * 8);
    };
    half(0, &in->pix[0], &in->alpha[0], &in->weight[0]);
    half(1, &in->pix[1], &in->alpha[1], &in->weight[1]);
    return true;
}

}  // namespace wide
#pragma GCC pop_options
#endif

}  // namespace
#endif

bool Serves(const EffectPixels& dst, const EffectPixels& src) {
#if QM_ZOOM16_SSE2
    // As the 24- and 32-bit rows: a source of a few pixels, or one whose
    // 16.16 positions would wrap, is left to the per-pixel loop.
    return (dst.format == 565 || dst.format == 555) && src.width >= 4 && src.width < 32768 && src.height < 32768;
#else
    (void)dst;
    (void)src;
    return false;
#endif
}

void ZoomAlpha(EffectPixels& dst, const EffectPixels& src, const zoom_rows::ZoomArea& area) {
#if QM_ZOOM16_SSE2
    const bool k565 = dst.format == 565;
#if QM_ZOOM16_WIDE
    const bool wideSteps = blend_rows::g_bWideVectors;
#else
    const bool wideSteps = false;
#endif
    const int lanes = wideSteps ? 16 : 8;
    auto slot = [&](int s) {
#if QM_ZOOM16_WIDE
        if (wideSteps) return wide::V::Slot(s);
#endif
        return narrow::V::Slot(s);
    };
    const int n = area.w;
    // The columns run on to a whole number of steps, repeating the last.
    const int padded = (n + 15) & ~15;
    thread_local Columns16 cols;
    thread_local FilteredRow16 rows[2];
    thread_local std::vector<int32_t> px;
    thread_local std::vector<uint32_t> weight;
    px.resize(padded);
    weight.resize(padded);
    uint32_t U = static_cast<uint32_t>(area.ox) * area.stepX;
    for (int c = 0; c < n; ++c, U += area.stepX) {
        const uint32_t fx = (U >> 8) & 255;
        px[c] = static_cast<int32_t>(U >> 16);
        weight[c] = (255 - fx) | fx << 16;
    }
    for (int c = n; c < padded; ++c) {
        px[c] = px[n - 1];
        weight[c] = weight[n - 1];
    }
    cols.px.resize(padded);
    cols.weight.resize(padded);
    cols.pickPix.resize(padded);
    cols.pickAlpha.resize(padded);
    cols.pick.assign(padded / lanes, 0);
    for (int g = 0; g < padded; g += lanes)
        for (int s = 0; s < lanes; ++s) {
            cols.px[g + s] = px[g + slot(s)];
            cols.weight[g + s] = weight[g + slot(s)];
        }
    if (wideSteps) {
        // A row and the one below it (or a spare row) may be read from its start.
        auto readable = [&](int64_t p) { return p * 2 + 16 <= 2 * int64_t{src.pitch} && p + 8 <= 2 * int64_t{src.width}; };
        for (int g = 0; g < padded; g += lanes) {
            bool near = true;
            for (int q = 0; q < 4; ++q) {
                const int32_t* p = cols.px.data() + g + q * 4;
                near = near && readable(p[0]);
                for (int j = 0; j < 4; ++j) {
                    const uint32_t r = static_cast<uint32_t>(p[j] - p[0]);
                    near = near && p[j] >= p[0] && r <= 6;
                    cols.pickPix[g + q * 4 + j] =
                        static_cast<int32_t>((r * 2 + 3) << 24 | (r * 2 + 2) << 16 | (r * 2 + 1) << 8 | r * 2);
                    cols.pickAlpha[g + q * 4 + j] = static_cast<int32_t>(0x80000000u | (r + 1) << 16 | 0x8000u | r);
                }
            }
            cols.pick[g / lanes] = near;
        }
    }
    // Room for a step beyond the last column; the planes draw nothing there.
    const int reach = padded + 16;
    const size_t stride = static_cast<size_t>(reach);
    for (FilteredRow16& r : rows) {
        r.source = -1;
        r.planes.assign(stride * 5, 0);
    }
    auto filtered = [&](int r, const FilteredRow16* keep) -> FilteredRow16& {
        for (FilteredRow16& f : rows)
            if (f.source == r) return f;
        // Not the row kept, nor the row below, which the next call may ask for.
        FilteredRow16& f = &rows[0] == keep || (!keep && rows[0].source == r + 1) ? rows[1] : rows[0];
        f.source = r;
        f.row = src.bits + static_cast<ptrdiff_t>(r) * src.pitch;
        f.alphaRow = src.alpha + static_cast<ptrdiff_t>(r) * src.width;
        uint16_t* planes = f.planes.data();
#if QM_ZOOM16_WIDE
        if (wideSteps) {
            if (k565)
                wide::FilterRowSteps<true>(f, stride, cols, padded);
            else
                wide::FilterRowSteps<false>(f, stride, cols, padded);
        } else
#endif
        if (k565) {
            narrow::FilterRowSteps<true>(f, stride, cols, padded);
        } else {
            narrow::FilterRowSteps<false>(f, stride, cols, padded);
        }
        std::fill(planes + 4 * stride + n, planes + 5 * stride, uint16_t{0});
        return f;
    };
    const int blendWidth = std::max(n, std::min(reach, dst.width - area.x));
    uint32_t V = static_cast<uint32_t>(area.oy) * area.stepY;
    for (int row = 0; row < area.h; ++row, V += area.stepY) {
        const int py = static_cast<int>(V >> 16);
        const int fy = static_cast<int>((V >> 8) & 255);
        const FilteredRow16& top = filtered(py, nullptr);
        // A weight of 0 takes nothing from the row below, but in 565 whether
        // a pixel is drawn still depends on it.
        const FilteredRow16& bottom = fy != 0 || k565 ? filtered(py + 1, &top) : top;
        const ptrdiff_t Y = area.y + row;
        uint16_t* out = reinterpret_cast<uint16_t*>(dst.bits + Y * dst.pitch) + area.x;
        uint8_t* outA = dst.alpha ? dst.alpha + Y * dst.width + area.x : nullptr;
#if QM_ZOOM16_WIDE
        if (wideSteps) {
            if (k565)
                wide::BlendRowSteps<true>(out, outA, top, bottom, stride, fy, n, blendWidth);
            else
                wide::BlendRowSteps<false>(out, outA, top, bottom, stride, fy, n, blendWidth);
            continue;
        }
#endif
        if (k565)
            narrow::BlendRowSteps<true>(out, outA, top, bottom, stride, fy, n, blendWidth);
        else
            narrow::BlendRowSteps<false>(out, outA, top, bottom, stride, fy, n, blendWidth);
    }
#else
    (void)dst;
    (void)src;
    (void)area;
#endif
}

}  // namespace zoom_rows16
