// WAIP-LINE and FADE-BLIND: a staggered front of 16-pixel bands sweeps across
// the screen; behind it each band fills line by line (line mode) or fades in
// over 16 levels (blind mode).
#pragma once

#include "effects/effect.h"
#include "graphics/direct_draw_surface.h"

class CWipeLine : public CEffect {
public:
    CWipeLine();
    ~CWipeLine() override;

    // bVertical 1: the bands are rows and the front moves down; 0: columns,
    // moving right. Returns 1 when it runs; 0 without starting when a picture
    // is missing or the work surface cannot be had.
    int Start(DWORD dwDuration, DWORD dwVertical, DWORD dwLineMode, CDirectDrawSurface* pDest,
              CDirectDrawSurface* pOld, CDirectDrawSurface* pNew, DWORD dwWait);
    void Update();
    // Copies the new picture whole onto the destination, the common end step,
    // and frees the work surface.
    void End() override;

    DWORD GetStepCount() const { return m_dwStepCount; }
    DWORD GetMsPerStep() const { return m_dwMsPerStep; }
    DWORD GetStepsPerTick() const { return m_dwStepsPerTick; }

private:
    void DrawStep(int n);

    DWORD m_dwDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerStep = 1;
    DWORD m_dwStepsPerTick = 1;
    DWORD m_dwStepCount = 0;
    int32_t m_nLastStep = 0;
    DWORD m_dwVertical = 0;
    DWORD m_dwLineMode = 1;
    CDirectDrawSurface m_Work;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pOld = nullptr;
    CDirectDrawSurface* m_pNew = nullptr;
};
