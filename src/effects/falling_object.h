// One falling leaf: an animated sprite from a sheet, drifting with the wind
// more slowly than snow and turning as it falls.
#pragma once

#include "effects/weather_particle.h"

class CAlphaMask;
class CDirectDrawSurface;

class CFallingObject : public CWeatherParticle {
public:
    static constexpr UINT kSpriteCount = 9;

    // A sprite index of 9 or more has no cell: such a leaf never shows.
    CFallingObject(CDirectDrawSurface* pTarget, CMatrix4* pView, UINT uSprite, CVector3* pWind,
                   CDirectDrawSurface* pSheet, CAlphaMask* pMask, float fDepth, float* pRangeX, float* pRangeY,
                   float* pRangeZ);
    ~CFallingObject() override;

    void SetSprite(CDirectDrawSurface* pTarget, CMatrix4* pView, UINT uSprite, CVector3* pWind,
                   CDirectDrawSurface* pSheet);
    void Move();  // phase 0
    void Draw();  // phase 1

    int m_nFrame = 0;
    int m_nTick = 0;
    int m_nPeriod = 0;
    int m_nSpin = 0;
    int m_nAngle = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nFrameCount = 0;
    CDirectDrawSurface* m_pSheet = nullptr;
    UINT m_uSprite = 0;
};
