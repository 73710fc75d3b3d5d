// The rain: a task beside the scene with its own list of drops, a camera in
// the weather's small world and the view matrix built from it. Every frame
// it repaints the scene's picture (unless a transition runs), moves its
// drops once an interval and draws them, far drops through the weather mask.
#pragma once

#include "engine/task.h"
#include "engine/task_manager.h"
#include "graphics/matrix4.h"
#include "graphics/vector3.h"

class CAlphaMask;
class CDirectDrawSurface;

class CRainEffect : public CTask {
public:
    CRainEffect();
    ~CRainEffect() override;

    // 1 when the rain falls after the call. A count below 1, a missing
    // screen or a weather mask that is missing or not the screen's size
    // starts nothing (the last two are logged).
    int Start(int nCount, CDirectDrawSurface* pBackground, CAlphaMask* pMask, float fDepth);
    void Stop();
    void SetCount(int nCount);
    void SetCameraPosition(float x, float y, float z);
    // Whole degrees.
    void SetCameraDirection(int x, int y, int z);
    void SetInterval(UINT uMs) { m_uInterval = uMs; }
    void UpdateCamera();
    void Update();  // phase 0
    // The backlog switches the drawing off while it shows.
    void SetUpdateEnabled(UINT uOn) { m_uUpdateEnabled = uOn; }

    bool IsActive() const { return m_bActive != 0; }
    CTaskManager* GetTaskList() { return &m_Particles; }

    UINT m_uUpdateEnabled = 1;
    CDirectDrawSurface* m_pBackground = nullptr;
    float m_fDepth = 0.0f;
    CTaskManager m_Particles;
    CVector3 m_CameraPosition{0.0f, 0.0f, -2.0f};
    CVector3 m_CameraDirection;
    CMatrix4 m_View;
    CAlphaMask* m_pMask = nullptr;
    DWORD m_dwLastMove = 0;
    int m_nCount = 0;
    int m_nSurplus = 0;
    UINT m_bActive = 0;
    UINT m_uInterval = 64;
    float m_fRangeX = 10.0f;
    float m_fRangeY = 10.0f;
    float m_fRangeZ = 10.0f;
    // Where the drops are drawn: the display's secondary surface.
    CDirectDrawSurface* m_pTarget = nullptr;

private:
    void AddDrops(int n);
};

// Whether a mask can stand beside a screen for the far-particle test: it
// must have its data and the screen's size. Logs why not, naming the effect.
bool WeatherMaskUsable(const char* pszEffect, CAlphaMask* pMask, CDirectDrawSurface* pTarget);
