// One snow flake: a picture drifting with the wind through the weather's
// world, added to the screen at a size that grows as it comes near.
#pragma once

#include "effects/weather_particle.h"

class CAlphaMask;
class CDirectDrawSurface;

class CSnowFlake : public CWeatherParticle {
public:
    CSnowFlake(CDirectDrawSurface* pTarget, CMatrix4* pView, CDirectDrawSurface* pPicture, CVector3* pWind,
               CAlphaMask* pMask, float fDepth, float* pRangeX, float* pRangeY, float* pRangeZ);
    ~CSnowFlake() override;

    void SetTarget(CDirectDrawSurface* pTarget, CMatrix4* pView, CDirectDrawSurface* pPicture, CVector3* pWind);
    void Move();  // phase 0
    void Draw();  // phase 1

    CDirectDrawSurface* m_pPicture = nullptr;
};
