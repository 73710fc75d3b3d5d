// Window classes, windows over SDL, properties, geometry and metrics.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/screen.h"
#include "platform/sdl_window.h"
#include "platform/user32.h"
#include "platform/user32_internal.h"

namespace {

// Keeps the registered window classes and a creation-ordered list of live windows, and backs each
// window created without a live parent with an SDL window. CreateWindowExA copies the class
// procedure into the new window, lists it and sends the creation messages; DestroyWindow takes it
// apart in the opposite direction. Public calls check a handle against the list before reading
// through it. The window rectangle is the source for geometry: the client area, the SDL window's
// place and the move and size messages are derived from it, except that full screen uses a saved
// client size.
struct WindowClass {
    WNDCLASSA wc;
    std::string name;
};

// The map is allocated once and never freed, so it stays usable while static objects are being
// destroyed.
std::map<std::string, WindowClass>& Classes() {
    static auto* s = new std::map<std::string, WindowClass>;
    return *s;
}

std::vector<HWND>& Windows() {
    static auto* s = new std::vector<HWND>;
    return *s;
}

QmMenuBarChangedHook g_menuBarChanged = nullptr;

// Only the letters A to Z are folded, so "MainWnd" and "MAINWND" give the same key. A null name
// becomes the empty key.
std::string ClassKey(LPCSTR name) {
    std::string s = name ? name : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Puts the SDL window where the window rectangle says (not in full screen).
void PlaceSdlWindow(HWND hwnd) {
    if (!hwnd->sdl || hwnd->fullScreen) return;
    // The caption belongs to the window rectangle but not to the SDL window. A rectangle with top
    // 100 and height 500 puts the SDL window at 100 + caption with height 500 - caption; the menu
    // bar stays inside it.
    int caption = qm_user32::CaptionHeight(hwnd);
    // Sizes are kept at 1 or more, because SDL does not accept an empty window.
    int w = std::max(1, static_cast<int>(hwnd->rect.right - hwnd->rect.left));
    int h = std::max(1, static_cast<int>(hwnd->rect.bottom - hwnd->rect.top) - caption);
    SDL_SetWindowSize(hwnd->sdl, w, h);
    SDL_SetWindowPosition(hwnd->sdl, hwnd->rect.left, hwnd->rect.top + caption);
}

// The screen as the presenter shows it: the game size in full screen, the
// desktop otherwise, so the metrics follow what the layer draws.
void DesktopSize(int* w, int* h) {
    QmEnsureSdlVideo();
    ScreenGetScreenSize(w, h);
}

}  // namespace

namespace qm_user32 {

bool IsLiveWindow(HWND hwnd) {
    auto& ws = Windows();
    // The handle is compared as a pointer and not read through, so asking about a window already
    // deleted is well defined.
    return hwnd && std::find(ws.begin(), ws.end(), hwnd) != ws.end();
}

// WS_CAPTION covers more than one bit, so all of them must be set; a plain non-zero test would
// also accept a window that has just a border.
int CaptionHeight(HWND hwnd) { return (hwnd->style & WS_CAPTION) == WS_CAPTION ? kQmCaptionHeight : 0; }

// Works out the client size from the window rectangle less caption and menu bar, never below zero.
// In full screen it gives the size saved on entry, so the client area keeps its size while the SDL
// window covers the desktop.
void ClientSize(HWND hwnd, int* w, int* h) {
    if (hwnd->fullScreen) {
        *w = hwnd->fullClientW;
        *h = hwnd->fullClientH;
        return;
    }
    *w = std::max(0, static_cast<int>(hwnd->rect.right - hwnd->rect.left));
    *h = std::max(0, static_cast<int>(hwnd->rect.bottom - hwnd->rect.top) - CaptionHeight(hwnd) -
                         QmGetMenuBarHeight(hwnd));
}

POINT ClientOrigin(HWND hwnd) {
    if (hwnd->fullScreen) return POINT{0, 0};
    // With the rectangle at (50, 100), the origin is x 50 and y 100 plus the caption and menu bar
    // heights that apply to this window.
    return POINT{hwnd->rect.left, hwnd->rect.top + CaptionHeight(hwnd) + QmGetMenuBarHeight(hwnd)};
}

HWND WindowOfSdlId(Uint32 id) {
    for (HWND w : Windows())
        if (w->sdl && SDL_GetWindowID(w->sdl) == id) return w;
    return nullptr;
}

HWND FirstWindow() { return Windows().empty() ? nullptr : Windows().front(); }

// Returns a copy of the matches, so the caller may destroy windows while walking it. Owned windows
// count as well as WS_CHILD ones, since both have parent set.
std::vector<HWND> ChildWindows(HWND hwnd) {
    std::vector<HWND> out;
    for (HWND w : Windows())
        if (w->parent == hwnd) out.push_back(w);
    return out;
}

HWND InvalidWindow(HWND filter) {
    // Hidden windows are passed over but keep their invalid flag, so they become eligible once
    // shown. A null filter accepts any window, and the oldest match wins.
    for (HWND w : Windows())
        if (w->invalid && w->visible && (!filter || filter == w)) return w;
    return nullptr;
}

void NotifyMenuBarChanged(HWND hwnd) {
    if (g_menuBarChanged && IsLiveWindow(hwnd)) g_menuBarChanged(hwnd);
}

}  // namespace qm_user32

bool QmEnsureSdlVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Ctrl+C should end the program as usual, not arrive as a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

SDL_Window* QmGetSdlWindow(HWND hwnd) { return qm_user32::IsLiveWindow(hwnd) ? hwnd->sdl : nullptr; }

HWND QmGetHwndOfSdlWindow(SDL_Window* window) {
    return window ? qm_user32::WindowOfSdlId(SDL_GetWindowID(window)) : nullptr;
}

int QmGetMenuBarHeight(HWND hwnd) {
    // Child windows get no bar: for them the menu argument at creation is a control id.
    return qm_user32::IsLiveWindow(hwnd) && hwnd->menu && !(hwnd->style & WS_CHILD) ? kQmMenuBarHeight : 0;
}

// Gives the client area's offset inside the SDL window. The caption is left out because it lies
// above that window, and full screen starts at 0.
int QmGetClientTop(HWND hwnd) {
    if (!qm_user32::IsLiveWindow(hwnd) || hwnd->fullScreen) return 0;
    return QmGetMenuBarHeight(hwnd);
}

void QmSetWindowFullScreen(HWND hwnd, bool on) {
    if (!qm_user32::IsLiveWindow(hwnd) || hwnd->fullScreen == on) return;
    // This must run before fullScreen is set, since ClientSize would then return the very fields
    // being filled here.
    if (on) qm_user32::ClientSize(hwnd, &hwnd->fullClientW, &hwnd->fullClientH);
    hwnd->fullScreen = on;
    if (hwnd->sdl) SDL_SetWindowFullscreen(hwnd->sdl, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // MoveWindow leaves the SDL window alone during full screen, so the current rectangle is
    // applied on the way out.
    if (!on) PlaceSdlWindow(hwnd);
    hwnd->invalid = true;
}

bool QmIsWindowFullScreen(HWND hwnd) { return qm_user32::IsLiveWindow(hwnd) && hwnd->fullScreen; }

void QmSetMenuBarChangedHook(QmMenuBarChangedHook hook) { g_menuBarChanged = hook; }

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    std::string key = ClassKey(wc->lpszClassName);
    // A class registered again with the same procedure (a second application
    // object in one process, as in tests) is taken as it now reads.
    auto it = Classes().find(key);
    // A name already taken by a different procedure is refused with 0. With the same procedure the
    // entry is overwritten, and windows already created keep the values they copied.
    if (it != Classes().end() && it->second.wc.lpfnWndProc != wc->lpfnWndProc) return 0;
    WindowClass c{*wc, wc->lpszClassName};
    // The caller's string may not outlive this call. The name lives on in the std::string member,
    // in its original spelling.
    c.wc.lpszClassName = nullptr;
    Classes()[key] = c;
    // At least one class is registered at this point, so the count is non-zero and reads as
    // success.
    return static_cast<ATOM>(Classes().size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) { return Classes().erase(ClassKey(className)) ? TRUE : FALSE; }

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int w, int h,
                     HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    auto it = Classes().find(ClassKey(className));
    if (it == Classes().end()) return nullptr;
    if (!QmEnsureSdlVideo()) return nullptr;
    // A default x sets y to 0 as well, and a default width sets the height to 400, whatever was
    // passed for them.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (w == CW_USEDEFAULT) w = h = 400;

    auto* hwnd = new HWND__;
    hwnd->className = it->second.name;
    hwnd->proc = it->second.wc.lpfnWndProc;
    hwnd->instance = instance;
    hwnd->style = style;
    hwnd->exStyle = exStyle;
    hwnd->title = title ? title : "";
    hwnd->rect = RECT{x, y, x + w, y + h};
    hwnd->menu = menu;
    // A parent that is not live is ignored, and the window is then created as a top-level one with
    // its own SDL window.
    if (parent && qm_user32::IsLiveWindow(parent)) {
        hwnd->parent = parent;
        if (style & WS_CHILD) {
            // For a child window the menu argument carries its control id, so it must not be kept
            // as a menu that DestroyWindow would destroy.
            hwnd->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
            hwnd->menu = nullptr;
        }
    }
    // The window has to be listed before any message is sent, because the calls a procedure makes
    // on its handle fail for unlisted windows.
    Windows().push_back(hwnd);

    int caption = qm_user32::CaptionHeight(hwnd);
    std::string title8 = QmSjisToUtf8(hwnd->title);
    // Windows with a live parent, owned or child, get no SDL window; later code tests sdl before
    // using it.
    if (!hwnd->parent)
        hwnd->sdl = SDL_CreateWindow(title8.c_str(), x, y + caption, std::max(1, w), std::max(1, h - caption),
                                     SDL_WINDOW_HIDDEN);
    if (!hwnd->sdl && !hwnd->parent) {
        // Nothing has been listed since the push, so the last entry is this window. No message has
        // been sent yet, so none is needed to undo it.
        Windows().pop_back();
        delete hwnd;
        return nullptr;
    }

    if (SDL_Surface* icon = hwnd->sdl ? QmIconSurface(it->second.wc.hIcon) : nullptr) {
        SDL_SetWindowIcon(hwnd->sdl, icon);
        // SDL copies the icon's pixels, so the surface can be freed at once.
        SDL_FreeSurface(icon);
    }

    // Creation messages arrive synchronously, carrying the creation parameter.
    CREATESTRUCTA cs{param, instance, menu, parent, h, w, y, x, static_cast<LONG>(style), title, className, exStyle};
    LPARAM lp = reinterpret_cast<LPARAM>(&cs);
    // A zero from WM_NCCREATE skips WM_CREATE altogether, while WM_CREATE refuses with -1. Either
    // way the window is destroyed in full, so its procedure also receives WM_DESTROY and
    // WM_NCDESTROY.
    if (!SendMessageA(hwnd, WM_NCCREATE, 0, lp) || SendMessageA(hwnd, WM_CREATE, 0, lp) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!qm_user32::IsLiveWindow(hwnd) || hwnd->destroying) return FALSE;
    // A procedure that calls DestroyWindow again from WM_DESTROY is turned away by this flag,
    // which prevents a second teardown and a double delete.
    hwnd->destroying = true;
    // Owned and child windows go before their parent.
    for (HWND child : qm_user32::ChildWindows(hwnd)) DestroyWindow(child);
    // The window is still listed here, so its procedure can read properties, longs and geometry
    // while handling both messages.
    SendMessageA(hwnd, WM_DESTROY, 0, 0);
    SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    qm_user32::OnWindowDestroyed(hwnd);
    qm_user32::ForgetWindowMessages(hwnd);
    // The window's menu goes with it, and so does its menu bar, which would
    // otherwise go on drawing for a window that is gone.
    if (hwnd->menu) {
        DestroyMenu(hwnd->menu);
        hwnd->menu = nullptr;
        // The hook runs only for live windows, so this comes before the window leaves the list.
        // The menu is already null, so QmGetMenuBarHeight answers 0 inside the hook.
        qm_user32::NotifyMenuBarChanged(hwnd);
    }
    auto& ws = Windows();
    ws.erase(std::remove(ws.begin(), ws.end(), hwnd), ws.end());
    ScreenWindowDestroying(hwnd);
    if (hwnd->sdl) SDL_DestroyWindow(hwnd->sdl);
    delete hwnd;
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return qm_user32::IsLiveWindow(hwnd) ? TRUE : FALSE; }

// A null class or title matches anything. Class names compare without regard to ASCII case, titles
// exactly, and the oldest matching window is returned.
HWND FindWindowA(LPCSTR className, LPCSTR title) {
    for (HWND w : Windows()) {
        if (className && ClassKey(className) != ClassKey(w->className.c_str())) continue;
        if (title && w->title != title) continue;
        return w;
    }
    return nullptr;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Supplies the default reactions. The close path runs in steps, each of which a procedure can
// intercept: SC_CLOSE sends WM_CLOSE, and WM_CLOSE destroys the window.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!qm_user32::IsLiveWindow(hwnd)) return 0;
    switch (msg) {
        // CreateWindowExA takes zero as a refusal, so a procedure that passes this message on
        // needs TRUE here to be created.
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_SYSCOMMAND:
            // The low four bits are masked off before comparing, so 0xF063 is handled as 0xF060.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); return 0;
                case SC_MINIMIZE:
                    if (hwnd->sdl) SDL_MinimizeWindow(hwnd->sdl);
                    return 0;
                case SC_RESTORE:
                    if (hwnd->sdl) SDL_RestoreWindow(hwnd->sdl);
                    return 0;
                default: return 0;
            }
        // Bit 29 of lParam is set while Alt is held. The command is posted, not sent, so the
        // window is not destroyed inside the key message.
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the window as its close box does.
            if (wParam == VK_F4 && (lParam & (1 << 29))) PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        // Clearing the invalid flag ends the paint request; otherwise InvalidWindow would keep
        // returning this window.
        case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
        case WM_NCHITTEST: return HTCLIENT;
        case WM_ERASEBKGND: return 0;
        default: return 0;
    }
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
    if (!qm_user32::IsLiveWindow(hwnd) || !name) return FALSE;
    hwnd->props[name] = data;
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
    if (!qm_user32::IsLiveWindow(hwnd) || !name) return nullptr;
    auto it = hwnd->props.find(name);
    // A missing property and one stored as null both read as null.
    return it == hwnd->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
    if (!qm_user32::IsLiveWindow(hwnd) || !name) return nullptr;
    auto it = hwnd->props.find(name);
    if (it == hwnd->props.end()) return nullptr;
    HANDLE h = it->second;
    hwnd->props.erase(it);
    // The stored handle goes back to the caller; removing the entry does not release what it
    // refers to.
    return h;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    if (!qm_user32::IsLiveWindow(hwnd)) return 0;
    switch (index) {
        case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(hwnd->style));
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(hwnd->exStyle));
        case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(hwnd->proc);
        case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(hwnd->instance);
        default: {
            // Other indexes are separate slots in a map, not byte offsets into a block, and one
            // never written reads as 0.
            auto it = hwnd->longs.find(index);
            return it == hwnd->longs.end() ? 0 : it->second;
        }
    }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    if (!qm_user32::IsLiveWindow(hwnd)) return 0;
    LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
        // This replaces the stored bits alone. The visible flag is separate and changes through
        // ShowWindow.
        case GWL_STYLE: hwnd->style = static_cast<DWORD>(value); break;
        case GWL_EXSTYLE: hwnd->exStyle = static_cast<DWORD>(value); break;
        case GWL_WNDPROC: hwnd->proc = reinterpret_cast<WNDPROC>(value); break;
        case GWL_HINSTANCE: hwnd->instance = reinterpret_cast<HINSTANCE>(value); break;
        default: hwnd->longs[index] = value; break;
    }
    return old;
}

