#include "platform/ddraw_window.h"

#include "platform/screen.h"

#if __has_include("platform/sdl_window.h")
#include "platform/sdl_window.h"
#include "platform/user32.h"
#define QM_HAVE_WINDOW 1
#endif

void DDWindowAttach(HWND window) {
    if (window) ScreenAttachWindow(window);
}

void DDWindowClientOrigin(HWND window, POINT* origin) {
    if (!origin) return;
    *origin = POINT{0, 0};
#if QM_HAVE_WINDOW
    ClientToScreen(window, origin);
#else
    (void)window;
#endif
}

SDL_Window* DDWindowSdl(HWND window) {
#if QM_HAVE_WINDOW
    return QmGetSdlWindow(window);
#else
    (void)window;
    return nullptr;
#endif
}

int DDWindowMenuBarHeight(HWND window) {
#if QM_HAVE_WINDOW
    return QmGetMenuBarHeight(window);
#else
    (void)window;
    return 0;
#endif
}

void DDWindowSetFullScreen(HWND window, bool on) {
#if QM_HAVE_WINDOW
    QmSetWindowFullScreen(window, on);
#else
    (void)window;
    (void)on;
#endif
}
