#include "platform/ddraw_window.h"

#include "platform/screen.h"
#include "platform/sdl_window.h"
#include "platform/user32.h"

void DDWindowAttach(HWND window) {
    // A dialog's window is drawn inside its owner's: only a window of its own
    // is shown by the presenter.
    if (window && QmGetSdlWindow(window)) ScreenAttachWindow(window);
}

void DDWindowClientOrigin(HWND window, POINT* origin) {
    if (!origin) return;
    *origin = POINT{0, 0};
    ClientToScreen(window, origin);
}

SDL_Window* DDWindowSdl(HWND window) { return QmGetSdlWindow(window); }

int DDWindowMenuBarHeight(HWND window) { return QmGetMenuBarHeight(window); }

void DDWindowSetFullScreen(HWND window, bool on) { QmSetWindowFullScreen(window, on); }
