/*
 * Draws a picture as if seen through rings of water: pixels are taken in 2 × 2 blocks from a
 * column shifted by a sine of the distance from the centre plus a moving position. Two ways in
 * share the tables and DrawRipple: StartRipple distorts one picture at a steady strength until
 * time runs out, and Start turns an old picture into a new one. Update sends mode 0 to the plain
 * ripple, mode 4 to UpdateFade and the rest to UpdatePhases, which choose source and strength from
 * elapsed time.
 */
#include "effects/fade_water.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "effects/effect_host.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Copies 2 × 2 pixel blocks of bpp bytes: per block one source column,
// looked up from the tables, limited to the row.
template <int bpp>
void RippleRows(BYTE* pDst, int nDstPitch, const BYTE* pSrc, int nSrcPitch, int w, int h, const int32_t* pDist,
                const int* pWave, const int32_t* pShiftRow, int p) {
    // Two pixels are copied from sx, so the last start allowed is w - 2: 638 in a row of 640.
    const int nLast = w - 2;
    for (int y = 0; y < h; y += 2) {
        const int32_t* d = pDist + static_cast<size_t>(y) * w;
        BYTE* o0 = pDst + static_cast<ptrdiff_t>(y) * nDstPitch;
        const BYTE* i0 = pSrc + static_cast<ptrdiff_t>(y) * nSrcPitch;
        const bool bTwoRows = y + 1 < h;
        const int nPairs = w & ~1;
        // Whole blocks with sizes known here, so the copies stay in registers.
        if (bTwoRows) {
            for (int x = 0; x < nPairs; x += 2) {
                // The mask folds distance plus position into the 1024-entry wave, and the wave
                // value picks a pixel shift. A block shifted past either edge repeats the edge
                // pixels.
                int sx = x + pShiftRow[pWave[(d[x] + p) & 1023]];
                sx = sx < 0 ? 0 : (sx > nLast ? nLast : sx);
                std::memcpy(o0 + x * bpp, i0 + sx * bpp, 2 * bpp);
                std::memcpy(o0 + nDstPitch + x * bpp, i0 + nSrcPitch + sx * bpp, 2 * bpp);
            }
        } else {
            for (int x = 0; x < nPairs; x += 2) {
                int sx = x + pShiftRow[pWave[(d[x] + p) & 1023]];
                sx = sx < 0 ? 0 : (sx > nLast ? nLast : sx);
                std::memcpy(o0 + x * bpp, i0 + sx * bpp, 2 * bpp);
            }
        }
        if (nPairs < w) {
            // An odd last column: the block's left half only.
            int sx = nPairs + pShiftRow[pWave[(d[nPairs] + p) & 1023]];
            sx = sx < 0 ? 0 : (sx > nLast ? nLast : sx);
            std::memcpy(o0 + nPairs * bpp, i0 + sx * bpp, bpp);
            if (bTwoRows) std::memcpy(o0 + nDstPitch + nPairs * bpp, i0 + nSrcPitch + sx * bpp, bpp);
        }
    }
}

}  // namespace

CFadeWater::CFadeWater() {
    SetHandler(0, &CFadeWater::Update);
    // The wave runs from 0 to 254 about a middle of 127: entry 256 is 254 and entry 768 is 0, so
    // every value is a valid index into a 256-entry shift row.
    for (int i = 0; i < 1024; ++i) m_anWave[i] = static_cast<int>((std::sin(i * 2.0 * kPi / 1024.0) + 1.0) * 127.0);
    m_nWidth = kEffectScreenWidth;
    m_nHeight = kEffectScreenHeight;
}

void CFadeWater::BuildTables() {
    if (!m_Distance.empty()) return;
    m_Distance.resize(static_cast<size_t>(m_nWidth) * m_nHeight);
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x) {
            const double dx = x - m_nWidth / 2, dy = y - m_nHeight / 2;
            // Half the distance is cut to a whole number before the multiply, so rings step every
            // 2 pixels and a full wave spans 64. At 100 pixels from the centre: 50 × 32 = 1600,
            // which the mask later folds to 576.
            m_Distance[static_cast<size_t>(y) * m_nWidth + x] =
                static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) * 0.5) * 32;
        }
    m_Shift.resize(256 * 256);
    // Shift in pixels for wave value s at strength a: with a = 255, s = 0 gives -128 and s = 254
    // gives 126; with a = 0 every shift is 0.
    for (int s = 0; s < 256; ++s)
        for (int a = 0; a < 256; ++a) m_Shift[static_cast<size_t>(s) * 256 + a] = a * (s - 128) / 255;
}

