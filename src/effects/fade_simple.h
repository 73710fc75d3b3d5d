// A fade of one picture to white. Nothing in the game starts it; Start is
// given so that it can be used and tested like the cross-fade.
#pragma once

#include "effects/effect.h"

class CFadeSimple : public CEffect {
public:
    CFadeSimple();
    ~CFadeSimple() override;

    // Fades pPicture on pDest to white over dwDuration ms (0 is taken as 1).
    int Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture,
              DWORD dwWait);
    void Update();
    // Draws the picture at full brightness and asks the next update to end.
    void Skip();
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    // The picture brightened by nLevel onto the destination, marked dirty.
    void DrawLevel(BYTE nLevel);

    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerLevel = 1;
    DWORD m_dwLevelsPerTick = 1;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pPicture = nullptr;
};
