// FADE-ALPHA: a mask picture zoomed, and optionally spun, about the screen
// centre; the new picture shows inside the growing mask, or the old one stays
// inside the shrinking mask.
#pragma once

#include "effects/effect.h"
#include "graphics/alpha_mask.h"

class CArchive;

class CFadeAlpha : public CEffect {
public:
    CFadeAlpha();
    ~CFadeAlpha() override;

    // Scales are in 1024ths of the mask's natural size. Returns 1 when the
    // transition runs; 0 without starting when the scales are equal, a
    // picture is missing or the mask picture cannot be read.
    int Start(DWORD dwDuration, const char* pszMask, float fFrom, float fTo, CDirectDrawSurface* pDest,
              CDirectDrawSurface* pA, CDirectDrawSurface* pB, DWORD dwRotate, DWORD dwWait, CArchive* pArchive);
    void Update();
    // Copies the new picture whole onto the destination, then the common end step.
    void End() override;

    DWORD GetMsPerUnit() const { return m_dwMsPerUnit; }
    DWORD GetUnitsPerTick() const { return m_dwUnitsPerTick; }

private:
    DWORD m_dwDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerUnit = 1;
    DWORD m_dwUnitsPerTick = 1;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pFirst = nullptr;
    CDirectDrawSurface* m_pSecond = nullptr;
    CDirectDrawSurface* m_pNew = nullptr;
    CAlphaMask* m_pMask = nullptr;
    CAlphaMask m_WorkPlane;
    CAlphaMask m_MaskPlane;
    DWORD m_dwRotate = 0;
    float m_fFrom = 0.0f;
    float m_fTo = 0.0f;
    DWORD m_dwGrowing = 0;
};