// The value is cut to 32 bits, so on a 64-bit build pointers such as the window procedure need the
// Ptr form.
LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value)); }

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    if (!qm_user32::IsLiveWindow(hwnd)) return FALSE;
    hwnd->title = text ? text : "";
    if (hwnd->sdl) SDL_SetWindowTitle(hwnd->sdl, QmSjisToUtf8(hwnd->title).c_str());
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
    if (!qm_user32::IsLiveWindow(hwnd)) return FALSE;
    // The result is the visibility before the call, not success: showing a hidden window returns
    // FALSE.
    BOOL was = hwnd->visible;
    switch (cmdShow) {
        case SW_HIDE:
            hwnd->visible = false;
            hwnd->style &= ~WS_VISIBLE;
            if (hwnd->sdl) SDL_HideWindow(hwnd->sdl);
            break;
        // Minimizing leaves the visible flag and the style as they were.
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            if (hwnd->sdl) SDL_MinimizeWindow(hwnd->sdl);
            break;
        // Any other command shows the window and requests a full repaint.
        default:
            hwnd->visible = true;
            hwnd->style |= WS_VISIBLE;
            if (hwnd->sdl) {
                SDL_ShowWindow(hwnd->sdl);
                if (cmdShow == SW_RESTORE) SDL_RestoreWindow(hwnd->sdl);
            }
            hwnd->invalid = true;
            break;
    }
    return was;
}

