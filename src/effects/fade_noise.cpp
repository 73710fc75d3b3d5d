/*
 * Runs two blends in a row, old picture to noise and noise to new picture, on one pair of rates
 * and one start time. Update refills the noise surface before each blend, picks the blend by
 * phase, and at level 255 either moves to phase 1 or calls End. Start creates the noise surface
 * and End frees it.
 */
#include "effects/fade_noise.h"

#include "effects/effect_host.h"
#include "effects/work_surface.h"

CFadeNoise::CFadeNoise() { SetHandler(0, &CFadeNoise::Update); }

CFadeNoise::~CFadeNoise() { SetHandler(0, &CTask::EmptyHandler); }

int CFadeNoise::Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pA, CDirectDrawSurface* pB,
                      DWORD dwWait, const int32_t* pRect) {
    if (!pDest || !pA || !pB) return 0;
    if (!CreateWorkSurface(&m_Noise, pDest)) return 0;
    m_dwStartTime = EffectNow();
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pA = pA;
    m_pB = pB;
    if (pRect) {
        for (int i = 0; i < 4; ++i) m_nRect[i] = pRect[i];
    } else {
        m_nRect[0] = 0;
        m_nRect[1] = 0;
        m_nRect[2] = kEffectScreenWidth;
        m_nRect[3] = kEffectScreenHeight;
    }
    // Each phase gets half: 2000 ms leaves 1000, so 3 ms per level and 765 ms per phase.
    m_dwHalfDuration = (dwDuration ? dwDuration : 1) / 2;
    if (m_dwHalfDuration == 0) m_dwHalfDuration = 1;
    m_dwMsPerLevel = m_dwHalfDuration >> 8;
    if (m_dwMsPerLevel == 0) m_dwMsPerLevel = 1;
    m_dwLevelsPerTick = 256 / m_dwHalfDuration;
    if (m_dwLevelsPerTick == 0) m_dwLevelsPerTick = 1;
    m_nPhase = 0;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CFadeNoise::Update() {
    if (!BeginFrame()) return;
    DWORD k = (EffectNow() - m_dwStartTime) / m_dwMsPerLevel;
    // Phase 1 must not take this branch, or picture A would flash back between the noise and B.
    if (k == 0 && m_nPhase == 0) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pA, 0, 0, 0);
        return;
    }
    uint64_t qwLevel = static_cast<uint64_t>(m_dwLevelsPerTick) * k;
    const DWORD dwLevel = qwLevel >= 255 ? 255 : static_cast<DWORD>(qwLevel);
    m_Noise.Noise(0, 0, 0, 0);
    RECT rc;
    if (m_nPhase == 0)
        m_pDest->BlendBlt(&rc, m_pA, m_nRect[0], m_nRect[1], m_nRect[2], m_nRect[3], &m_Noise, m_nRect[0],
                          m_nRect[1], dwLevel);
    else
        m_pDest->BlendBlt(&rc, &m_Noise, m_nRect[0], m_nRect[1], m_nRect[2], m_nRect[3], m_pB, m_nRect[0],
                          m_nRect[1], dwLevel);
    if (dwLevel == 255) {
        if (m_nPhase == 0) {
            m_nPhase = 1;
            // Without a restarted clock the next update would still compute level 255 and end the
            // effect before the noise had faded into B.
            m_dwStartTime = EffectNow();
        } else {
            End();
        }
    }
}

void CFadeNoise::End() {
    FinishCommon();
    m_Noise.Free();
}
