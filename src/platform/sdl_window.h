// Layer-internal: what the display's presenter and the menu bar need of the
// window module. Only src/platform/ includes this header.
//
// The SDL window of an HWND holds the menu bar (when the window has a menu)
// above the client area: in a window, client y = SDL window y - the bar's
// height; in full screen the client area is the whole (logical) picture and
// the bar, when shown, lies over its top rows.
#pragma once

#include <SDL.h>

#include "platform/win_types.h"

// The height of the menu bar: GetSystemMetrics(SM_CYMENU) and what
// AdjustWindowRectEx adds for a menu.
constexpr int kQmMenuBarHeight = 20;
// The caption the window manager draws outside the SDL window, counted in
// window rectangles: GetSystemMetrics(SM_CYCAPTION).
constexpr int kQmCaptionHeight = 20;

SDL_Window* QmGetSdlWindow(HWND hwnd);
HWND QmGetHwndOfSdlWindow(SDL_Window* window);
// kQmMenuBarHeight when the window has a menu, else 0.
int QmGetMenuBarHeight(HWND hwnd);
// Where the client area starts in SDL window coordinates: the bar's height
// in a window, 0 in full screen.
int QmGetClientTop(HWND hwnd);

// Full screen is SDL desktop full screen; the presenter sets its logical
// size. The window keeps its client size, and leaving restores its place.
void QmSetWindowFullScreen(HWND hwnd, bool on);
bool QmIsWindowFullScreen(HWND hwnd);

// Every SDL mouse event of a window (motion, buttons, wheel; SDL window
// coordinates) is first offered to the menu bar. Answering true consumes it:
// it never becomes a client-area message. Events over the bar that the hook
// does not take are dropped unless the mouse is captured.
using QmMenuBarMouseHook = bool (*)(HWND hwnd, const SDL_Event& event);
void QmSetMenuBarMouseHook(QmMenuBarMouseHook hook);

// Called after SetMenu and DrawMenuBar, so the bar can redraw.
using QmMenuBarChangedHook = void (*)(HWND hwnd);
void QmSetMenuBarChangedHook(QmMenuBarChangedHook hook);

// SDL's video subsystem, started on first use by the window module.
bool QmEnsureSdlVideo();
