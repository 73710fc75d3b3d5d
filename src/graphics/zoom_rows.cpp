#include "graphics/zoom_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/blend_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define QM_ZOOM_SSE2 1
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define QM_ZOOM_WIDE 1
#define QM_ZOOM_WIDE_FN __attribute__((target("avx2")))
#endif
#endif

namespace zoom_rows {

namespace {

// The columns' source pixel, its byte offset and the horizontal weight,
// the same for every row.
struct Columns {
    std::vector<int32_t> px, offset;
    std::vector<uint32_t> fx4;  // fx in each of the four bytes
    // Per group of eight columns, how their pixels may be picked out of
    // loads near them (kGather: one load per pixel).
    std::vector<uint8_t> window;
    // For 3-byte groups picked per half: the byte picks of each column's
    // first pixel, second pixel and two alphas out of 16 bytes from its
    // half's first pixel.
    std::vector<int32_t> pickFirst, pickSecond, pickAlpha;
};

constexpr uint8_t kGather = 0, kWindow4 = 1, kWindow3 = 2;

// ---- one pixel or column at a time: the tables themselves ----

void FilterColumnsPlain(uint8_t* h, uint32_t* z, const uint8_t* row, const uint8_t* alphaRow, const Columns& cols,
                        int from, int n, int bpp) {
    if (from >= n) return;
    const BYTE* mul = EffectMulRow(0);
    for (int c = from; c < n; ++c) {
        const uint8_t* p = row + cols.offset[c];
        const uint8_t* a = alphaRow + cols.px[c];
        const int fx = static_cast<int>(cols.fx4[c] & 255);
        for (int ch = 0; ch < 3; ++ch)
            h[c * 4 + ch] = static_cast<uint8_t>(mul[p[ch] * 256 + (255 - fx)] + mul[p[ch + bpp] * 256 + fx]);
        h[c * 4 + 3] = static_cast<uint8_t>(mul[a[0] * 256 + (255 - fx)] + mul[a[1] * 256 + fx]);
        z[c] = a[0];
    }
}

void BlendPixelsPlain(uint8_t* out, uint8_t* outA, const uint8_t* top, const uint8_t* bottom, int fy,
                      const uint32_t* first, int from, int n, int bpp) {
    if (from >= n) return;
    const BYTE* mul = EffectMulRow(0);
    const BYTE* inv = EffectInvRow(0);
    for (int c = from; c < n; ++c) {
        if (first[c] == 0) continue;
        const uint8_t* t = top + c * 4;
        const uint8_t* b = bottom + c * 4;
        const int A = mul[t[3] * 256 + (255 - fy)] + mul[b[3] * 256 + fy];
        uint8_t* o = out + c * bpp;
        for (int ch = 0; ch < 3; ++ch) {
            const int cc = mul[t[ch] * 256 + (255 - fy)] + mul[b[ch] * 256 + fy];
            o[ch] = static_cast<uint8_t>(inv[o[ch] * 256 + A] + mul[cc * 256 + A]);
        }
        if (outA) outA[c] = static_cast<uint8_t>(std::min(outA[c] + A, 255));
    }
}

#if QM_ZOOM_SSE2
// ⌊x·w/255⌋ on eight 16-bit lanes with x, w ≤ 255: the product fits its
// lane, and ⌊p/255⌋ = ⌊p·0x8081 / 2^23⌋ for every such product.
inline __m128i Mul255(__m128i x, __m128i w) {
    return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(x, w), _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// With a weight known for a whole row, one multiply does: for x ≤ 255 and
// 1 ≤ w ≤ 254, ⌊x·w/255⌋ = ⌊x·(257w + 1)/65536⌋, 257w + 1 being
// ⌈65536w/255⌉. The row's weights are 255 − fy and fy, both in that range
// unless fy is 0 (the row below is not read) or 255.
inline uint16_t Reciprocal(int w) { return static_cast<uint16_t>(257 * w + 1); }

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// A column's two source pixels with their alpha in the fourth byte of each:
// the first in bytes 0-3, the second in bytes 4-7.
inline uint64_t ColumnPair(const uint8_t* p, const uint8_t* a, int bpp) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if (bpp == 3) v = (v & 0xFFFFFFu) | ((v << 8) & 0x00FFFFFF00000000u);
    v &= 0x00FFFFFF00FFFFFFu;
    return v | (uint64_t{a[0]} << 24) | (uint64_t{a[1]} << 56);
}

// Two columns at a time.
int FilterColumnsSse2(uint8_t* h, uint32_t* z, const uint8_t* row, const uint8_t* alphaRow, const Columns& cols,
                      int n, int bpp) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i flip = _mm_set_epi16(0, 0, 0, 0, 255, 255, 255, 255);
    int c = 0;
    for (; c + 2 <= n; c += 2) {
        const uint8_t* a0 = alphaRow + cols.px[c];
        const uint8_t* a1 = alphaRow + cols.px[c + 1];
        const uint64_t q0 = ColumnPair(row + cols.offset[c], a0, bpp);
        const uint64_t q1 = ColumnPair(row + cols.offset[c + 1], a1, bpp);
        z[c] = a0[0];
        z[c + 1] = a1[0];
        const uint32_t f0 = cols.fx4[c] & 255, f1 = cols.fx4[c + 1] & 255;
        __m128i x = _mm_set_epi64x(static_cast<int64_t>(q1), static_cast<int64_t>(q0));
        if ((f0 | f1) == 0) {
            // Whole columns: the sample is the first pixel.
            x = _mm_shuffle_epi32(x, _MM_SHUFFLE(3, 1, 2, 0));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(h + c * 4), x);
            continue;
        }
        __m128i lo = Mul255(_mm_unpacklo_epi8(x, zero), _mm_xor_si128(_mm_set1_epi16(static_cast<short>(f0)), flip));
        __m128i hi = Mul255(_mm_unpackhi_epi8(x, zero), _mm_xor_si128(_mm_set1_epi16(static_cast<short>(f1)), flip));
        lo = _mm_add_epi16(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(1, 0, 3, 2)));
        hi = _mm_add_epi16(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(1, 0, 3, 2)));
        const __m128i both = _mm_unpacklo_epi64(lo, hi);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(h + c * 4), _mm_packus_epi16(both, both));
    }
    return c;
}