CFadeWater::~CFadeWater() {
    SetHandler(0, &CTask::EmptyHandler);
    m_Work.Free();
}

int CFadeWater::StartRipple(DWORD dwDuration, int32_t nStrength, CDirectDrawSurface* pDest,
                            CDirectDrawSurface* pSource, DWORD dwWait) {
    if (!pDest || !pSource) return 0;
    BuildTables();
    m_dwStartTime = EffectNow();
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pSource = pSource;
    m_dwDuration = dwDuration ? dwDuration : 1;
    m_nMode = 0;
    // The strength indexes the shift table.
    m_nStrength = nStrength < 0 ? 0 : (nStrength > 255 ? 255 : nStrength);
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

int CFadeWater::Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pOld,
                      CDirectDrawSurface* pNew, BYTE nMode, DWORD dwWait) {
    if (!pDest || !pOld || !pNew || nMode > 3) return 0;
    BuildTables();
    m_dwStartTime = EffectNow();
    m_pDest = pDest;
    m_dwWait = dwWait;
    m_pSource = pOld;
    m_pNew = pNew;
    m_pOldCopy = pOld;
    // Mode 3 blends and ripples in one pass over the whole time; the others spend a third on each
    // phase, 3000 ms giving 1000, then 3 ms per level and 765 ms per phase.
    if (nMode == 3)
        m_dwDuration = dwDuration ? dwDuration : 1;
    else
        m_dwDuration = dwDuration > 3 ? dwDuration / 3 : 1;
    m_dwMsPerLevel = m_dwDuration >> 8;
    if (m_dwMsPerLevel == 0) m_dwMsPerLevel = 1;
    m_dwLevelsPerTick = 256 / m_dwDuration;
    if (m_dwLevelsPerTick == 0) m_dwLevelsPerTick = 1;
    if (nMode != 0) {
        m_Work.Free();
        if (m_Work.Create(kEffectScreenWidth, kEffectScreenHeight, 2048) != 0) return 0;
        if (nMode == 3) m_pSource = &m_Work;
    }
    // Stored one higher because 0 already means the plain ripple.
    m_nMode = static_cast<BYTE>(nMode + 1);
    m_nPhase = 0;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CFadeWater::DrawRipple(CDirectDrawSurface* pDest, CDirectDrawSurface* pSource, int a, int p) {
    BuildTables();
    SetTargetDirty(pDest);
    const int bpp = SurfaceBytesPerPixel(pDest->GetPixelFormat());
    if (pSource->GetPixelFormat() != pDest->GetPixelFormat()) return;
    const int w = pDest->GetWidth() < m_nWidth ? pDest->GetWidth() : m_nWidth;
    const int h = pDest->GetHeight() < m_nHeight ? pDest->GetHeight() : m_nHeight;
    if (pSource->GetWidth() < w || pSource->GetHeight() < h || w < 2) return;
    BYTE* pD = pDest->Lock();
    BYTE* pS = pSource->Lock();
    if (pD && pS) {
        // The strength indexes the shift table.
        if (a < 0) a = 0;
        if (a > 255) a = 255;
        std::vector<int32_t> shiftRow(256);
        for (int s = 0; s < 256; ++s) shiftRow[s] = m_Shift[static_cast<size_t>(s) * 256 + a];
        // The distance map is laid out at its own width; rows are taken from it.
        const int32_t* pDist = m_Distance.data();
        // The tag carries the pixel size as a type, which makes it a compile-time constant for the
        // template; with a size other than 2, 3 or 4 nothing is drawn.
        auto run = [&](auto tag) {
            constexpr int kBpp = decltype(tag)::value;
            if (w == m_nWidth) {
                RippleRows<kBpp>(pD, pDest->GetPitch(), pS, pSource->GetPitch(), w, h, pDist, m_anWave,
                                 shiftRow.data(), p);
            } else {
                // RippleRows steps the map by w, which is wrong for a narrower target, so it gets
                // at most two rows at a time and the map row is found here with the map's own
                // width.
                for (int y = 0; y < h; y += 2) {
                    const int nRows = y + 1 < h ? 2 : 1;
                    RippleRows<kBpp>(pD + static_cast<ptrdiff_t>(y) * pDest->GetPitch(), pDest->GetPitch(),
                                     pS + static_cast<ptrdiff_t>(y) * pSource->GetPitch(), pSource->GetPitch(), w,
                                     nRows, pDist + static_cast<size_t>(y) * m_nWidth - 0, m_anWave,
                                     shiftRow.data(), p);
                }
            }
        };
        if (bpp == 2) run(std::integral_constant<int, 2>{});
        if (bpp == 3) run(std::integral_constant<int, 3>{});
        if (bpp == 4) run(std::integral_constant<int, 4>{});
    }
    if (pS) pSource->Unlock();
    if (pD) pDest->Unlock();
}

void CFadeWater::Update() {
    if (!BeginFrame()) return;
    const DWORD dwElapsed = EffectNow() - m_dwStartTime;
    if (m_nMode == 0) {
        DrawRipple(m_pDest, m_pSource, m_nStrength, WavePosition(dwElapsed));
        if (dwElapsed > m_dwDuration) End();
        return;
    }
    if (m_nMode == 4)
        UpdateFade(dwElapsed);
    else
        UpdatePhases(dwElapsed);
}

void CFadeWater::UpdateFade(DWORD dwElapsed) {
    const DWORD k = dwElapsed / m_dwMsPerLevel;
    if (k == 0) return;
    const uint64_t qwLevel = static_cast<uint64_t>(m_dwLevelsPerTick) * k;
    const int nLevel = qwLevel >= 255 ? 255 : static_cast<int>(qwLevel);
    RECT rc;
    m_Work.BlendBlt(&rc, m_pOldCopy, 0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pNew, 0, 0,
                    static_cast<uint32_t>(nLevel));
    // Strength rises and falls with the blend: level 100 gives 200, 127 and 128 both give 254, and
    // 255 gives 0, so the last frame is the new picture unshifted.
    int nStrength = nLevel < 128 ? 2 * nLevel : 2 * (255 - nLevel);
    if (nStrength > 255) nStrength = 255;
    DrawRipple(m_pDest, &m_Work, nStrength, WavePosition(dwElapsed));
    if (nLevel == 255) End();
}

void CFadeWater::UpdatePhases(DWORD dwElapsed) {
    const DWORD k = dwElapsed / m_dwMsPerLevel;
    if (k == 0) {
        if (m_nPhase == 0) m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pOldCopy, 0, 0, 0);
        return;
    }
    const uint64_t qwLevel = static_cast<uint64_t>(m_dwLevelsPerTick) * k;
    const int nLevel = qwLevel >= 255 ? 255 : static_cast<int>(qwLevel);
    const int p = WavePosition(dwElapsed);
    if (m_nPhase == 0) {
        DrawRipple(m_pDest, m_pOldCopy, nLevel, p);
    } else if (m_nPhase == 2) {
        RECT rc;
        m_Work.BlendBlt(&rc, m_pOldCopy, 0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pNew, 0, 0,
                        static_cast<uint32_t>(nLevel));
        DrawRipple(m_pDest, &m_Work, 255, p);
    } else {
        DrawRipple(m_pDest, m_pNew, 255 - nLevel, p);
    }
    if (nLevel < 255) return;
    if (m_nPhase == 1) {
        End();
        return;
    }
    // Phases run 0, 2, 1 when m_nMode is 3 and 0, 1 otherwise; 2 is the blend at full strength and
    // 1 the calming over the new picture.
    m_nPhase = (m_nPhase == 0 && m_nMode == 3) ? 2 : 1;
    m_dwStartTime = EffectNow();
}

void CFadeWater::End() {
    // No closing picture is drawn: a fade that runs its course has already shown the new one at
    // strength 0.
    m_Work.Free();
    FinishCommon();
}
