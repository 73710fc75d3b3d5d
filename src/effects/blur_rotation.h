// EVENT BLUR-ROTATION: the picture zooms (and, with rotate, turns) while
// each frame keeps part of the one before, leaving a fading trail.
#pragma once

#include "effects/effect.h"
#include "graphics/dib.h"

class CBlurRotation : public CEffect {
public:
    CBlurRotation();
    ~CBlurRotation() override;

    // Scales in 1024ths of the natural size; with rotate the scale is also
    // the angle (1024 steps a turn). dwAlpha, the weight of each new frame,
    // is held to 0-255. Returns 1 when it runs; 0 without starting when the
    // scales are equal, a picture is missing or the work images cannot be had.
    int Start(DWORD dwDuration, float fFrom, float fTo, CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture,
              DWORD dwAlpha, DWORD dwRotate, DWORD dwWait);
    void Update();
    // Releases the work images, then the common end step; the destination
    // keeps the last frame.
    void End() override;

    DWORD GetMsPerUnit() const { return m_dwMsPerUnit; }
    DWORD GetUnitsPerTick() const { return m_dwUnitsPerTick; }

private:
    void ReleaseImages();

    DWORD m_dwDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerUnit = 1;
    DWORD m_dwUnitsPerTick = 1;
    DWORD m_dwGrowing = 0;
    float m_fFrom = 0.0f;
    float m_fTo = 0.0f;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pPicture = nullptr;
    CDIB m_Work1, m_Work2, m_Work3, m_Work4;
    int32_t m_nPhase = 0;
    DWORD m_dwRotate = 0;
    DWORD m_dwAlpha = 255;
};
