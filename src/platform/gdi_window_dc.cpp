// The window's device context (drawing into the presented picture) and the
// display settings, both over the presenter.
#include <cstring>
#include <new>

#include "platform/gdi.h"
#include "platform/gdi_font.h"
#include "platform/ddraw_window.h"
#include "platform/gdi_object.h"
#include "platform/screen.h"

// A view of the presenter's own buffer, so nobody frees it. The pitch is positive, four bytes a
// pixel, which makes row 0 the top of the picture.
GdiTarget GdiScreenTarget() {
    GdiTarget t;
    t.row0 = reinterpret_cast<uint8_t*>(ScreenPixels());
    t.pitch = SCREEN_WIDTH * 4;
    t.width = SCREEN_WIDTH;
    t.height = SCREEN_HEIGHT;
    t.format = GdiPixelFormat::Xrgb32;
    return t;
}

void GdiDCChanged(HDC hdc, const RECT& rect) {
    if (hdc && hdc->m_kind == GdiDCKind::Window) ScreenPresent(rect);
}

// Each call makes a new DC that the caller must hand to ReleaseDC; null when allocation fails.
HDC GetDC(HWND window) {
    auto* dc = new (std::nothrow) HDC__;
    if (!dc) return nullptr;
    dc->m_kind = GdiDCKind::Window;
    dc->m_window = window;
    DDWindowAttach(window);
    dc->m_target = GdiScreenTarget();
    return dc;
}

int ReleaseDC(HWND, HDC hdc) {
    // The kind is tested before anything is freed, so a memory or surface DC passed here gets 0
    // and stays alive.
    if (!hdc || hdc->m_kind != GdiDCKind::Window) return 0;
    // The font module keeps text state for each DC, so that goes while the handle is still valid.
    QmGdiForgetDcText(hdc);
    delete hdc;
    return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* ps) {
    HDC dc = GetDC(window);
    if (ps) {
        std::memset(ps, 0, sizeof *ps);
        ps->hdc = dc;
        // The whole client area is reported as needing paint; no smaller dirty region is tracked.
        ps->rcPaint = RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    }
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc) ReleaseDC(window, ps->hdc);
    return TRUE;
}

BOOL EnumDisplaySettingsA(LPCSTR, DWORD mode, DEVMODEA* out) {
    if (!out || mode != ENUM_CURRENT_SETTINGS) return FALSE;
    // The caller's two size fields are read first because the memset below clears them; a dmSize
    // of zero becomes the full structure size.
    WORD size = out->dmSize, extra = out->dmDriverExtra;
    std::memset(out, 0, sizeof *out);
    out->dmSize = size ? size : static_cast<WORD>(sizeof(DEVMODEA));
    out->dmDriverExtra = extra;
    int w = 0, h = 0;
    ScreenGetScreenSize(&w, &h);
    out->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    out->dmBitsPerPel = 32;
    out->dmPelsWidth = static_cast<DWORD>(w);
    out->dmPelsHeight = static_cast<DWORD>(h);
    out->dmDisplayFrequency = 60;
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (!mode) {
        ScreenSetFullScreen(false);
        return DISP_CHANGE_SUCCESSFUL;
    }
    int dw = 0, dh = 0;
    ScreenGetDesktopSize(&dw, &dh);
    DWORD w = mode->dmPelsWidth, h = mode->dmPelsHeight;
    // Tested before the desktop size: on a desktop of exactly SCREEN_WIDTH by SCREEN_HEIGHT both
    // tests would match, and full screen wins.
    if (w == SCREEN_WIDTH && h == SCREEN_HEIGHT) {
        ScreenSetFullScreen(true);
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (w == static_cast<DWORD>(dw) && h == static_cast<DWORD>(dh)) {
        ScreenSetFullScreen(false);
        return DISP_CHANGE_SUCCESSFUL;
    }
    (void)flags;
    return DISP_CHANGE_BADMODE;
}
