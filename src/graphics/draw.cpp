/*
 * Owns the primary and secondary surfaces and brings the secondary to the screen, by DirectDraw
 * blits or, once the pixel format is 0, by GDI. Init creates the surfaces and may enter full
 * screen; after that Flip, the task's handler, presents, ends the frame and waits for the frame
 * rate. SetFullScreen changes the display mode while carrying the picture across. WndProc saves
 * the picture in m_KeepPicture when the program loses focus and puts it back after a display
 * change, unless m_bSwitching says that a switch is under way.
 */
#include "graphics/draw.h"

#include "engine/error_log.h"
#include "engine/twl_window.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/screen.h"
#include "platform/user32.h"

CDraw* CDraw::s_pDisplay = nullptr;

namespace {

constexpr UINT kWmSysColorChange = 0x0015;
constexpr UINT kWmDevModeChange = 0x001B;
constexpr UINT kWmDisplayChange = 0x007E;
constexpr UINT kWmQueryNewPalette = 0x030F;
constexpr UINT kWmPaletteIsChanging = 0x0310;
constexpr UINT kWmPaletteChanged = 0x0311;

// This is also WndProc's test for display changes: a message with a name here is logged and can
// cause a reload, and null means it is not one of them.
const char* DisplayMessageName(UINT message) {
    switch (message) {
        case kWmSysColorChange: return "WM_SYSCOLORCHANGE";
        case kWmDevModeChange: return "WM_DEVMODECHANGE";
        case kWmDisplayChange: return "WM_DISPLAYCHANGE";
        case kWmQueryNewPalette: return "WM_QUERYNEWPALETTE";
        case kWmPaletteIsChanging: return "WM_PALETTEISCHANGING";
        case kWmPaletteChanged: return "WM_PALETTECHANGED";
        default: return nullptr;
    }
}

// The main window's receiver list, found through its window object.
CMsgReceiverList* ReceiversOf(HWND window) {
    auto* object = reinterpret_cast<CTWLWindow*>(GetPropA(window, "TWL_CLASS"));
    // A window without the property gives null, and Init then skips joining a receiver list.
    return object ? object->GetReceivers() : nullptr;
}

// Decides only whether Present logs the error's name; a failed blit is logged by number in either
// case.
bool IsFlipErrorNamed(HRESULT r) {
    switch (r) {
        case DDERR_SURFACEBUSY:
        case DDERR_SURFACELOST:
        case DDERR_NODDROPSHW:
        case DDERR_NOZBUFFERHW:
        case DDERR_NORASTEROPHW:
        case DDERR_NOROTATIONHW:
        case DDERR_NOSTRETCHHW:
        case DDERR_NOMIRRORHW:
        case DDERR_INVALIDRECT:
        case DDERR_NOALPHAHW:
        case DDERR_NOCLIPLIST:
        case DDERR_INVALIDOBJECT:
        case DDERR_INVALIDCLIPLIST:
        case DDERR_INVALIDPARAMS:
        case DDERR_UNSUPPORTED:
        case DDERR_GENERIC: return true;
        default: return false;
    }
}

}  // namespace

CDraw::CDraw() : m_bSkipFlip(0), m_bSwitching(0) {
    SetName("CDraw::Flip");
    SetHandler(0, &CDraw::Flip);
    SetReceiverName("CDraw");
}

CDraw::~CDraw() {
    // Clears the pointer only if it still refers to this object, so destroying an older display
    // leaves a newer one registered.
    if (s_pDisplay == this) s_pDisplay = nullptr;
}

// The base Init runs first so that the desktop size is recorded before SetFullScreen can change
// it. Failures are logged and the set-up goes on.
int32_t CDraw::Init(HWND window, int32_t w, int32_t h, uint32_t fullScreen, uint32_t caps, uint32_t useDIB) {
    CDisplayMode::Init(window, w, h, fullScreen);
    s_pDisplay = this;
    ScreenAttachWindow(window);
    CDirectDrawManager* m = GetDirectDrawManager();
    if (m->Init(window, fullScreen, useDIB) != 0) g_ErrorLog.Printf("%s", SJ("DirectDrawManagerの初期化に失敗"));
    CMsgReceiverList* receivers = ReceiversOf(window);
    if (receivers) receivers->Add(m, 1);
    if (m->CreatePrimarySurface(&m_Primary) != 0) g_ErrorLog.Printf("%s", SJ("PrimarySurfaceの作成に失敗"));
    int32_t r = m->CreateSurface(&m_Secondary, w, h, caps);
    if (r != 0) {
        g_ErrorLog.Printf("%s", SJ("SecondarySurfaceの作成に失敗"));
        char text[128];
        std::snprintf(text, sizeof text, SJ("SecondarySurfaceの作成に失敗%d"), r);
        MessageBoxA(nullptr, text, nullptr, MB_OK);
        // From here on the program draws and presents through GDI.
        m->SetFormatCode(0);
        // SetFullScreen goes by the manager's format code and Present by the primary's, so both
        // must be 0 for the two to take the GDI path together. The secondary surface is then
        // requested again under that format.
        m_Primary.SetPixelFormat(0);
        m->CreateSurface(&m_Secondary, w, h, caps);
    }
    m_Secondary.SetScreenSurface(1);
    if (receivers) receivers->Add(static_cast<CDisplayMode*>(this), 1);
    SetFrameRate(30);
    if (fullScreen) SetFullScreen(1);
    m_KeepPicture.Create(w, h, 1, 24);
    return 1;
}