BOOL IsWindowVisible(HWND hwnd) { return qm_user32::IsLiveWindow(hwnd) && hwnd->visible; }

BOOL MoveWindow(HWND hwnd, int x, int y, int w, int h, BOOL repaint) {
    if (!qm_user32::IsLiveWindow(hwnd)) return FALSE;
    int oldW, oldH;
    qm_user32::ClientSize(hwnd, &oldW, &oldH);
    // Compared before the rectangle is overwritten, as is the old client size above; afterwards
    // there would be nothing left to compare.
    bool moved = hwnd->rect.left != x || hwnd->rect.top != y;
    hwnd->rect = RECT{x, y, x + std::max(0, w), y + std::max(0, h)};
    PlaceSdlWindow(hwnd);
    int newW, newH;
    qm_user32::ClientSize(hwnd, &newW, &newH);
    if (moved) {
        POINT o = qm_user32::ClientOrigin(hwnd);
        // Coordinates are packed as 16-bit halves: an x of -5 travels as 0xFFFB, and GET_X_LPARAM
        // turns it back into -5.
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(o.x), static_cast<WORD>(o.y)));
    }
    // Client sizes are compared, not window sizes, so in full screen, where the saved size
    // applies, no WM_SIZE is sent.
    if (newW != oldW || newH != oldH)
        SendMessageA(hwnd, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(newW), static_cast<WORD>(newH)));
    if (repaint) hwnd->invalid = true;
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!qm_user32::IsLiveWindow(hwnd)) return FALSE;
    RECT r = hwnd->rect;
    if (!(flags & SWP_NOMOVE)) {
        // The far edges move first, while left and top still hold the old values. Moving left 10,
        // right 110 to x 30 gives right 130, then left 30, so the width stays 100.
        r.right += x - r.left;
        r.bottom += y - r.top;
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    // With both flags set there is nothing to move, and MoveWindow with its messages is skipped.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, !(flags & SWP_NOREDRAW));
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (!qm_user32::IsLiveWindow(hwnd) || !rect) return FALSE;
    *rect = hwnd->rect;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!qm_user32::IsLiveWindow(hwnd) || !rect) return FALSE;
    int w, h;
    qm_user32::ClientSize(hwnd, &w, &h);
    *rect = RECT{0, 0, w, h};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    if (!qm_user32::IsLiveWindow(hwnd) || !pt) return FALSE;
    POINT o = qm_user32::ClientOrigin(hwnd);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    if (!qm_user32::IsLiveWindow(hwnd) || !pt) return FALSE;
    POINT o = qm_user32::ClientOrigin(hwnd);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

