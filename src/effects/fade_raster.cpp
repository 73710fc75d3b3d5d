/*
 * Shifts the rows of a source picture sideways by values from a sine table, with the wave's height
 * driven by elapsed time. Update runs the phases in the order rising, crossing, falling, which is
 * not the numeric order of the enum. Each change of phase restarts the clock and swaps the source:
 * the old picture, then a work surface holding the blend, then the new picture. The height is 255
 * at both joins, so the wave does not jump in size.
 */
#include "effects/fade_raster.h"

#include <cmath>
#include <cstring>

#include "effects/effect_host.h"
#include "effects/work_surface.h"

CFadeRaster::CFadeRaster() : m_Offsets(256 * 256) {
    SetHandler(0, &CFadeRaster::Update);
    // One table for every frame: the wave's shift by height and row.
    for (int a = 0; a < 256; ++a) {
        for (int j = 0; j < 256; ++j) {
            // The factor is 2π / 256, so 256 rows make one full wave. Index 32 at height 255 gives
            // sin(0.785) × 255 = 180.3, truncated to 180.
            const float fAngle = static_cast<float>(j) * 0.024543673f;
            m_Offsets[a * 256 + j] = static_cast<int16_t>(static_cast<int>(std::sin(fAngle) * static_cast<float>(a)));
        }
    }
}

CFadeRaster::~CFadeRaster() { SetHandler(0, &CTask::EmptyHandler); }

int CFadeRaster::Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pOld,
                       CDirectDrawSurface* pNew, uint8_t nWorkMode, DWORD dwWait) {
    if (!pDest || !pOld || !pNew) return 0;
    // ShiftRow copies raw bytes using the destination's width and pixel size, so format and width
    // must match exactly; a source may have more rows, but not fewer.
    if (pOld->GetPixelFormat() != pDest->GetPixelFormat() || pNew->GetPixelFormat() != pDest->GetPixelFormat() ||
        pOld->GetWidth() != pDest->GetWidth() || pNew->GetWidth() != pDest->GetWidth() ||
        pOld->GetHeight() < pDest->GetHeight() || pNew->GetHeight() < pDest->GetHeight())
        return 0;
    if (!CreateWorkSurface(&m_Work, pDest)) return 0;
    m_dwStartTime = EffectNow();
    m_pDest = pDest;
    m_dwWait = dwWait;
    m_pSource = pOld;
    m_pNew = pNew;
    m_dwThird = dwDuration > 3 ? dwDuration / 3 : 1;
    m_dwMsPerLevel = m_dwThird >> 8;
    if (m_dwMsPerLevel == 0) m_dwMsPerLevel = 1;
    m_dwLevelsPerTick = 256 / m_dwThird;
    if (m_dwLevelsPerTick == 0) m_dwLevelsPerTick = 1;
    m_pOldCopy = pOld;
    m_nMode = static_cast<uint8_t>(nWorkMode + 1);
    m_nPhase = kRising;
    m_nAmplitude = 0;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CFadeRaster::ShiftRow(uint8_t* pDest, const uint8_t* pSource, int nWidth, int nBytesPerPixel, int o) {
    // The remainder keeps its sign in C++, so a left shift is turned into the equal right shift:
    // in a row of 640, -3 becomes 637, and the first 637 pixels come from source pixel 3 onwards.
    o %= nWidth;
    if (o < 0) o += nWidth;
    // Two runs: the row's end wraps round to its start.
    const size_t head = static_cast<size_t>(o) * nBytesPerPixel;
    const size_t rest = static_cast<size_t>(nWidth - o) * nBytesPerPixel;
    std::memcpy(pDest, pSource + rest, head);
    std::memcpy(pDest + head, pSource, rest);
}

void CFadeRaster::Update() {
    if (!BeginFrame()) return;
    DWORD k = (EffectNow() - m_dwStartTime) / m_dwMsPerLevel;
    // Only the very first tick shows the old picture still; later phases
    // start from their own level 0.
    if (k == 0 && m_nPhase == kRising) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pOldCopy, 0, 0, 0);
        return;
    }
    uint64_t qwLevel = static_cast<uint64_t>(m_dwLevelsPerTick) * k;
    const int nLevel = qwLevel >= 255 ? 255 : static_cast<int>(qwLevel);
    switch (m_nPhase) {
    case kRising:
        m_nAmplitude = nLevel;
        break;
    case kCrossing: {
        RECT rc;
        m_Work.BlendBlt(&rc, m_pOldCopy, 0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pNew, 0, 0,
                        static_cast<uint32_t>(nLevel));
        // At level 0 the work surface is overwritten with a plain copy, so crossing starts from
        // the same picture that rising ended on.
        if (nLevel == 0) m_Work.Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pOldCopy, 0, 0, 0);
        m_nAmplitude = 255;
        break;
    }
    default:
        m_nAmplitude = 255 - nLevel;
        break;
    }
    SetTargetDirty(m_pDest);
    uint8_t* pSrc = m_pSource->Lock();
    uint8_t* pDst = m_pDest->Lock();
    if (pSrc && pDst) {
        const int nBpp = SurfaceBytesPerPixel(m_pDest->GetPixelFormat());
        const int nWidth = m_pDest->GetWidth();
        const int nSrcPitch = m_pSource->GetPitch(), nDstPitch = m_pDest->GetPitch();
        for (int y = 0; y < m_pDest->GetHeight(); ++y) {
            // Adding k makes the wave travel: a given shift moves up one row per step, and the
            // mask repeats it every 256 rows.
            const int o = Offset(m_nAmplitude, static_cast<int>((k + static_cast<DWORD>(y)) & 255));
            ShiftRow(pDst + static_cast<ptrdiff_t>(y) * nDstPitch, pSrc + static_cast<ptrdiff_t>(y) * nSrcPitch,
                     nWidth, nBpp, o);
        }
    }
    m_pDest->Unlock();
    m_pSource->Unlock();
    // Tested after drawing, so the frame at level 255 is still drawn before the phase changes; in
    // the falling phase that frame has height 0, the new picture unshifted.
    if (nLevel == 255) {
        if (m_nPhase == kRising) {
            m_pSource = &m_Work;
            m_nPhase = kCrossing;
            m_dwStartTime = EffectNow();
        } else if (m_nPhase == kCrossing) {
            m_pSource = m_pNew;
            m_nPhase = kFalling;
            m_dwStartTime = EffectNow();
        } else {
            End();
        }
    }
}

void CFadeRaster::End() {
    m_Work.Free();
    m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pNew, 0, 0, 0);
    FinishCommon();
}
