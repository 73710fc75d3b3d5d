// One snow flake: a picture drifting with the wind through the weather's
// world, added to the screen at a size that grows as it comes near.
#pragma once

#include "engine/task.h"
#include "graphics/matrix4.h"
#include "graphics/vector3.h"

class CAlphaMask;
class CDirectDrawSurface;

class CSnowFlake : public CTask {
public:
    CSnowFlake(CDirectDrawSurface* pTarget, CMatrix4* pView, CDirectDrawSurface* pPicture, CVector3* pWind,
               CAlphaMask* pMask, float fDepth, float* pRangeX, float* pRangeY, float* pRangeZ);
    ~CSnowFlake() override;

    void SetTarget(CDirectDrawSurface* pTarget, CMatrix4* pView, CDirectDrawSurface* pPicture, CVector3* pWind);
    UINT IsVisible() const { return m_bVisible; }
    void Respawn();
    void Move();  // phase 0
    void Draw();  // phase 1

    float* m_pRangeX;
    float* m_pRangeY;
    float* m_pRangeZ;
    float m_fFloor;
    float m_fLimitX;
    float m_fLimitZ;
    CAlphaMask* m_pMask;
    int m_nCX = 0, m_nCY = 0;
    CDirectDrawSurface* m_pTarget = nullptr;
    CDirectDrawSurface* m_pPicture = nullptr;
    CMatrix4* m_pView = nullptr;
    CVector3* m_pWind = nullptr;
    CVector3 m_Position;
    CVector3 m_Offset;
    CVector3 m_Velocity;
    int m_nScreenX = 0, m_nScreenY = 0, m_nScale = 0;
    UINT m_bVisible = 0;
    float m_fDepth;
};
