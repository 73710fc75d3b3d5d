// MASK_MOVE: a screen-size mask picture slides across the screen as the soft
// edge of a wipe, the new picture filling in behind it.
#pragma once

#include "effects/effect.h"
#include "graphics/alpha_mask.h"

class CArchive;

class CMaskMove : public CEffect {
public:
    enum Direction : DWORD { kFromLeft = 0, kFromTop = 1, kFromRight = 2, kFromBottom = 3 };

    CMaskMove();
    ~CMaskMove() override;

    // Returns 1 when the transition runs; 0 without starting when the
    // direction is not 0-3, a picture is missing or the mask picture cannot
    // be read.
    int Start(DWORD dwDuration, const char* pszMask, CDirectDrawSurface* pDest, CDirectDrawSurface* pA,
              CDirectDrawSurface* pB, DWORD dwDirection, DWORD dwWait, CArchive* pArchive);
    void Update();
    // Copies the new picture whole onto the destination, then the common end step.
    void End() override;

    DWORD GetMsPerStep() const { return m_dwMsPerStep; }
    DWORD GetStepsPerTick() const { return m_dwStepsPerTick; }
    DWORD GetExtent() const { return m_dwExtent; }

private:
    // The work plane with the mask's upper left corner at (nX, nY): 255
    // behind the mask, 0 in front of it.
    void BuildPlane(int nX, int nY);

    DWORD m_dwDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerStep = 1;
    DWORD m_dwStepsPerTick = 1;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pA = nullptr;
    CDirectDrawSurface* m_pB = nullptr;
    CAlphaMask m_WorkPlane;
    CAlphaMask m_MaskPlane;  // the mask picture, fitted to the screen
    CAlphaMask* m_pMask = nullptr;
    DWORD m_dwDirection = 0;
    DWORD m_dwExtent = 0;
};
