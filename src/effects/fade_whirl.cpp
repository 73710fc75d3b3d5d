/*
 * Twists the old picture around the screen centre while blending the new one over it, driven by
 * elapsed time. Start keeps the pictures and makes a screen-size work surface; the handler then
 * runs Update, which turns the time into a step t, lets DrawWhirl fill the work surface from the
 * old picture and blends the new picture on top. DrawWhirl works in blocks of 2 by 2 pixels: for
 * each it computes where in the source to read, from tables of distances, sines and cosines, then
 * copies the block. The offsets come from a scalar routine or from an AVX2 one with the same
 * arithmetic. When the new picture has reached full strength, Update calls End itself.
 */
#include "effects/fade_whirl.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

#include "effects/effect_host.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A value divided by 1024 toward zero, as the integer division does it.
inline int Div1024(int v) { return (v + ((v >> 31) & 1023)) >> 10; }

// The source offsets (bytes from the picture's start) of one row of blocks:
// the block's offset from the centre turned by an angle that grows with its
// distance r and with t, wrapped into the picture once.
struct WhirlRow {
    const int32_t* r;  // distance of each block of the row
    int nBlocks;
    int y;             // the row's offset from the centre
    int hw, hh, nWrapX, nWrapY;
    int bpp, nPitch;
};

// Fills pOut from block nFirst to the row's end, so it can do a whole row or just the blocks the
// wide form leaves over.
void WhirlOffsetsScalar(const WhirlRow& row, int nFirst, const int* pSine, const int* pCosine, DWORD t,
                        int32_t* pOut) {
    const int y = row.y;
    for (int i = nFirst; i < row.nBlocks; ++i) {
        // Blocks are two pixels wide, so block i starts at pixel 2 * i; taking off hw measures it
        // from the centre.
        const int x = 2 * i - row.hw;
        // A full turn is 1024 steps, and the mask drops whole turns. At r = 100 and t = 512 this
        // gives 200, about 70 degrees; at r = 200 it gives 400, so outer blocks turn further. The
        // product is taken in 64 bits so that a large t cannot overflow it.
        const int n = static_cast<int>((static_cast<uint64_t>(static_cast<uint32_t>(row.r[i])) * t / 256) & 1023);
        const int s = pSine[n], c = pCosine[n];
        // The position on the screen is turned to find the source position, not the other way
        // round, so each output block gets exactly one source and no holes appear. The tables are
        // scaled by 1024, which Div1024 takes out of each product.
        int sx = Div1024(x * c) + Div1024(y * s) + row.hw;
        int sy = Div1024(y * c) - Div1024(x * s) + row.hh;
        // The wrap lengths are the picture size less 2, and a position of 0 counts as outside.
        // With nWrapX = 798, a result of -50 becomes 748 and one of 900 becomes 102.
        if (sx < 1)
            sx += row.nWrapX;
        else if (sx >= row.nWrapX)
            sx -= row.nWrapX;
        if (sy < 1)
            sy += row.nWrapY;
        else if (sy >= row.nWrapY)
            sy -= row.nWrapY;
        // One wrap is always enough at the screen's size; hold it for others.
        sx = sx < 0 ? 0 : (sx > row.nWrapX ? row.nWrapX : sx);
        // After the clamps a block starts at most 2 pixels from the right or lower edge, so the
        // two pixels and two rows that CopyBlocks reads stay inside the picture.
        sy = sy < 0 ? 0 : (sy > row.nWrapY ? row.nWrapY : sy);
        pOut[i] = sy * row.nPitch + sx * row.bpp;
    }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QM_WHIRL_WIDE 1
// Lets these functions use AVX2 while the rest of the file is built for a plainer processor; they
// may run only where g_bWhirlWide is true.
#define QM_WHIRL_FN __attribute__((target("avx2")))
const bool g_bWhirlWide = __builtin_cpu_supports("avx2");

// Div1024 on eight lanes: the 1023 is added to negative lanes only, so -1 gives 0 and not the -1
// that a bare shift would give.
QM_WHIRL_FN inline __m256i Div1024x8(__m256i v) {
    return _mm256_srai_epi32(_mm256_add_epi32(v, _mm256_and_si256(_mm256_srai_epi32(v, 31), _mm256_set1_epi32(1023))),
                             10);
}

// Below 1: raised by w; w or more: lowered by w; then held to 0 ... w.
QM_WHIRL_FN inline __m256i Wrap8(__m256i v, __m256i w) {
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i low = _mm256_cmpgt_epi32(one, v);
    // Lanes already marked low are left out here, which stands in for the else of the scalar form:
    // a lane is raised or lowered, never both.
    const __m256i high = _mm256_andnot_si256(low, _mm256_cmpgt_epi32(v, _mm256_sub_epi32(w, one)));
    v = _mm256_add_epi32(v, _mm256_and_si256(low, w));
    v = _mm256_sub_epi32(v, _mm256_and_si256(high, w));
    return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), w);
}

