// The alpha cross-fade within a rectangle: the scene's FADE-CROSS and the
// opening and closing fade of every screen. Two instances live in the
// application: one for the scene, the title, save/load and the date screens,
// one for the extras screens and the confirmation dialog.
#pragma once

#include "effects/effect.h"

class CFadeCross : public CEffect {
public:
    CFadeCross();
    ~CFadeCross() override;

    // Starts a fade of dwDuration ms (0 is taken as 1) from pA to pB on
    // pDest inside pRect (x, y, width, height), or the whole screen when
    // pRect is null. Returns 1, or 0 without starting when a picture is missing.
    int Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pA,
              CDirectDrawSurface* pB, DWORD dwWait, const int32_t* pRect);
    void Update();
    // Draws picture B into the rectangle, then the common end step.
    void End() override;
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // 1 when Enter or a click asked the last fade to end early.
    int32_t IsClicked() const { return m_nClicked; }
    DWORD GetMsPerLevel() const { return m_dwMsPerLevel; }
    DWORD GetLevelsPerTick() const { return m_dwLevelsPerTick; }
    // When the last fade reaches its last level, unless cut short.
    DWORD GetEndTime() const { return m_dwStartTime + m_dwMsPerLevel * ((255 + m_dwLevelsPerTick - 1) / m_dwLevelsPerTick); }

private:
    int32_t m_nRect[4] = {0, 0, 0, 0};
    DWORD m_dwDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerLevel = 1;
    DWORD m_dwLevelsPerTick = 1;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pA = nullptr;
    CDirectDrawSurface* m_pB = nullptr;
    int32_t m_nClicked = 0;
};