// Four 24-bit pixels (the first 12 of 16 bytes) as 32-bit lanes with a 0
// fourth byte, and back, keeping bytes 12-15 of the original.
inline __m128i Expand888(__m128i v) {
    const __m128i m = _mm_set_epi32(0, 0, 0, 0xFFFFFF);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(v, m), _mm_and_si128(_mm_slli_si128(v, 1), _mm_slli_si128(m, 4))),
                        _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), _mm_slli_si128(m, 8)),
                                     _mm_and_si128(_mm_slli_si128(v, 3), _mm_slli_si128(m, 12))));
}
inline __m128i Pack888(__m128i r, __m128i original) {
    const __m128i m = _mm_set_epi32(0, 0, 0, 0xFFFFFF);
    __m128i v = _mm_or_si128(_mm_and_si128(r, m), _mm_srli_si128(_mm_and_si128(r, _mm_slli_si128(m, 4)), 1));
    v = _mm_or_si128(v, _mm_srli_si128(_mm_and_si128(r, _mm_slli_si128(m, 8)), 2));
    v = _mm_or_si128(v, _mm_srli_si128(_mm_and_si128(r, _mm_slli_si128(m, 12)), 3));
    return _mm_or_si128(v, _mm_and_si128(original, _mm_set_epi32(-1, 0, 0, 0)));
}

