// Where the display layer meets the window layer: the window a clipper or a
// window DC is bound to gives the presenter its SDL window and menu bar, and
// its client origin maps screen coordinates onto the picture.
#pragma once

#include "platform/win_types.h"

struct SDL_Window;

// Hands the window to the presenter.
void DDWindowAttach(HWND window);
// The client area's top-left corner in screen coordinates.
void DDWindowClientOrigin(HWND window, POINT* origin);
SDL_Window* DDWindowSdl(HWND window);
// The height of the window's menu bar (0 without a menu).
int DDWindowMenuBarHeight(HWND window);
void DDWindowSetFullScreen(HWND window, bool on);
