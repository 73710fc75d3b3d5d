// The switch between window and full screen as the application sees it: the
// display's own state and switch.
#include "app/game_app.h"
#include "graphics/draw.h"

UINT CGameApp::IsFullScreen() { return GetDraw()->IsFullScreen() ? 1 : 0; }

void CGameApp::SetDisplayFullScreen(int on) { GetDraw()->SetFullScreen(on ? 1 : 0); }
