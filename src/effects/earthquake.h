// Shakes a picture sideways, up and down, or both, with an amplitude that
// shrinks over each cycle of 17 steps of 45 ms (EVENT EARTHQUAKE).
#pragma once

#include "effects/effect.h"

class CEarthquake : public CEffect {
public:
    CEarthquake();
    ~CEarthquake() override;

    // nMode 0 horizontal, 1 vertical, 2 both; nCycles below 1 runs one cycle.
    // Returns 1 when started, 0 when a picture is missing.
    int Start(DWORD dwMode, int32_t nCycles, CDirectDrawSurface* pDest, CDirectDrawSurface* pSource, DWORD dwWait);
    void Update();

    // The shake in pixels at a step of the cycle.
    static int Amplitude(DWORD dwStep);
    int32_t GetStep() const { return m_nStep; }
    int32_t GetCyclesLeft() const { return m_nCyclesLeft; }

private:
    void DrawShaken(int a);

    DWORD m_dwLastStepTime = 0;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pSource = nullptr;
    int32_t m_nCyclesLeft = 1;
    int32_t m_nStep = 0;
    DWORD m_dwMode = 0;
    int32_t m_nHorizontalSign = 1;
    DWORD m_dwStepTime = 45;
};
