/*
 * Cross-fades picture A into picture B with a weight for each pixel that is taken from a mask
 * picture. Start reads the mask, fits it to the screen and derives the step rate from the
 * duration. On each frame Update turns the elapsed time into a step from 0 to 511, computes the
 * whole weight plane from the mask and blends the two pictures through it. At step 511 it calls
 * End, which puts B on the destination and releases the planes.
 */
#include "effects/mask_cross.h"

#include "effects/effect_host.h"
#include "effects/mask_picture.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/mmx.h"

namespace {

// The weight rows. The byte-group path works in 16-bit lanes that the
// compiler vectorises; the table path reads the shared product tables.
void RiseFromZeroGroup(uint8_t* d, const uint8_t* m, int n, uint32_t s) {
    for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>((static_cast<uint16_t>(m[i]) * s) >> 8);
}
// Moves from m at t = 0 toward 255. A mask value of 200 gives 227 at t = 128. At t = 255 values
// below 255 reach only 254, which is why End copies the new picture whole.
void RiseToFullGroup(uint8_t* d, const uint8_t* m, int n, uint32_t t) {
    const uint32_t full = 255 * t, keep = 256 - t;
    for (int i = 0; i < n; ++i) {
        uint32_t v = (full + m[i] * keep) >> 8;
        d[i] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
}
void RiseFromZeroTable(uint8_t* d, const uint8_t* m, int n, uint32_t s) {
    // This term depends only on s, so it is read once, outside the loop; it is the table entry for
    // mask value 0.
    const uint8_t zero = g_InvTable[s];
    for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(g_MulTable[m[i] * 256 + s] + zero);
}
void RiseToFullTable(uint8_t* d, const uint8_t* m, int n, uint32_t t) {
    const uint8_t full = g_MulTable[255 * 256 + t];
    for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(g_InvTable[m[i] * 256 + t] + full);
}

}  // namespace

CMaskCross::CMaskCross() { SetHandler(0, &CMaskCross::Update); }

CMaskCross::~CMaskCross() { SetHandler(0, &CTask::EmptyHandler); }

// Uses the same row functions as Update with a length of 1, so both give the same weight. The step
// must not exceed 511, or s - 256 would run past the 256 entries of a table row.
uint8_t CMaskCross::Weight(uint8_t m, uint32_t s, bool bMmx) {
    uint8_t d = 0;
    if (s < 256)
        (bMmx ? RiseFromZeroGroup : RiseFromZeroTable)(&d, &m, 1, s);
    else
        (bMmx ? RiseToFullGroup : RiseToFullTable)(&d, &m, 1, s - 256);
    return d;
}

int CMaskCross::Start(DWORD dwDuration, const char* pszMask, CDirectDrawSurface* pDest, CDirectDrawSurface* pA,
                      CDirectDrawSurface* pB, DWORD dwWait, CArchive* pArchive) {
    if (!pDest || !pA || !pB) return 0;
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pA = pA;
    m_pB = pB;
    CAlphaMask picture;
    // Without its mask there is nothing to cross through: the caller shows the new picture at once.
    if (!ReadMaskPicture(pszMask, pArchive, &picture)) return 0;
    m_WorkPlane.Release();
    // If either plane fails, both are released, so no half-made pair stays behind.
    if (m_WorkPlane.Create(kEffectScreenWidth, kEffectScreenHeight) != 0 ||
        !FitMaskToScreen(&picture, &m_MaskPlane)) {
        ReleasePlanes();
        return 0;
    }
    m_pMask = &m_MaskPlane;
    m_dwDuration = dwDuration ? dwDuration : 1;
    // Whole milliseconds per step, at least 1; short durations take several steps per tick
    // instead. With 2000 ms a step lasts 3 ms and step 511 comes at 1533 ms. With 100 ms there are
    // 5 steps per tick, and the cap is reached at 103 ms.
    m_dwMsPerStep = m_dwDuration >> 9;
    if (m_dwMsPerStep == 0) m_dwMsPerStep = 1;
    m_dwStepsPerTick = 512 / m_dwDuration;
    if (m_dwStepsPerTick == 0) m_dwStepsPerTick = 1;
    m_dwStartTime = EffectNow();
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CMaskCross::Update() {
    if (!BeginFrame()) return;
    DWORD k = (EffectNow() - m_dwStartTime) / m_dwMsPerStep;
    if (k == 0) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pA, 0, 0, 0);
        return;
    }
    // Multiplied in 64 bits, so that a very late frame is capped at 511 and does not wrap round to
    // an early step.
    uint64_t qwStep = static_cast<uint64_t>(m_dwStepsPerTick) * k;
    uint32_t s = qwStep > 511 ? 511 : static_cast<uint32_t>(qwStep);
    const int n = kEffectScreenWidth * kEffectScreenHeight;
    const bool bMmx = IsMMXAvailable() != 0;
    uint8_t* d = m_WorkPlane.GetData();
    const uint8_t* m = m_pMask->GetData();
    if (s < 256)
        (bMmx ? RiseFromZeroGroup : RiseFromZeroTable)(d, m, n, s);
    else
        (bMmx ? RiseToFullGroup : RiseToFullTable)(d, m, n, s - 256);
    m_pDest->MaskBlend(m_pA, m_pB, d);
    if (s == 511) End();
}

void CMaskCross::ReleasePlanes() {
    m_MaskPlane.Release();
    m_WorkPlane.Release();
    // The pointer refers to m_MaskPlane, so it is cleared together with the plane's data.
    m_pMask = nullptr;
}

void CMaskCross::End() {
    m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pB, 0, 0, 0);
    ReleasePlanes();
    FinishCommon();
}
