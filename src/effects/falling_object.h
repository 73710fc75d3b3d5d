// One falling leaf: an animated sprite from a sheet, drifting with the wind
// more slowly than snow and turning as it falls.
#pragma once

#include "engine/task.h"
#include "graphics/matrix4.h"
#include "graphics/vector3.h"

class CAlphaMask;
class CDirectDrawSurface;

class CFallingObject : public CTask {
public:
    static constexpr UINT kSpriteCount = 9;

    // A sprite index of 9 or more has no cell: such a leaf never shows.
    CFallingObject(CDirectDrawSurface* pTarget, CMatrix4* pView, UINT uSprite, CVector3* pWind,
                   CDirectDrawSurface* pSheet, CAlphaMask* pMask, float fDepth, float* pRangeX, float* pRangeY,
                   float* pRangeZ);
    ~CFallingObject() override;

    void SetSprite(CDirectDrawSurface* pTarget, CMatrix4* pView, UINT uSprite, CVector3* pWind,
                   CDirectDrawSurface* pSheet);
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
    int m_nFrame = 0;
    int m_nTick = 0;
    int m_nPeriod = 0;
    int m_nSpin = 0;
    int m_nAngle = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nFrameCount = 0;
    int m_nCX = 0, m_nCY = 0;
    CDirectDrawSurface* m_pTarget = nullptr;
    CDirectDrawSurface* m_pSheet = nullptr;
    UINT m_uSprite = 0;
    CMatrix4* m_pView = nullptr;
    CVector3* m_pWind = nullptr;
    CVector3 m_Position;
    CVector3 m_Offset;
    CVector3 m_Velocity;
    int m_nScreenX = 0, m_nScreenY = 0, m_nScale = 0;
    UINT m_bVisible = 0;
    float m_fDepth;
};