// Four pixels at a time; returns how many were done.
int BlendPixelsSse2(uint8_t* out, uint8_t* outA, const uint8_t* top, const uint8_t* bottom, int fy,
                    const uint32_t* first, int n, int bpp) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wTop = _mm_set1_epi16(static_cast<short>(255 - fy)), wBottom = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i rTop = _mm_set1_epi16(static_cast<short>(Reciprocal(255 - fy)));
    const __m128i rBottom = _mm_set1_epi16(static_cast<short>(Reciprocal(fy)));
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i all255 = _mm_set1_epi32(255);
    int c = 0;
    for (; c + 4 <= n && (bpp == 4 || (c + 4) * 3 + 4 <= n * 3); c += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c * 4));
        __m128i cc = t, ccLo = _mm_unpacklo_epi8(t, zero), ccHi = _mm_unpackhi_epi8(t, zero);
        if (fy != 0) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + c * 4));
            const __m128i bLo = _mm_unpacklo_epi8(b, zero), bHi = _mm_unpackhi_epi8(b, zero);
            if (fy != 255) {
                ccLo = _mm_add_epi16(_mm_mulhi_epu16(ccLo, rTop), _mm_mulhi_epu16(bLo, rBottom));
                ccHi = _mm_add_epi16(_mm_mulhi_epu16(ccHi, rTop), _mm_mulhi_epu16(bHi, rBottom));
            } else {
                ccLo = _mm_add_epi16(Mul255(ccLo, wTop), Mul255(bLo, wBottom));
                ccHi = _mm_add_epi16(Mul255(ccHi, wTop), Mul255(bHi, wBottom));
            }
            cc = _mm_packus_epi16(ccLo, ccHi);
        }
        const __m128i skip = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + c)), zero);
        const __m128i a32 = _mm_andnot_si128(skip, _mm_srli_epi32(cc, 24));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a32, zero)) == 0xFFFF) continue;  // nothing changes
        uint8_t* o = out + c * bpp;
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o));
        const __m128i d = bpp == 4 ? raw : Expand888(raw);
        __m128i mixed;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a32, all255)) == 0xFFFF) {
            mixed = cc;  // d - d + cc
        } else {
            const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ccLo, 0xFF), 0xFF);
            const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ccHi, 0xFF), 0xFF);
            const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
            const __m128i rLo = _mm_add_epi16(_mm_sub_epi16(dLo, Mul255(dLo, aLo)), Mul255(ccLo, aLo));
            const __m128i rHi = _mm_add_epi16(_mm_sub_epi16(dHi, Mul255(dHi, aHi)), Mul255(ccHi, aHi));
            mixed = _mm_packus_epi16(rLo, rHi);
        }
        const __m128i result = Select(_mm_or_si128(skip, fourth), d, mixed);
        if (bpp == 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), result);
        } else {
            // Only the step's own 12 bytes: a store running into the next
            // step's pixels would stall that step's load.
            const __m128i packed = Pack888(result, raw);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), packed);
            const uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8)));
            std::memcpy(o + 8, &last, 4);
        }
        if (outA) {
            __m128i a8 = _mm_packs_epi32(a32, a32);
            a8 = _mm_packus_epi16(a8, a8);
            uint32_t cur;
            std::memcpy(&cur, outA + c, 4);
            const uint32_t sum =
                static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(a8, _mm_cvtsi32_si128(static_cast<int>(cur)))));
            std::memcpy(outA + c, &sum, 4);
        }
    }
    return c;
}
#endif

