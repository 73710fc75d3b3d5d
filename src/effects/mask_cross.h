// MASK_CROSS: the new picture shows through the mask's brightness in two
// halves: first each pixel rises from 0 to its mask value, then from its
// mask value to full.
#pragma once

#include "effects/effect.h"
#include "graphics/alpha_mask.h"

class CArchive;

class CMaskCross : public CEffect {
public:
    CMaskCross();
    ~CMaskCross() override;

    // Returns 1 when the transition runs; 0 without starting when a picture
    // is missing or the mask picture cannot be read.
    int Start(DWORD dwDuration, const char* pszMask, CDirectDrawSurface* pDest, CDirectDrawSurface* pA,
              CDirectDrawSurface* pB, DWORD dwWait, CArchive* pArchive);
    void Update();
    // Copies the new picture whole onto the destination, then the common end step.
    void End() override;

    DWORD GetMsPerStep() const { return m_dwMsPerStep; }
    DWORD GetStepsPerTick() const { return m_dwStepsPerTick; }
    // The weight of mask value m at step s (0-511), as each frame computes it.
    static uint8_t Weight(uint8_t m, uint32_t s, bool bMmx);

private:
    void ReleasePlanes();

    DWORD m_dwDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerStep = 1;
    DWORD m_dwStepsPerTick = 1;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pA = nullptr;
    CDirectDrawSurface* m_pB = nullptr;
    CAlphaMask m_MaskPlane;   // the mask picture, fitted to the screen
    CAlphaMask* m_pMask = nullptr;
    CAlphaMask m_WorkPlane;
};