void CDraw::Flip() {
    // Skipping drops just the copy to the screen. The frame is still ended and timed, so the
    // program's pace stays the same.
    if (!m_bSkipFlip) Present();
    ScreenEndFrame();
    m_FrameRate.WaitFrame();
}

void CDraw::Present() {
    if (m_Primary.GetPixelFormat() == 0) {
        PresentGDI();
        return;
    }
    int32_t w = m_Secondary.GetWidth(), h = m_Secondary.GetHeight();
    POINT origin{0, 0};
    ClientToScreen(m_hWnd, &origin);
    RECT src{}, dst{};
    bool copy = false;
    // The window has slid down with the bar, so the client origin is not applied here. With an
    // offset of 20, picture row 20 still goes to screen row 20, and rows 0 to 19 are left to the
    // bar. This copy is made on every present, dirty or not.
    if (IsFullScreen() && m_nMenuOffset != 0) {
        // The whole picture below the bar, in place.
        src = dst = RECT{0, m_nMenuOffset, w, h};
        copy = true;
    } else if (m_Secondary.IsDirty()) {
        m_Secondary.GetDirtyRect(&src);
        // The primary surface is addressed in screen coordinates. With the client area at (100,
        // 50), a dirty rectangle of (10, 20, 30, 40) lands on (110, 70, 130, 90).
        dst = RECT{src.left + origin.x, src.top + origin.y, src.right + origin.x, src.bottom + origin.y};
        copy = true;
    }
    HRESULT r = DD_OK;
    if (copy) {
        IDirectDrawSurface* primary = m_Primary.GetDDSurface();
        IDirectDrawSurface* secondary = m_Secondary.GetDDSurface();
        // A missing surface counts as a failed blit, so it is logged and the picture is marked
        // dirty again below. With nothing to copy, r stays DD_OK.
        r = primary && secondary ? primary->Blt(&dst, secondary, &src, DDBLT_WAIT, nullptr) : DDERR_INVALIDOBJECT;
    }
    m_Secondary.ClearDirtyRect();
    if (r == DD_OK) return;
    if (IsFlipErrorNamed(r)) g_ErrorLog.Printf("flip %s", DDErrorName(r));
    if (r == DDERR_SURFACELOST) {
        if (m_Primary.GetDDSurface()) m_Primary.GetDDSurface()->Restore();
        if (m_Secondary.GetDDSurface()) m_Secondary.GetDDSurface()->Restore();
    }
    g_ErrorLog.Printf("Flip %x", static_cast<unsigned>(r));
    // The frame did not reach the screen: the next present copies all of it.
    m_Secondary.MarkAllDirty();
}

// Copies the whole picture each time, without looking at the dirty rectangle. The window's DC uses
// client coordinates, so no origin has to be added.
void CDraw::PresentGDI() {
    HDC dc = ::GetDC(m_hWnd);
    HDC picture = nullptr;
    if (m_Secondary.GetDC(&picture) == 0) {
        ::BitBlt(dc, 0, 0, m_Secondary.GetWidth(), m_Secondary.GetHeight(), picture, 0, 0, SRCCOPY);
        m_Secondary.ReleaseDC(picture);
    }
    ::ReleaseDC(m_hWnd, dc);
}

