#include "platform/ddraw_window.h"

#include "platform/screen.h"
#include "platform/sdl_window.h"
#include "platform/user32.h"

void DDWindowAttach(HWND window) {
    if (window) ScreenAttachWindow(window);
}

void DDWindowClientOrigin(HWND window, POINT* origin) {
    if (!origin) return;
    *origin = POINT{0, 0};
    ClientToScreen(window, origin);
}

SDL_Window* DDWindowSdl(HWND window) { return QmGetSdlWindow(window); }

int DDWindowMenuBarHeight(HWND window) { return QmGetMenuBarHeight(window); }

void DDWindowSetFullScreen(HWND window, bool on) { QmSetWindowFullScreen(window, on); }
