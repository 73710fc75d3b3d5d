// Input as the window system would deliver it, for tests and the scenario
// runner: each call queues the SDL event a player's action would cause, so
// it goes through the same translation. Coordinates are client coordinates.
#pragma once

#include "platform/win_types.h"

void QmInjectMouseMove(HWND hwnd, int x, int y);
// button: 1 left, 2 middle, 3 right
void QmInjectMouseButton(HWND hwnd, int button, bool down, int x, int y);
// steps > 0: turned away from the user
void QmInjectMouseWheel(HWND hwnd, int steps);
void QmInjectKey(HWND hwnd, UINT vk, bool down);
// The window manager's close button.
void QmInjectCloseRequest(HWND hwnd);
void QmInjectFocus(HWND hwnd, bool gained);
