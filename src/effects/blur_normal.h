// EVENT BLUR-NORMAL: the picture is smeared along one axis by a growing
// distance, each frame built on the two before it.
#pragma once

#include "effects/effect.h"
#include "graphics/dib.h"

class CBlurNormal : public CEffect {
public:
    CBlurNormal();
    ~CBlurNormal() override;

    // dwDuration in tens of ms; dwVertical 1 smears along the vertical axis;
    // dwAlpha is held to 0-255. Returns 1 when it runs; 0 without starting
    // when a picture is missing or the work images cannot be had.
    int Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture, DWORD dwVertical,
              DWORD dwAlpha, DWORD dwWait);
    void Update();
    // Releases the work images, then the common end step; the destination
    // keeps the last frame.
    void End() override;

    DWORD GetDuration() const { return m_dwDuration; }
    DWORD GetMsPerPixel() const { return m_dwMsPerPixel; }
    DWORD GetPixelsPerTick() const { return m_dwPixelsPerTick; }

private:
    void ReleaseImages();

    DWORD m_dwDuration = 10;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerPixel = 1;
    DWORD m_dwPixelsPerTick = 1;
    DWORD m_dwVertical = 0;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pPicture = nullptr;
    CDIB m_Work[3];
    int32_t m_nPhase = 0;
    DWORD m_dwAlpha = 255;
};
