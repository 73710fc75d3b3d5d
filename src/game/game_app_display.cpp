// The switch between window and full screen as the application sees it.
#include "game/game_app.h"

// Until the display is part of the shell the state is only remembered, so
// the menu marks and the setting behave as they will with the display.
UINT CGameApp::IsFullScreen() { return m_bDisplayFullScreen; }

void CGameApp::SetDisplayFullScreen(int on) { m_bDisplayFullScreen = on ? 1 : 0; }