int32_t CDraw::SetFullScreen(uint32_t on) {
    CDirectDrawManager* m = GetDirectDrawManager();
    if (m->GetFormatCode() == 0) return SetFullScreenGDI(on);
    m_bFullScreen = on;
    // The mode change below makes Windows send WM_DISPLAYCHANGE to the window. While this flag is
    // 1, WndProc logs such messages but does not reload the surfaces in the middle of the switch.
    m_bSwitching = 1;
    if (on) {
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // Takes Move out of the system menu so that the full-screen window cannot be moved from
        // there. GetSystemMenu with TRUE, in the other branch, resets the menu and so brings the
        // item back.
        RemoveMenu(GetSystemMenu(m_hWnd, FALSE), SC_MOVE, MF_BYCOMMAND);
    } else {
        SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        GetSystemMenu(m_hWnd, TRUE);
    }
    int32_t w = m_Secondary.GetWidth(), h = m_Secondary.GetHeight();
    CDirectDrawSurface keep;
    // A mode change can lose surfaces in video memory, so the picture waits in a system-memory
    // copy until the switch is done.
    keep.Create(w, h, DDSCAPS_SYSTEMMEMORY);
    keep.Blt(0, 0, w, h, &m_Secondary, 0, 0, BLT_COPY);
    DWORD bits = m_Secondary.GetSurfaceDesc()->ddpfPixelFormat.dwRGBBitCount;
    RECT full{};
    if (on) {
        GetFullScreenRect(&full);
        g_ErrorLog.Printf("setdisplaymode fullscreen");
        if (IDirectDraw* dd = m->GetDirectDraw())
            dd->SetDisplayMode(static_cast<DWORD>(m_nGameWidth), static_cast<DWORD>(m_nGameHeight), bits);
    } else if (IDirectDraw* dd = m->GetDirectDraw()) {
        dd->SetDisplayMode(static_cast<DWORD>(m_nDesktopWidth), static_cast<DWORD>(m_nDesktopHeight), bits);
    }
    // Lost surfaces must be restored before the saved picture can be copied back into the
    // secondary.
    m->RestoreLost();
    m_Secondary.Blt(0, 0, w, h, &keep, 0, 0, BLT_COPY);
    if (on) {
        MoveWindow(m_hWnd, full.left, full.top, full.right - full.left, full.bottom - full.top, TRUE);
        ScreenSetMenuBarShown(m_nMenuOffset != 0);
    } else {
        CenterWindow();
    }
    keep.Free();
    m_bSwitching = 0;
    // Everything on the screen is new after a switch.
    m_Secondary.MarkAllDirty();
    // A desktop no wider than the picture cannot hold the window.
    if (!on && ScreenWidth() == m_nGameWidth) SetFullScreen(1);
    return 0;
}

int32_t CDraw::SetFullScreenGDI(uint32_t on) {
    m_bFullScreen = on;
    m_bSwitching = 1;
    if (on) {
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        DEVMODEA mode{};
        mode.dmSize = sizeof mode;
        EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
        // Only the width and height are flagged, so the other values read from the current mode
        // are not part of the request.
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        mode.dmPelsWidth = static_cast<DWORD>(m_nGameWidth);
        mode.dmPelsHeight = static_cast<DWORD>(m_nGameHeight);
        RECT full;
        GetFullScreenRect(&full);
        ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
        MoveWindow(m_hWnd, full.left, full.top, full.right - full.left, full.bottom - full.top, TRUE);
        ScreenSetMenuBarShown(m_nMenuOffset != 0);
        m_bSwitching = 0;
        return 0;
    }
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // A null mode returns to the settings stored in the registry, which the CDS_FULLSCREEN change
    // left untouched.
    ChangeDisplaySettingsA(nullptr, 0);
    CenterWindow();
    m_bSwitching = 0;
    // A desktop as wide as the picture sends the program back to full screen. The nested call
    // raises and clears m_bSwitching itself, and it cannot recurse further because its argument is
    // 1.
    if (ScreenWidth() == m_nGameWidth) SetFullScreen(1);
    return 0;
}

LRESULT CDraw::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    int32_t offset = m_nMenuOffset;
    // The base handler may show or hide the menu bar; comparing with the offset taken before the
    // call reveals whether it did.
    CDisplayMode::WndProc(window, message, wParam, lParam);
    // The bar's rows over the picture changed: they are drawn afresh.
    if (offset != m_nMenuOffset) m_Secondary.MarkAllDirty();
    if (message == WM_ACTIVATEAPP) {
        if (wParam == 0) {
            HDC dc = nullptr;
            // The picture is saved before full screen is left, so the copy predates whatever the
            // mode change does to the surfaces.
            if (m_Secondary.GetDC(&dc) == 0) {
                ::BitBlt(m_KeepPicture.m_hDC, 0, 0, m_KeepPicture.m_nWidth, m_KeepPicture.m_nHeight, dc, 0, 0,
                         SRCCOPY);
                m_Secondary.ReleaseDC(dc);
            }
            if (IsFullScreen()) SetFullScreen(0);
        }
    } else if (message == WM_DESTROY) {
        // Leaving full screen copies through the secondary surface, so it has to happen before the
        // surfaces are cleared.
        if (IsFullScreen()) SetFullScreen(0);
        CDirectDrawManager::ClearSurfaces();
        // The renderer must go before the window it draws into.
        ScreenAttachWindow(nullptr);
    } else if (const char* name = DisplayMessageName(message)) {
        g_ErrorLog.Printf("%s", SJ("CDraw::WndProcに"));
        g_ErrorLog.Printf("%s", name);
        g_ErrorLog.Printf("%s", SJ("が来たよ"));
        if (m_bSwitching != 1) {
            // After the reload the secondary is refilled from m_KeepPicture, which holds the
            // picture as it was when the program last lost focus.
            GetDirectDrawManager()->Reload();
            HDC dc = nullptr;
            if (m_Secondary.GetDC(&dc) == 0) {
                ::BitBlt(dc, 0, 0, m_KeepPicture.m_nWidth, m_KeepPicture.m_nHeight, m_KeepPicture.m_hDC, 0, 0,
                         SRCCOPY);
                m_Secondary.ReleaseDC(dc);
            }
            m_Secondary.MarkAllDirty();
        }
    }
    return 0;
}

