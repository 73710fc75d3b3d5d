// The snow: a task beside the scene with its own list of flakes that drift
// with the wind through the weather's small world. It repaints the scene's
// picture every frame (unless a transition runs), moves its flakes once an
// interval and adds them to the screen, far flakes through the weather mask.
#pragma once

#include "engine/task.h"
#include "engine/task_manager.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/matrix4.h"
#include "graphics/vector3.h"

class CAlphaMask;
class CArchive;

class CSnowEffect : public CTask {
public:
    CSnowEffect();
    ~CSnowEffect() override;

    // Where the flake picture (and the leaves' sheets) are read from.
    void SetArchive(CArchive* pArchive) { m_pArchive = pArchive; }
    // 1 when the snow falls after the call. A count below 1 starts nothing;
    // a flake picture that cannot be read, a missing screen or an unusable
    // weather mask start nothing either and are logged.
    int Start(int nCount, CDirectDrawSurface* pBackground, const char* pszPicture, CAlphaMask* pMask, float fDepth);
    void Stop();
    void SetCount(int nCount);
    void SetCameraPosition(float x, float y, float z);
    // Whole degrees.
    void SetCameraDirection(int x, int y, int z);
    void SetWind(float x, float y, float z) { m_Wind = CVector3(x, y, z); }
    void SetInterval(UINT uMs) { m_uInterval = uMs; }
    void UpdateCamera();
    void Update();  // phase 0
    void SetUpdateEnabled(UINT uOn) { m_uUpdateEnabled = uOn; }
    CTaskManager* GetTaskList() { return &m_Particles; }
    bool IsActive() const { return m_bActive != 0; }

    UINT m_uUpdateEnabled = 1;
    float m_fDepth = 0.0f;
    float m_fRangeX = 10.0f;
    float m_fRangeY = 10.0f;
    float m_fRangeZ = 10.0f;
    CTaskManager m_Particles;
    CVector3 m_Wind;
    CVector3 m_CameraPosition{0.0f, 0.0f, -2.0f};
    CVector3 m_CameraDirection;
    CMatrix4 m_View;
    CDirectDrawSurface m_Flake;
    CDirectDrawSurface* m_pBackground = nullptr;
    CAlphaMask* m_pMask = nullptr;
    DWORD m_dwLastMove = 0;
    int m_nCount = 0;
    UINT m_bActive = 0;
    UINT m_uInterval = 32;
    int m_nSurplus = 0;
    CDirectDrawSurface* m_pTarget = nullptr;
    CArchive* m_pArchive = nullptr;

protected:
    // The repaint of the scene's picture and the run of the particle list
    // (phases 0 and 1 when bMove, else 1 alone), then the dirty mark.
    void RunParticles(CDirectDrawSurface* pBackground, bool bMove);
    // The screen the weather draws on: the display's, else the picture given.
    static CDirectDrawSurface* ScreenFor(CDirectDrawSurface* pBackground);

private:
    void AddFlakes(int n);
};
