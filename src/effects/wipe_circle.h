// WAIP-CIRCLE: the new picture opens from the screen centre (mode 0) or
// along the pattern of angles (mode 1) through a weight plane computed from
// the shared polar maps, one weight per 4 x 4 block.
#pragma once

#include "effects/effect.h"

class CWipeCircle : public CEffect {
public:
    CWipeCircle();
    ~CWipeCircle() override;

    // dwMode 0 or 1 (another value is taken as 0). Returns 1 when it runs; 0
    // without starting when a picture is missing or the weight buffer cannot
    // be had.
    int Start(DWORD dwDuration, DWORD dwMode, CDirectDrawSurface* pDest, CDirectDrawSurface* pOld,
              CDirectDrawSurface* pNew, DWORD dwWait);
    void Update();

    // The weight of the block at (x, y) at time t (mode 1: t may be negative).
    static uint8_t BlockWeight(DWORD dwMode, int x, int y, int32_t t);
    // The t of a frame dwElapsed ms after the start.
    static int32_t TimeOf(DWORD dwMode, DWORD dwElapsed, DWORD dwDuration);
    const uint8_t* GetWeights() const { return m_pWeights; }

private:
    // One block for the whole program, kept between runs.
    static uint8_t* s_pBuffer;

    uint8_t* m_pWeights = nullptr;
    DWORD m_dwStartTime = 0;
    DWORD m_dwDuration = 1;
    DWORD m_dwMode = 0;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pOld = nullptr;
    CDirectDrawSurface* m_pNew = nullptr;
};