#if QM_ZOOM_WIDE
QM_ZOOM_WIDE_FN inline __m256i Mul255x16(__m256i x, __m256i w) {
    return _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_mullo_epi16(x, w), _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Four bytes at each of eight offsets: scalar loads put together, which
// beat the gather instruction on the processors measured.
QM_ZOOM_WIDE_FN inline __m256i Gather8(const uint8_t* base, const int32_t* offset) {
    uint32_t v[8];
    for (int i = 0; i < 8; ++i) std::memcpy(&v[i], base + offset[i], 4);
    const __m128i lo = _mm_setr_epi32(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                                      static_cast<int>(v[3]));
    const __m128i hi = _mm_setr_epi32(static_cast<int>(v[4]), static_cast<int>(v[5]), static_cast<int>(v[6]),
                                      static_cast<int>(v[7]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Eight columns at a time.
QM_ZOOM_WIDE_FN int FilterColumnsWide(uint8_t* h, uint32_t* z, const uint8_t* row, const uint8_t* alphaRow,
                                      const Columns& cols, int n, int bpp) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i low = _mm256_set1_epi16(0x00FF);
    // Local copies: the stores through h and z could alias the vectors' own
    // pointers, which would be read again at every step.
    const int32_t* const px = cols.px.data();
    const int32_t* const offsets = cols.offset.data();
    const uint32_t* const fx4 = cols.fx4.data();
    const uint8_t* const windows = cols.window.data();
    int c = 0;
    for (; c + 8 <= n; c += 8) {
        const int32_t* offset = offsets + c;
        const int32_t p0 = px[c];
        const int window = windows[c / 8];
        const __m256i seven = _mm256_set1_epi32(7);
        __m256i a, L, R, idx, v0, v1;
        if (window == kWindow3) {
            // Each half's four pixels lie within 16 bytes of its first.
            const int32_t p4 = px[c + 4];
            v0 = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + p0 * 3))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + p4 * 3)), 1);
            L = _mm256_shuffle_epi8(v0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols.pickFirst.data() + c)));
            const __m256i a16 = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alphaRow + p0))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(alphaRow + p4)), 1);
            a = _mm256_shuffle_epi8(a16, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols.pickAlpha.data() + c)));
        } else if (window == kWindow4) {
            // The eight columns' pixels lie within 16 of the first: picked
            // out of two loads by lane, the alphas by byte.
            idx = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + c)),
                                   _mm256_set1_epi32(p0));
            v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + p0 * 4));
            v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + p0 * 4 + 32));
            L = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(v0, idx), _mm256_permutevar8x32_epi32(v1, idx),
                                   _mm256_cmpgt_epi32(idx, seven));
            // Byte idx and idx + 1 of the 16 alpha bytes into each lane.
            const __m128i a16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alphaRow + p0));
            const __m256i pick = _mm256_add_epi32(_mm256_mullo_epi16(idx, _mm256_set1_epi32(0x0101)),
                                                  _mm256_set1_epi32(static_cast<int>(0x80800100u)));
            a = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(a16), pick);
        } else {
            a = Gather8(alphaRow, px + c);
            L = Gather8(row, offset);
        }
        L = _mm256_or_si256(_mm256_and_si256(L, colour), _mm256_slli_epi32(a, 24));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(z + c), _mm256_and_si256(a, _mm256_set1_epi32(255)));
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(fx4 + c));
        if (_mm256_testz_si256(f, f)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(h + c * 4), L);
            continue;
        }
        if (window == kWindow3) {
            R = _mm256_shuffle_epi8(v0,
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols.pickSecond.data() + c)));
        } else if (window == kWindow4) {
            const __m256i next = _mm256_add_epi32(idx, _mm256_set1_epi32(1));
            R = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(v0, next), _mm256_permutevar8x32_epi32(v1, next),
                                   _mm256_cmpgt_epi32(next, seven));
        } else {
            R = Gather8(row + bpp, offset);
        }
        R = _mm256_or_si256(_mm256_and_si256(R, colour),
                                          _mm256_and_si256(_mm256_slli_epi32(a, 16), fourth));
        const __m256i w1Lo = _mm256_unpacklo_epi8(f, zero), w1Hi = _mm256_unpackhi_epi8(f, zero);
        const __m256i hLo = _mm256_add_epi16(Mul255x16(_mm256_unpacklo_epi8(L, zero), _mm256_xor_si256(w1Lo, low)),
                                             Mul255x16(_mm256_unpacklo_epi8(R, zero), w1Lo));
        const __m256i hHi = _mm256_add_epi16(Mul255x16(_mm256_unpackhi_epi8(L, zero), _mm256_xor_si256(w1Hi, low)),
                                             Mul255x16(_mm256_unpackhi_epi8(R, zero), w1Hi));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(h + c * 4), _mm256_packus_epi16(hLo, hHi));
    }
    return c;
}

