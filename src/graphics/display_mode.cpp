/*
 * Keeps the window, the desktop size and the picture size, works out the window rectangle that
 * puts the picture at the screen's top left, and slides that window down or up to uncover or hide
 * the menu bar. Init comes first, since the other calls rely on the handle and sizes it stores.
 * Pointer moves then reach UpdateMenuBar through WndProc, which changes m_nMenuOffset and
 * g_bMenuHidden together.
 */
#include "graphics/display_mode.h"

#include "engine/error_log.h"
#include "platform/screen.h"
#include "platform/user32.h"

uint32_t g_bMenuHidden = 0;

CDisplayMode::CDisplayMode()
    : m_nMenuOffset(0),
      m_nDesktopWidth(0),
      m_nDesktopHeight(0),
      m_nGameWidth(0),
      m_nGameHeight(0),
      m_hWnd(nullptr),
      m_bFullScreen(0) {
    SetReceiverName("CDisplayMode");
}

int32_t CDisplayMode::ScreenWidth() {
    int w = 0;
    ScreenGetScreenSize(&w, nullptr);
    return w;
}

int32_t CDisplayMode::ScreenHeight() {
    int h = 0;
    ScreenGetScreenSize(nullptr, &h);
    return h;
}

int32_t CDisplayMode::Init(HWND window, int32_t w, int32_t h, uint32_t fullScreen) {
    m_hWnd = window;
    m_nGameWidth = w;
    m_nGameHeight = h;
    m_bFullScreen = fullScreen;
    // The desktop size has to be read before a switch to full screen changes the mode, because
    // CDraw::SetFullScreen goes back to these values.
    m_nDesktopWidth = ScreenWidth();
    m_nDesktopHeight = ScreenHeight();
    return 0;
}

RECT* CDisplayMode::GetFullScreenRect(RECT* out) const {
    RECT r{0, 0, m_nGameWidth, m_nGameHeight};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    // AdjustWindowRectEx supplies just the outer width and height. The corner is negative so that
    // border, caption and menu lie beyond the screen's edges.
    int32_t left = -(GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXEDGE));
    int32_t top = -(GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYBORDER) +
                    GetSystemMetrics(SM_CYCAPTION));
    *out = RECT{left, top, left + (r.right - r.left), top + (r.bottom - r.top)};
    return out;
}

void CDisplayMode::CenterWindow() {
    RECT r;
    GetFullScreenRect(&r);
    int32_t w = r.right - r.left, h = r.bottom - r.top;
    MoveWindow(m_hWnd, (ScreenWidth() - w) / 2, (ScreenHeight() - h) / 2, w, h, TRUE);
}

void CDisplayMode::UpdateMenuBar(int32_t, int32_t y) {
    if (ScreenWidth() != m_nGameWidth) return;
    int32_t menu = GetSystemMetrics(SM_CYMENU);
    RECT r;
    GetFullScreenRect(&r);
    // With the bar shown, a client move that gets here hides it whatever y is, as the client area
    // then begins below the bar.
    if (y < menu && g_bMenuHidden == 1) {
        g_ErrorLog.Printf("menu on");
        m_nMenuOffset = menu;
        g_bMenuHidden = 0;
        r.top += menu;
        r.bottom += menu;
    } else if (g_bMenuHidden == 0) {
        g_ErrorLog.Printf("menu off");
        m_nMenuOffset = 0;
        g_bMenuHidden = 1;
    } else {
        return;
    }
    ScreenSetMenuBarShown(m_nMenuOffset != 0);
    MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    ValidateRect(m_hWnd, nullptr);
}

LRESULT CDisplayMode::WndProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO && lParam) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMaxSize = POINT{1024, 1024};
        info->ptMaxTrackSize = POINT{1024, 1024};
    } else if (message == WM_MOUSEMOVE && wParam == 0) {
        // wParam is 0 only with no mouse button, Shift or Ctrl held, so dragging leaves the bar
        // alone.
        UpdateMenuBar(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
    }
    return 0;
}