// Eight blocks at a time; the same arithmetic as the scalar form.
QM_WHIRL_FN void WhirlOffsetsWide(const WhirlRow& row, const int* pSine, const int* pCosine,
                                                      DWORD t, int32_t* pOut) {
    // The count is rounded down to a multiple of 8, so the loads and stores below stay within the
    // row; 397 blocks give 392 here and 5 for the scalar call at the end.
    const int nWide = row.nBlocks & ~7;
    const __m256i vT = _mm256_set1_epi32(static_cast<int>(t));
    const __m256i vMask = _mm256_set1_epi32(1023);
    const __m256i vY = _mm256_set1_epi32(row.y);
    const __m256i vHw = _mm256_set1_epi32(row.hw), vHh = _mm256_set1_epi32(row.hh);
    const __m256i vWx = _mm256_set1_epi32(row.nWrapX), vWy = _mm256_set1_epi32(row.nWrapY);
    const __m256i vPitch = _mm256_set1_epi32(row.nPitch), vBpp = _mm256_set1_epi32(row.bpp);
    const __m256i vStep = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    for (int i = 0; i < nWide; i += 8) {
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.r + i));
        // r * t stays below 2^32 here (checked by the caller): the unsigned
        // product shifted right by 8.
        const __m256i n = _mm256_and_si256(_mm256_srli_epi32(_mm256_mullo_epi32(r, vT), 8), vMask);
        // The index counts ints, hence the scale of 4 bytes. The mask keeps n within 0-1023,
        // inside both tables.
        const __m256i s = _mm256_i32gather_epi32(pSine, n, 4);
        const __m256i c = _mm256_i32gather_epi32(pCosine, n, 4);
        const __m256i x = _mm256_sub_epi32(_mm256_add_epi32(_mm256_set1_epi32(2 * i), vStep), vHw);
        __m256i sx = _mm256_add_epi32(_mm256_add_epi32(Div1024x8(_mm256_mullo_epi32(x, c)),
                                                       Div1024x8(_mm256_mullo_epi32(vY, s))), vHw);
        __m256i sy = _mm256_add_epi32(_mm256_sub_epi32(Div1024x8(_mm256_mullo_epi32(vY, c)),
                                                       Div1024x8(_mm256_mullo_epi32(x, s))), vHh);
        sx = Wrap8(sx, vWx);
        sy = Wrap8(sy, vWy);
        const __m256i off = _mm256_add_epi32(_mm256_mullo_epi32(sy, vPitch), _mm256_mullo_epi32(sx, vBpp));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + i), off);
    }
    // Finishes the last nBlocks % 8 blocks; with a multiple of 8 its loop does not run.
    WhirlOffsetsScalar(row, nWide, pSine, pCosine, t, pOut);
}
#endif

// Copies each block from its offset.
template <int bpp>
void CopyBlocks(BYTE* pOut, int nOutPitch, const BYTE* pSrc, int nSrcPitch, const int32_t* pOffsets, int nBlocks) {
    // The size 2 * bpp is known at compile time, so each memcpy can become a plain fixed-size move
    // without any alignment demand. The second copy takes the row below, with each picture's own
    // pitch.
    for (int i = 0; i < nBlocks; ++i) {
        const BYTE* in = pSrc + pOffsets[i];
        std::memcpy(pOut + 2 * i * bpp, in, 2 * bpp);
        std::memcpy(pOut + nOutPitch + 2 * i * bpp, in + nSrcPitch, 2 * bpp);
    }
}

}  // namespace