// Eight pixels at a time; returns how many were done.
QM_ZOOM_WIDE_FN int BlendPixelsWide(uint8_t* out, uint8_t* outA, const uint8_t* top, const uint8_t* bottom, int fy,
                                    const uint32_t* first, int n, int bpp) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wTop = _mm256_set1_epi16(static_cast<short>(255 - fy));
    const __m256i wBottom = _mm256_set1_epi16(static_cast<short>(fy));
    const __m256i rTop = _mm256_set1_epi16(static_cast<short>(Reciprocal(255 - fy)));
    const __m256i rBottom = _mm256_set1_epi16(static_cast<short>(Reciprocal(fy)));
    const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i all255 = _mm256_set1_epi32(255);
    // The alpha lane of each pixel into its four lanes.
    const __m256i spreadAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,  //
                                                 6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    // 24-bit pixels to and from 32-bit lanes, four in each half.
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                           0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i narrow = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    int c = 0;
    for (; c + 8 <= n && (bpp == 4 || c * 3 + 32 <= n * 3); c += 8) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + c * 4));
        __m256i cc = t, ccLo = _mm256_unpacklo_epi8(t, zero), ccHi = _mm256_unpackhi_epi8(t, zero);
        if (fy != 0) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + c * 4));
            const __m256i bLo = _mm256_unpacklo_epi8(b, zero), bHi = _mm256_unpackhi_epi8(b, zero);
            if (fy != 255) {
                ccLo = _mm256_add_epi16(_mm256_mulhi_epu16(ccLo, rTop), _mm256_mulhi_epu16(bLo, rBottom));
                ccHi = _mm256_add_epi16(_mm256_mulhi_epu16(ccHi, rTop), _mm256_mulhi_epu16(bHi, rBottom));
            } else {
                ccLo = _mm256_add_epi16(Mul255x16(ccLo, wTop), Mul255x16(bLo, wBottom));
                ccHi = _mm256_add_epi16(Mul255x16(ccHi, wTop), Mul255x16(bHi, wBottom));
            }
            cc = _mm256_packus_epi16(ccLo, ccHi);
        }
        const __m256i skip =
            _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + c)), zero);
        const __m256i a32 = _mm256_andnot_si256(skip, _mm256_srli_epi32(cc, 24));
        if (_mm256_testz_si256(a32, a32)) continue;  // nothing changes
        uint8_t* o = out + c * bpp;
        const __m256i raw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o));
        const __m256i d = bpp == 4 ? raw : _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(raw, halves), widen);
        __m256i mixed;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a32, all255)) == -1) {
            mixed = cc;  // d - d + cc
        } else {
            const __m256i aLo = _mm256_shuffle_epi8(ccLo, spreadAlpha), aHi = _mm256_shuffle_epi8(ccHi, spreadAlpha);
            const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
            const __m256i rLo = _mm256_add_epi16(_mm256_sub_epi16(dLo, Mul255x16(dLo, aLo)), Mul255x16(ccLo, aLo));
            const __m256i rHi = _mm256_add_epi16(_mm256_sub_epi16(dHi, Mul255x16(dHi, aHi)), Mul255x16(ccHi, aHi));
            mixed = _mm256_packus_epi16(rLo, rHi);
        }
        const __m256i result = _mm256_blendv_epi8(mixed, d, _mm256_or_si256(skip, fourth));
        if (bpp == 4) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), result);
        } else {
            // Only the step's own 24 bytes: a store running into the next
            // step's pixels would stall that step's load.
            const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(result, narrow), join);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm256_castsi256_si128(packed));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 16), _mm256_extracti128_si256(packed, 1));
        }
        if (outA) {
            __m256i a8 = _mm256_packus_epi16(_mm256_packus_epi32(a32, a32), zero);
            const __m128i add = _mm_unpacklo_epi32(_mm256_castsi256_si128(a8), _mm256_extracti128_si256(a8, 1));
            const __m128i cur = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(outA + c));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(outA + c), _mm_adds_epu8(cur, add));
        }
    }
    return c;
}
#endif

void FilterColumns(uint8_t* h, uint32_t* z, const uint8_t* row, const uint8_t* alphaRow, const Columns& cols, int n,
                   int bpp) {
    int done = 0;
#if QM_ZOOM_WIDE
    if (blend_rows::g_bWideVectors)
        done = FilterColumnsWide(h, z, row, alphaRow, cols, n, bpp);
    else
#endif
#if QM_ZOOM_SSE2
        done = FilterColumnsSse2(h, z, row, alphaRow, cols, n, bpp);
#endif
    FilterColumnsPlain(h, z, row, alphaRow, cols, done, n, bpp);
}

