// The application's accessors for the effects and the title.
#include "app/game_app.h"
#include "effects/fade_cross.h"
#include "graphics/draw.h"

CFadeCross* CGameApp::GetFadeCross(int entry) const {
    return (entry == 8 || entry == 9) ? static_cast<CFadeCross*>(m_apEffect[entry - 5]) : nullptr;
}

CDirectDrawSurface* CGameApp::GetScreenSurface() {
    CDraw* pDraw = CDraw::GetDisplay();
    return pDraw ? pDraw->GetSecondarySurface() : nullptr;
}
