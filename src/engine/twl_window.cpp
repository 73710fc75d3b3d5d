/*
 * Registers and creates the main window, then routes its messages to the receiver list. Create
 * hands the object to Windows as the creation parameter and afterwards stores it as a window
 * property; WindowProc uses the parameter during creation and the property from then on. The
 * sizing methods work from the client size and convert it to the outer size that MoveWindow
 * expects.
 */
#include "engine/twl_window.h"

#include "engine/twl_app.h"

namespace {
constexpr char kProperty[] = "TWL_CLASS";
}

CTWLWindow::CTWLWindow() { SetReceiverName("CTWLWindow"); }

// The body runs before the members are destroyed, so m_Receivers still exists while the window
// goes away.
CTWLWindow::~CTWLWindow() { Destroy(); }

LRESULT CTWLWindow::WndProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

UINT CTWLWindow::Create() {
    m_WndClass = WNDCLASSA{};
    m_WndClass.style = 0;  // no double clicks
    m_WndClass.lpfnWndProc = &CTWLWindow::WindowProc;
    m_WndClass.hInstance = g_hInstance;
    m_WndClass.hIcon = g_hIcon;
    m_WndClass.lpszClassName = GetWindowClassName();
    if (!RegisterClassA(&m_WndClass)) return 0;
    m_hWnd = CreateWindowExA(0, GetWindowClassName(), GetWindowTitle(), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0,
                             0, 400, 400, nullptr, nullptr, g_hInstance, this);
    if (!m_hWnd) return 0;
    // Joins the list only once the window exists, so this receiver does not hear the creation
    // messages.
    m_Receivers.Add(this, 1);
    SetPropA(m_hWnd, kProperty, reinterpret_cast<HANDLE>(this));
    return 1;
}

LRESULT CTWLWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CTWLWindow*>(GetPropA(hwnd, kProperty));
    if (!self) {
        if (msg == WM_NCCREATE || msg == WM_CREATE)
            self = static_cast<CTWLWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        else if (msg == WM_INITDIALOG)
            self = reinterpret_cast<CTWLWindow*>(lParam);
        // Windows sends WM_GETMINMAXINFO before WM_NCCREATE, when neither property nor parameter
        // is available; such messages get the default handling.
        if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    // 0 means that nothing is ignored, so WM_NULL, which is also 0, still reaches the receivers.
    if (self->m_uIgnoredMessage != 0 && msg == self->m_uIgnoredMessage) return 0;
    LRESULT result = self->m_Receivers.Dispatch(hwnd, msg, wParam, lParam);
    // Removed after the dispatch so that receivers still hear WM_DESTROY; the later WM_NCDESTROY
    // then goes to DefWindowProcA.
    if (msg == WM_DESTROY) RemovePropA(hwnd, kProperty);
    return result;
}

HMENU CTWLWindow::SetMenu(HMENU menu) {
    HMENU old = GetMenu(m_hWnd);
    ::SetMenu(m_hWnd, menu);
    int w = 0, h = 0;
    if (g_pApp) g_pApp->GetScreenSize(&w, &h);
    // A menu bar changes the height of the frame, so the outer size is computed again to restore
    // the client area.
    SetClientSize(w, h);
    return old;
}

void CTWLWindow::SetClientSize(int w, int h) {
    if (!m_hWnd) return;
    // The rectangle grows outwards and its left and top turn negative, hence the subtractions
    // below: a 640x480 client with edges of 3 and a 20-pixel caption gives (-3, -23, 643, 483), a
    // window of 646x506.
    RECT r{0, 0, w, h};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)), GetMenu(m_hWnd) != nullptr,
                       static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    RECT now;
    GetWindowRect(m_hWnd, &now);
    MoveWindow(m_hWnd, now.left, now.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void CTWLWindow::CenterOnScreen() {
    if (!m_hWnd) return;
    RECT r;
    GetWindowRect(m_hWnd, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    MoveWindow(m_hWnd, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, TRUE);
}

void CTWLWindow::Show(int cmdShow) { ShowWindow(m_hWnd, cmdShow); }

void CTWLWindow::Move(int x, int y, int w, int h, BOOL repaint) {
    if (m_hWnd) MoveWindow(m_hWnd, x, y, w, h, repaint);
}

void CTWLWindow::Destroy() {
    if (!m_hWnd) return;
    // Without the property no receiver hears this window's WM_DESTROY.
    RemovePropA(m_hWnd, kProperty);
    DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}