// One filtered source row kept for the destination rows that need it.
struct FilteredRow {
    int source = -1;
    std::vector<uint8_t> samples;
    std::vector<uint32_t> first;
};

}  // namespace

bool Serves(const EffectPixels& dst, const EffectPixels& src) {
#if QM_ZOOM_SSE2
    // The gathers read up to a few bytes past a pixel pair, inside the next
    // row or the spare rows; a source of a few pixels is left to the
    // per-pixel loop, as is one whose 16.16 positions would wrap.
    const bool format = dst.format == 0 || dst.format == 888 || dst.format == 8888;
    return format && src.width >= 4 && src.width < 32768 && src.height < 32768;
#else
    (void)dst;
    (void)src;
    return false;
#endif
}

namespace {

int BlendPixelsVector(uint8_t* out, uint8_t* outA, const uint8_t* top, const uint8_t* bottom, int fy,
                      const uint32_t* first, int n, int bpp) {
#if QM_ZOOM_WIDE
    if (blend_rows::g_bWideVectors) return BlendPixelsWide(out, outA, top, bottom, fy, first, n, bpp);
#endif
#if QM_ZOOM_SSE2
    return BlendPixelsSse2(out, outA, top, bottom, fy, first, n, bpp);
#else
    (void)out, (void)outA, (void)top, (void)bottom, (void)fy, (void)first, (void)n, (void)bpp;
    return 0;
#endif
}

}  // namespace

void BlendRow(uint8_t* out, uint8_t* outA, const uint8_t* top, const uint8_t* bottom, int fy, const uint32_t* first,
              int n, int bpp) {
    int done = BlendPixelsVector(out, outA, top, bottom, fy, first, n, bpp);
#if QM_ZOOM_SSE2
    // The pixels short of a vector step go through one on copies, eight at
    // a time; the copies' unused pixels have a first alpha of 0 and stay.
    while (done < n) {
        const int r = std::min(8, n - done);
        uint8_t o[48] = {}, a[16] = {}, t[64] = {}, b[64] = {};
        uint32_t f[16] = {};
        std::memcpy(o, out + done * bpp, static_cast<size_t>(r) * bpp);
        if (outA) std::memcpy(a, outA + done, r);
        std::memcpy(t, top + done * 4, static_cast<size_t>(r) * 4);
        std::memcpy(b, bottom + done * 4, static_cast<size_t>(r) * 4);
        std::memcpy(f, first + done, static_cast<size_t>(r) * 4);
        // 11 pixels of 3 bytes hold the 32 bytes an eight-pixel step touches.
        BlendPixelsVector(o, outA ? a : nullptr, t, b, fy, f, bpp == 4 ? 8 : 11, bpp);
        std::memcpy(out + done * bpp, o, static_cast<size_t>(r) * bpp);
        if (outA) std::memcpy(outA + done, a, r);
        done += r;
    }
#endif
    BlendPixelsPlain(out, outA, top, bottom, fy, first, done, n, bpp);
}

