// Where the display layer meets the window layer: the window a clipper or a
// window DC is bound to gives the presenter its SDL window, and its client
// origin maps screen coordinates onto the picture.
#pragma once

#include "platform/win_types.h"

// Hands the window's SDL window to the presenter.
void DDWindowAttach(HWND window);
// The client area's top-left corner in screen coordinates.
void DDWindowClientOrigin(HWND window, POINT* origin);
