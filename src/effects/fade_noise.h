// FADE-NOISE: the old picture dissolves into animated grey noise, then the
// noise into the new picture, each over half the duration.
#pragma once

#include "effects/effect.h"
#include "graphics/direct_draw_surface.h"

class CFadeNoise : public CEffect {
public:
    CFadeNoise();
    ~CFadeNoise() override;

    // pRect (x, y, width, height), or the whole screen when null. Returns 1
    // when it runs; 0 without starting when a picture is missing or the noise
    // surface cannot be had.
    int Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pA, CDirectDrawSurface* pB,
              DWORD dwWait, const int32_t* pRect);
    void Update();
    // The common end step, then frees the noise surface; no final picture.
    void End() override;

    DWORD GetMsPerLevel() const { return m_dwMsPerLevel; }
    DWORD GetLevelsPerTick() const { return m_dwLevelsPerTick; }
    int32_t GetPhase() const { return m_nPhase; }
    CDirectDrawSurface* GetNoise() { return &m_Noise; }

private:
    int32_t m_nRect[4] = {0, 0, 0, 0};
    DWORD m_dwHalfDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerLevel = 1;
    DWORD m_dwLevelsPerTick = 1;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pA = nullptr;
    CDirectDrawSurface* m_pB = nullptr;
    CDirectDrawSurface m_Noise;
    int32_t m_nPhase = 0;
};
