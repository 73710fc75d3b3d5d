// Layer-internal state of the window module.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>
#include <string>

#include "platform/user32.h"

struct HWND__ {
    std::string className;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string title;  // Shift-JIS
    RECT rect{};        // window rectangle, caption included, in screen coordinates
    HMENU menu = nullptr;
    std::map<std::string, HANDLE> props;
    std::map<int, LONG_PTR> longs;  // GWL_USERDATA and the extra longs
    SDL_Window* sdl = nullptr;
    bool visible = false;
    bool fullScreen = false;
    bool invalid = false;
    bool destroying = false;
    int fullClientW = 0, fullClientH = 0;  // the client size kept in full screen
    // A window with a parent (a dialog, its controls, a tooltip) has no SDL
    // window: the dialog layer draws it into its top-level owner's picture.
    // A child's rect is in its parent's client coordinates.
    HWND parent = nullptr;
    int id = 0;  // a child's control id (the menu argument of its creation)
};

namespace qm_user32 {
bool IsLiveWindow(HWND hwnd);
int CaptionHeight(HWND hwnd);
// Client origin in screen coordinates.
POINT ClientOrigin(HWND hwnd);
void ClientSize(HWND hwnd, int* w, int* h);
HWND WindowOfSdlId(Uint32 id);
HWND FirstWindow();
// The live windows whose parent is hwnd, in creation order.
std::vector<HWND> ChildWindows(HWND hwnd);
// A visible window that needs painting (of filter, when given), or null.
HWND InvalidWindow(HWND filter);
// Drops posted messages of a window being destroyed.
void ForgetWindowMessages(HWND hwnd);
void OnWindowDestroyed(HWND hwnd);  // capture and focus bookkeeping
void NotifyMenuBarChanged(HWND hwnd);
// Turns pending SDL events into messages.
void PumpSdlEvents();
}  // namespace qm_user32

// The icon as an SDL surface over its pixels (the caller frees it).
SDL_Surface* QmIconSurface(HICON icon);
