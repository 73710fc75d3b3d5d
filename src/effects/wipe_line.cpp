/*
 * Runs a transition as numbered steps drawn on a work surface that persists between frames. Start
 * fills that surface with the old picture and fixes the step rate; Update turns elapsed time into
 * a step number, has DrawStep paint the bands that step touches, then copies the surface to the
 * destination. Bands the front has passed are not drawn again, so their finished pixels must stay
 * on the work surface until End frees it.
 */
#include "effects/wipe_line.h"

#include "effects/effect_host.h"
#include "effects/work_surface.h"

namespace {
constexpr int kBand = 16;
}  // namespace

CWipeLine::CWipeLine() { SetHandler(0, &CWipeLine::Update); }

CWipeLine::~CWipeLine() { SetHandler(0, &CTask::EmptyHandler); }

int CWipeLine::Start(DWORD dwDuration, DWORD dwVertical, DWORD dwLineMode, CDirectDrawSurface* pDest,
                     CDirectDrawSurface* pOld, CDirectDrawSurface* pNew, DWORD dwWait) {
    if (!pDest || !pOld || !pNew) return 0;
    if (!CreateWorkSurface(&m_Work, pDest)) return 0;
    m_dwStartTime = EffectNow();
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pOld = pOld;
    m_pNew = pNew;
    m_dwDuration = dwDuration ? dwDuration : 1;
    const DWORD dwDimension = dwVertical ? kEffectScreenHeight : kEffectScreenWidth;
    // The extra 256 gives the last band time to finish its 16 stages. For a dimension of 640 there
    // are 56 steps: the band at 624 starts at step 39 and reaches stage 15 at step 54.
    m_dwStepCount = (dwDimension + 256) / kBand;
    ComputeRates(m_dwDuration, m_dwStepCount, &m_dwMsPerStep, &m_dwStepsPerTick);
    m_dwVertical = dwVertical;
    m_nLastStep = 0;
    m_dwLineMode = dwLineMode ? 1 : 0;
    Begin();
    SetTransitionRunningFlag(1);
    m_Work.Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, pOld, 0, 0, 0);
    return 1;
}

// At step n the band at 16 * (n - j) is in stage j, so up to 16 neighbouring bands change
// together, the leading one at stage 0.
void CWipeLine::DrawStep(int n) {
    const int nDimension = m_dwVertical ? kEffectScreenHeight : kEffectScreenWidth;
    const int p = kBand * n;
    for (int j = 0; j < kBand; ++j) {
        const int q = p - kBand * j;
        if (q < 0 || q >= nDimension) continue;
        if (m_dwLineMode) {
            // The band's first j + 1 lines: one more line each step.
            if (m_dwVertical)
                m_Work.Blt(0, q, kEffectScreenWidth, j + 1, m_pNew, 0, q, 0);
            else
                m_Work.Blt(q, 0, j + 1, kEffectScreenHeight, m_pNew, q, 0, 0);
        } else {
            RECT rc;
            // Runs from 15 at stage 0 to 255 at stage 15. Each blend starts from the two source
            // pictures, so stages do not add up.
            const DWORD dwAlpha = static_cast<DWORD>(kBand * j + 15);
            if (m_dwVertical)
                m_Work.BlendBlt(&rc, m_pOld, 0, q, kEffectScreenWidth, kBand, m_pNew, 0, q, dwAlpha);
            else
                m_Work.BlendBlt(&rc, m_pOld, q, 0, kBand, kEffectScreenHeight, m_pNew, q, 0, dwAlpha);
        }
    }
}

void CWipeLine::Update() {
    if (!BeginFrame()) return;
    DWORD k = (EffectNow() - m_dwStartTime) / m_dwMsPerStep;
    if (k == 0) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pOld, 0, 0, 0);
        return;
    }
    // Multiplied in 64 bits so that a very late frame cannot wrap to a small step before the limit
    // is applied.
    uint64_t qwStep = static_cast<uint64_t>(m_dwStepsPerTick) * k;
    const int s = static_cast<int>(qwStep > m_dwStepCount ? m_dwStepCount : qwStep);
    // Steps a late frame passed over are drawn in order, so no band misses a stage.
    for (int n = m_nLastStep + 1; n < s; ++n) DrawStep(n);
    DrawStep(s);
    m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, &m_Work, 0, 0, 0);
    if (static_cast<DWORD>(s) == m_dwStepCount)
        End();
    else
        m_nLastStep = s;
}

void CWipeLine::End() {
    m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pNew, 0, 0, 0);
    FinishCommon();
    m_Work.Free();
}