CFadeWhirl::CFadeWhirl() {
    SetHandler(0, &CFadeWhirl::Update);
    for (int i = 0; i < 1024; ++i) {
        // The cast cuts toward zero, so values lie within -1024 to 1024; entry 128, an eighth of a
        // turn, is 724 in both tables.
        m_anSine[i] = static_cast<int>(std::sin(i * 2.0 * kPi / 1024.0) * 1024.0);
        m_anCosine[i] = static_cast<int>(std::cos(i * 2.0 * kPi / 1024.0) * 1024.0);
    }
    m_nWidth = kEffectScreenWidth;
    m_nHeight = kEffectScreenHeight;
}

void CFadeWhirl::BuildTables() {
    // The filled table doubles as the mark that the work is done, so repeated calls cost only this
    // test.
    if (!m_Distance.empty()) return;
    m_Distance.resize(static_cast<size_t>(m_nWidth) * m_nHeight);
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x) {
            const double dx = x - m_nWidth / 2, dy = y - m_nHeight / 2;
            m_Distance[static_cast<size_t>(y) * m_nWidth + x] = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
        }
    // The distances at the blocks' upper left pixels, row after row, for the drawing loop.
    m_BlockDistance.reserve(static_cast<size_t>(m_nWidth / 2) * (m_nHeight / 2));
    // The order matters: DrawWhirl finds block row k at k * (m_nWidth / 2). The largest distance
    // is kept along the way for its 32-bit overflow test.
    for (int y = 0; y + 1 < m_nHeight; y += 2)
        for (int x = 0; x + 1 < m_nWidth; x += 2) {
            const int32_t r = m_Distance[static_cast<size_t>(y) * m_nWidth + x];
            m_BlockDistance.push_back(r);
            if (r > m_nMaxDistance) m_nMaxDistance = r;
        }
}

CFadeWhirl::~CFadeWhirl() {
    SetHandler(0, &CTask::EmptyHandler);
    m_Work.Free();
}

