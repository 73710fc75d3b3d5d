// Turns a picture through one full turn about its centre at natural size
// (EVENT ROTATE), clockwise or anticlockwise.
#pragma once

#include "effects/effect.h"
#include "graphics/direct_draw_surface.h"

class CRotate : public CEffect {
public:
    CRotate();
    ~CRotate() override;

    // Returns 1 when started; 0 when a picture is missing or the work
    // surface cannot be had.
    int Start(DWORD dwDuration, DWORD dwClockwise, CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture,
              DWORD dwWait);
    void Update();
    // The picture unturned, then the common end step.
    void End() override;

    DWORD GetMsPerStep() const { return m_dwMsPerStep; }
    DWORD GetStepsPerTick() const { return m_dwStepsPerTick; }
    // The angle index shown at step s (0 to 1023).
    static int AngleAt(DWORD dwStep, DWORD dwClockwise) {
        return static_cast<int>((dwClockwise ? 1024 - dwStep : dwStep) & 1023);
    }

private:
    DWORD m_dwDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerStep = 1;
    DWORD m_dwStepsPerTick = 1;
    DWORD m_dwClockwise = 0;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pPicture = nullptr;
    CDirectDrawSurface m_Work;
};
