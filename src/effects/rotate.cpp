/*
 * Turns the picture in 1024 steps, taking the step from the time since Start rather than from a
 * frame count, so slow frames skip angles. Each turned frame is composed in m_Work and then copied
 * to the destination.
 */
#include "effects/rotate.h"

#include "effects/effect_host.h"

CRotate::CRotate() { SetHandler(0, &CRotate::Update); }

CRotate::~CRotate() { SetHandler(0, &CTask::EmptyHandler); }

int CRotate::Start(DWORD dwDuration, DWORD dwClockwise, CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture,
                   DWORD dwWait) {
    if (!pDest || !pPicture) return 0;
    m_dwStartTime = EffectNow();
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pPicture = pPicture;
    m_dwDuration = dwDuration ? dwDuration : 1;
    // Long turns stretch the step, short ones take several per millisecond: 4096 ms gives 4 ms a
    // step, while 512 ms gives 2 steps a tick and ends at tick 512.
    m_dwMsPerStep = m_dwDuration >> 10;
    if (m_dwMsPerStep == 0) m_dwMsPerStep = 1;
    m_dwStepsPerTick = 1024 / m_dwDuration;
    if (m_dwStepsPerTick == 0) m_dwStepsPerTick = 1;
    m_dwClockwise = dwClockwise ? 1 : 0;
    m_Work.Free();
    if (m_Work.Create(kEffectScreenWidth, kEffectScreenHeight, 2048) != 0) return 0;
    m_Work.Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, pDest, 0, 0, 0);
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CRotate::Update() {
    if (!BeginFrame()) return;
    const DWORD k = (EffectNow() - m_dwStartTime) / m_dwMsPerStep;
    if (k == 0) {
        m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pPicture, 0, 0, 0);
        return;
    }
    // The product is 64 bits wide so that a very late frame cannot wrap round to an early step.
    const uint64_t qwStep = static_cast<uint64_t>(m_dwStepsPerTick) * k;
    const DWORD s = qwStep >= 1023 ? 1023 : static_cast<DWORD>(qwStep);
    m_Work.RotateBlt(0, 0, m_pPicture->GetWidth() / 2, m_pPicture->GetHeight() / 2, m_pPicture,
                     AngleAt(s, m_dwClockwise), 1024.0f);
    m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, &m_Work, 0, 0, 0);
    // Step 1023 is one index short of the full turn; End closes the gap with the unturned picture.
    if (s == 1023) End();
}

void CRotate::End() {
    m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pPicture, 0, 0, 0);
    FinishCommon();
    m_Work.Free();
}