int CFadeWhirl::Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pOld,
                      CDirectDrawSurface* pNew, DWORD dwWait) {
    // Tested before any field is touched, so a refused call leaves the object's state as it was.
    if (!pDest || !pOld || !pNew) return 0;
    BuildTables();
    m_dwStartTime = EffectNow();
    m_dwWait = dwWait;
    m_pNew = pNew;
    m_pDest = pDest;
    m_pOld = pOld;
    // A duration of 0 becomes 1 ms, so the step calculation has a valid divisor and the fade ends
    // almost at once.
    m_dwDuration = dwDuration ? dwDuration : 1;
    m_Work.Free();
    // On failure Begin is not reached and the running flag is not set.
    if (m_Work.Create(kEffectScreenWidth, kEffectScreenHeight, 2048) != 0) return 0;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CFadeWhirl::DrawWhirl(CDirectDrawSurface* pOut, CDirectDrawSurface* pSource, DWORD t) {
    // A mismatch returns without drawing. The output must match the table size exactly, because
    // the loops cover that size; the source may be larger, and only its upper left part is read.
    if (pOut->GetPixelFormat() != pSource->GetPixelFormat()) return;
    if (pOut->GetWidth() != m_nWidth || pOut->GetHeight() != m_nHeight) return;
    if (pSource->GetWidth() < m_nWidth || pSource->GetHeight() < m_nHeight) return;
    BuildTables();
    const int bpp = SurfaceBytesPerPixel(pOut->GetPixelFormat());
    BYTE* pD = pOut->Lock();
    BYTE* pS = pSource->Lock();
    if (pD && pS && bpp >= 2 && bpp <= 4) {
        const int nBlocks = m_nWidth / 2;
        std::vector<int32_t> offsets(static_cast<size_t>(nBlocks));
        WhirlRow row{};
        row.nBlocks = nBlocks;
        row.hw = m_nWidth / 2;
        row.hh = m_nHeight / 2;
        row.nWrapX = m_nWidth - 2;
        row.nWrapY = m_nHeight - 2;
        row.bpp = bpp;
        row.nPitch = pSource->GetPitch();
#if QM_WHIRL_WIDE
        // The wide form multiplies in 32 bits: r * t must stay below 2^32.
        const bool bWide = g_bWhirlWide && static_cast<uint64_t>(m_nMaxDistance) * t < 0xFFFFFFFFull;
#endif
        const int nOutPitch = pOut->GetPitch();
        // Bands of block rows, copied in narrow columns: neighbouring blocks
        // read neighbouring source pixels, which then stay in the cache.
        constexpr int kBand = 8, kColumn = 16;
        // Room for one band of offsets, used again for the next band.
        offsets.resize(static_cast<size_t>(nBlocks) * kBand);
        const int nBlockRows = m_nHeight / 2;
        // A band is 8 block rows, or 16 pixel rows. A picture 600 high has 300 block rows: 37 full
        // bands and a last one of 4.
        for (int band = 0; band < nBlockRows; band += kBand) {
            const int nRows = nBlockRows - band < kBand ? nBlockRows - band : kBand;
            for (int j = 0; j < nRows; ++j) {
                const int by = 2 * (band + j);
                row.r = m_BlockDistance.data() + static_cast<size_t>(band + j) * nBlocks;
                row.y = by - row.hh;
                int32_t* pRow = offsets.data() + static_cast<size_t>(j) * nBlocks;
#if QM_WHIRL_WIDE
                if (bWide)
                    WhirlOffsetsWide(row, m_anSine, m_anCosine, t, pRow);
                else
#endif
                    WhirlOffsetsScalar(row, 0, m_anSine, m_anCosine, t, pRow);
            }
            // All offsets of the band must exist by now, since the copying goes down the rows of
            // one column, 32 pixels wide, before moving to the next.
            for (int c = 0; c < nBlocks; c += kColumn) {
                const int nCount = nBlocks - c < kColumn ? nBlocks - c : kColumn;
                for (int j = 0; j < nRows; ++j) {
                    BYTE* o = pD + static_cast<ptrdiff_t>(2 * (band + j)) * nOutPitch + static_cast<ptrdiff_t>(2 * c) * bpp;
                    const int32_t* pOff = offsets.data() + static_cast<size_t>(j) * nBlocks + c;
                    // The pixel size is picked outside the block loop, so that each CopyBlocks
                    // form works with a constant size.
                    if (bpp == 2) CopyBlocks<2>(o, nOutPitch, pS, row.nPitch, pOff, nCount);
                    if (bpp == 3) CopyBlocks<3>(o, nOutPitch, pS, row.nPitch, pOff, nCount);
                    if (bpp == 4) CopyBlocks<4>(o, nOutPitch, pS, row.nPitch, pOff, nCount);
                }
            }
        }
    }
    // Each surface is unlocked only if its own lock gave a pointer, so one failed lock does not
    // leave the other surface locked.
    if (pS) pSource->Unlock();
    if (pD) pOut->Unlock();
}

void CFadeWhirl::Update() {
    if (!BeginFrame()) return;
    const DWORD t = TimeStep(EffectNow() - m_dwStartTime, m_dwDuration);
    // The strength reaches 255 at t = 1020, a little before the full duration: with 2000 ms, at
    // 1993 ms.
    const DWORD dwAlpha = t / 4 >= 255 ? 255 : t / 4;
    // The whirl goes to the work surface, so the old picture stays intact and each frame is turned
    // afresh from it rather than from the last result.
    DrawWhirl(&m_Work, m_pOld, t);
    RECT rc;
    m_pDest->BlendBlt(&rc, &m_Work, 0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pNew, 0, 0, dwAlpha);
    // Ends only after the frame at full strength has been blended, so the new picture is left on
    // the destination.
    if (dwAlpha == 255) End();
}

void CFadeWhirl::End() {
    m_Work.Free();
    FinishCommon();
}