void ZoomAlpha(EffectPixels& dst, const EffectPixels& src, const ZoomArea& area) {
    const int bpp = EffectBytesPerPixel(dst.format);
    const int n = area.w;
    // The columns run on to a whole number of vector steps, the extra ones
    // repeating the last, so the filter has no odd columns left.
    const int padded = (n + 7) & ~7;
    thread_local Columns cols;
    thread_local FilteredRow rows[2];
    cols.px.resize(padded);
    cols.offset.resize(padded);
    cols.fx4.resize(padded);
    uint32_t U = static_cast<uint32_t>(area.ox) * area.stepX;
    for (int c = 0; c < n; ++c, U += area.stepX) {
        cols.px[c] = static_cast<int32_t>(U >> 16);
        cols.offset[c] = cols.px[c] * bpp;
        cols.fx4[c] = ((U >> 8) & 255) * 0x01010101u;
    }
    for (int c = n; c < padded; ++c) {
        cols.px[c] = cols.px[n - 1];
        cols.offset[c] = cols.offset[n - 1];
        cols.fx4[c] = cols.fx4[n - 1];
    }
    // Past the last column the samples have a first alpha of 0, so a row's
    // last vector step may run over pixels of the picture beyond the zoom:
    // it reads them and writes them back as they are.
    const int reach = padded + 8;
    // A row and the one below it (or a spare row) may be read from its start.
    cols.window.resize(padded / 8);
    cols.pickFirst.resize(padded);
    cols.pickSecond.resize(padded);
    cols.pickAlpha.resize(padded);
    auto readable = [&](int64_t p, int64_t bytes) {
        return p * bpp + bytes <= 2 * int64_t{src.pitch} && p + 16 <= 2 * int64_t{src.width};
    };
    for (int g = 0; g < padded / 8; ++g) {
        const int32_t* p = cols.px.data() + g * 8;
        uint8_t kind = kGather;
        if (bpp == 4 && p[7] - p[0] <= 14 && readable(p[0], 64)) kind = kWindow4;
        if (bpp == 3 && p[3] - p[0] <= 3 && p[7] - p[4] <= 3 && readable(p[0], 16) && readable(p[4], 16)) {
            kind = kWindow3;
            for (int j = 0; j < 8; ++j) {
                const uint32_t r = static_cast<uint32_t>(p[j] - p[j < 4 ? 0 : 4]);
                cols.pickFirst[g * 8 + j] = static_cast<int32_t>(0x80000000u | (r * 3 + 2) << 16 | (r * 3 + 1) << 8 | r * 3);
                cols.pickSecond[g * 8 + j] =
                    static_cast<int32_t>(0x80000000u | (r * 3 + 5) << 16 | (r * 3 + 4) << 8 | (r * 3 + 3));
                cols.pickAlpha[g * 8 + j] = static_cast<int32_t>(0x80800000u | (r + 1) << 8 | r);
            }
        }
        cols.window[g] = kind;
    }
    for (FilteredRow& r : rows) {
        r.source = -1;
        r.samples.resize(static_cast<size_t>(reach) * 4);
        r.first.resize(reach);
    }
    // The filtered source row r, kept in the slot other than `keep`.
    auto filtered = [&](int r, const FilteredRow* keep) -> const FilteredRow& {
        for (FilteredRow& f : rows)
            if (f.source == r) return f;
        // Not the row kept, nor the row below, which the next call may ask for.
        FilteredRow& f = &rows[0] == keep || (!keep && rows[0].source == r + 1) ? rows[1] : rows[0];
        f.source = r;
        FilterColumns(f.samples.data(), f.first.data(), src.bits + static_cast<ptrdiff_t>(r) * src.pitch,
                      src.alpha + static_cast<ptrdiff_t>(r) * src.width, cols, padded, bpp);
        std::fill(f.first.begin() + n, f.first.end(), 0u);
        return f;
    };
    const int blendWidth = std::max(n, std::min(reach, dst.width - area.x));
    uint32_t V = static_cast<uint32_t>(area.oy) * area.stepY;
    for (int row = 0; row < area.h; ++row, V += area.stepY) {
        const int py = static_cast<int>(V >> 16);
        const int fy = static_cast<int>((V >> 8) & 255);
        const FilteredRow& top = filtered(py, nullptr);
        // A weight of 0 takes nothing from the row below.
        const FilteredRow& bottom = fy != 0 ? filtered(py + 1, &top) : top;
        const ptrdiff_t Y = area.y + row;
        BYTE* out = dst.bits + Y * dst.pitch + static_cast<ptrdiff_t>(area.x) * bpp;
        BYTE* outA = dst.alpha ? dst.alpha + Y * dst.width + area.x : nullptr;
        BlendRow(out, outA, top.samples.data(), bottom.samples.data(), fy, top.first.data(), blendWidth, bpp);
    }
}

}  // namespace zoom_rows