// Grows a client rectangle into a window rectangle, the reverse of ClientSize. For {0, 0, 640,
// 480} only top changes, becoming negative by the caption and menu bar heights.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD) {
    if (!rect) return FALSE;
    // No borders: the window manager's frame lies outside; only the caption
    // and the layer's menu bar are counted above the client area.
    if ((style & WS_CAPTION) == WS_CAPTION) rect->top -= kQmCaptionHeight;
    if (menu) rect->top -= kQmMenuBarHeight;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

int GetSystemMetrics(int index) {
    int w, h;
    switch (index) {
        case SM_CXSCREEN: DesktopSize(&w, &h); return w;
        case SM_CYSCREEN: DesktopSize(&w, &h); return h;
        case SM_CXFULLSCREEN: DesktopSize(&w, &h); return w;
        // The height left for a client area under one caption; the menu bar is not deducted.
        case SM_CYFULLSCREEN: DesktopSize(&w, &h); return h - kQmCaptionHeight;
        case SM_CYCAPTION: return kQmCaptionHeight;
        case SM_CYMENU: return kQmMenuBarHeight;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: return 32;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL: return 16;
        default: return 0;  // borders, edges and frames: none
    }
}

// Invalidation is one flag per window, so the rectangle is ignored and the whole window is marked.
// A null handle marks all windows.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
    if (!hwnd) {
        for (HWND w : Windows()) w->invalid = true;
        return TRUE;
    }
    if (!qm_user32::IsLiveWindow(hwnd)) return FALSE;
    hwnd->invalid = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
    if (!qm_user32::IsLiveWindow(hwnd)) return FALSE;
    hwnd->invalid = false;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!qm_user32::IsLiveWindow(hwnd)) return FALSE;
    if (hwnd->invalid && hwnd->visible) {
        // Cleared before the message goes out, so that an InvalidateRect made while painting
        // survives and leads to another paint.
        hwnd->invalid = false;
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void*, UINT flags) {
    // The order matters: validation cancels an invalidation from the same call, and the update
    // comes last so that it paints what was just invalidated.
    if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, FALSE);
    if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
    if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
    return TRUE;
}
