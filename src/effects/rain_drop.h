// One rain drop: a streak falling a fixed 1.6 units a move through the
// weather's world, drawn as a line that lightens what it crosses.
#pragma once

#include "engine/task.h"
#include "graphics/matrix4.h"
#include "graphics/vector3.h"

class CAlphaMask;
class CDirectDrawSurface;

class CRainDrop : public CTask {
public:
    CRainDrop(CDirectDrawSurface* pTarget, CMatrix4* pView, CAlphaMask* pMask, float fDepth, float* pRangeX,
              float* pRangeY, float* pRangeZ);
    ~CRainDrop() override;

    void SetTarget(CDirectDrawSurface* pTarget, CMatrix4* pView, CAlphaMask* pMask);
    UINT IsVisible() const { return m_bVisible; }
    void Respawn();
    void Move();   // phase 0
    void Draw();   // phase 1

    float* m_pRangeX;
    float* m_pRangeY;
    float* m_pRangeZ;
    float m_fDepth;
    float m_fFloor;
    CAlphaMask* m_pMask = nullptr;
    CDirectDrawSurface* m_pTarget = nullptr;
    CMatrix4* m_pView = nullptr;
    CVector3 m_Position;
    CVector3 m_Head;
    CVector3 m_Tail;
    int m_nX1 = 0, m_nY1 = 0, m_nX2 = 0, m_nY2 = 0;
    int m_nCX = 0, m_nCY = 0;
    UINT m_bVisible = 0;
};
