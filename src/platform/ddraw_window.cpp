// Until the window layer reports its windows, the picture is presented
// without one and the client area sits at the screen's origin.
#include "platform/ddraw_window.h"

void DDWindowAttach(HWND) {}

void DDWindowClientOrigin(HWND, POINT* origin) {
    if (origin) *origin = POINT{0, 0};
}
