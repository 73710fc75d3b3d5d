// What a snow flake and a falling leaf share: a place in the weather's box
// that drifts with the wind, starts again at the top when it falls through
// the floor, and is projected onto the screen through the camera.
#pragma once

#include "engine/task.h"
#include "graphics/matrix4.h"
#include "graphics/vector3.h"

class CAlphaMask;
class CDirectDrawSurface;

class CWeatherParticle : public CTask {
public:
    CWeatherParticle(CAlphaMask* pMask, float fDepth, float* pRangeX, float* pRangeY, float* pRangeZ);

    UINT IsVisible() const { return m_bVisible; }
    // A fresh place in the box, at rest and not shown.
    void Respawn();

    float* m_pRangeX;
    float* m_pRangeY;
    float* m_pRangeZ;
    float m_fFloor;
    float m_fLimitX;
    float m_fLimitZ;
    CAlphaMask* m_pMask;
    int m_nCX = 0, m_nCY = 0;
    CDirectDrawSurface* m_pTarget = nullptr;
    CMatrix4* m_pView = nullptr;
    CVector3* m_pWind = nullptr;
    CVector3 m_Position;
    CVector3 m_Offset;
    CVector3 m_Velocity;
    int m_nScreenX = 0, m_nScreenY = 0, m_nScale = 0;
    UINT m_bVisible = 0;
    float m_fDepth;

protected:
    // The screen, camera and wind it moves through; it starts afresh.
    void Aim(CDirectDrawSurface* pTarget, CMatrix4* pView, CVector3* pWind);
    // One step of drift (fDrift: how strongly the wind pulls), the floor and
    // the sides, then where it shows on the screen.
    void DriftAndProject(float fDrift);
};
