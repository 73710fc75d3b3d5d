/*
 * Records the pointer position from mouse messages in static fields shared by every instance, and
 * captures the mouse between button press and release.
 */
#include "engine/mouse.h"

#include "engine/twl_app.h"
#include "platform/user32.h"

UINT CMouse::s_uX = 0;
UINT CMouse::s_uY = 0;

CMouse::CMouse() {
    SetReceiverName("CMouse");
    s_uX = s_uY = 0;
}

LRESULT CMouse::WndProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
    switch (msg) {
        case WM_MOUSEMOVE:
            // The words are kept unsigned: an x of -1 arrives as 0xFFFF and is stored as 65535.
            s_uX = LOWORD(static_cast<uintptr_t>(lParam));
            s_uY = HIWORD(static_cast<uintptr_t>(lParam));
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: SetCapture(hwnd); break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: ReleaseCapture(); break;
        default: break;
    }
    return 0;
}

POINT CMouse::GetPos() { return POINT{static_cast<LONG>(s_uX), static_cast<LONG>(s_uY)}; }

void CMouse::Register() {
    // The 1 exempts it from SetPause.
    if (g_pApp) g_pApp->GetWindow()->GetReceivers()->Add(this, 1);
}

CMouseInput* GetMouse() { return &g_Mouse; }
