// The message queue, the pump, and SDL events translated into messages.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/kernel32.h"
#include "platform/sdl_window.h"
#include "platform/screen.h"
#include "platform/user32.h"
#include "platform/user32_internal.h"
#include "platform/winmm.h"

namespace {

// Turns SDL input and posted calls into one queue of window messages and hands them to the
// program's loop. A fetch first drains SDL's events, which updates the key, button, cursor and
// focus state and posts messages, then searches the queue, then a pending quit, and last a window
// that needs painting. Dispatching calls the window procedure, while sending skips the queue and
// calls it directly. The mutex guards the queue and the quit flag and is not recursive, so it must
// not be held while events are translated or a window procedure runs.
std::mutex g_queueMutex;  // PostMessageA may come from any thread
std::deque<MSG> g_queue;
// Quit is a flag and not a queue entry, so that it is delivered after the queued messages that
// match the fetch, and repeated requests merge into one.
bool g_quitPosted = false;
int g_quitCode = 0;
QmMenuBarMouseHook g_menuBarMouse = nullptr;

// Input state kept by the layer itself (pushed SDL events do not change SDL's).
HWND g_capture = nullptr;
HWND g_focus = nullptr;
BYTE g_keys[256];  // bit 0x80 down, bit 0x01 toggled
POINT g_cursor{0, 0};  // screen coordinates
// Left, middle, right, in that order.
bool g_buttons[3] = {false, false, false};
SDL_Cursor* g_arrow = nullptr;
HCURSOR g_currentCursor = nullptr;
int g_cursorShown = 0;

// A range of 0 to 0 means no filter.
bool InRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The time and cursor are stamped when the message is made, so a queued message keeps the
    // position of its posting.
    MSG m{hwnd, message, wParam, lParam, timeGetTime(), g_cursor};
    return m;
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    if (message == WM_MOUSEMOVE && !g_queue.empty()) {
        // One pending move: the latest position replaces a move still queued
        // last, so no button message is reordered around it.
        MSG& last = g_queue.back();
        if (last.message == WM_MOUSEMOVE && last.hwnd == hwnd) {
            last = MakeMsg(hwnd, message, wParam, lParam);
            return;
        }
    }
    g_queue.push_back(MakeMsg(hwnd, message, wParam, lParam));
}

// Reads the state after the current event was applied: a button-down message carries its own
// button's flag, and a button-up message no longer does.
WPARAM MouseKeyFlags() {
    WPARAM f = 0;
    if (g_buttons[0]) f |= MK_LBUTTON;
    if (g_buttons[1]) f |= MK_MBUTTON;
    if (g_buttons[2]) f |= MK_RBUTTON;
    if (g_keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (g_keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

UINT VirtualKey(SDL_Keycode k) {
    // These runs are contiguous in both numberings, so an offset is enough: SDLK_c becomes 'A' +
    // 2. Keypad 0 follows keypad 9 in SDL but precedes 1 here, so it needs its own case below.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<UINT>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<UINT>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<UINT>(k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(k - SDLK_KP_1);
    switch (k) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_KP_0: return VK_NUMPAD0;
        case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
        case SDLK_KP_PLUS: return VK_ADD;
        case SDLK_KP_MINUS: return VK_SUBTRACT;
        case SDLK_KP_PERIOD: return VK_DECIMAL;
        case SDLK_KP_DIVIDE: return VK_DIVIDE;
        case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDLK_SCROLLLOCK: return VK_SCROLL;
        case SDLK_SEMICOLON: return VK_OEM_1;
        case SDLK_EQUALS: return VK_OEM_PLUS;
        case SDLK_COMMA: return VK_OEM_COMMA;
        case SDLK_MINUS: return VK_OEM_MINUS;
        case SDLK_PERIOD: return VK_OEM_PERIOD;
        case SDLK_SLASH: return VK_OEM_2;
        case SDLK_BACKQUOTE: return VK_OEM_3;
        case SDLK_LEFTBRACKET: return VK_OEM_4;
        case SDLK_BACKSLASH: return VK_OEM_5;
        case SDLK_RIGHTBRACKET: return VK_OEM_6;
        case SDLK_QUOTE: return VK_OEM_7;
        // Zero marks a key with no mapping; TranslateKey drops it before touching the key state.
        default: return 0;
    }
}

void SetKey(UINT vk, bool down) {
    // The toggle bit flips only on the change from up to down, so auto-repeat leaves it alone.
    // From 0x00, a press gives 0x81, the release 0x01, the next press 0x80 and its release 0x00.
    if (down && !(g_keys[vk] & 0x80)) g_keys[vk] ^= 0x01;
    g_keys[vk] = static_cast<BYTE>((g_keys[vk] & 0x01) | (down ? 0x80 : 0));
}

void TranslateKey(const SDL_KeyboardEvent& e) {
    HWND hwnd = qm_user32::WindowOfSdlId(e.windowID);
    if (!hwnd) hwnd = g_focus ? g_focus : qm_user32::FirstWindow();
    UINT vk = VirtualKey(e.keysym.sym);
    if (!hwnd || vk == 0) return;
    bool down = e.type == SDL_KEYDOWN;
    // Read before SetKey overwrites it; bit 30 below needs the earlier state.
    bool wasDown = g_keys[vk] & 0x80;
    SetKey(vk, down);
    // The left or right key is recorded beside the common one, but the message carries only the
    // common code.
    if (vk == VK_SHIFT) SetKey((e.keysym.sym == SDLK_LSHIFT) ? VK_LSHIFT : VK_RSHIFT, down);
    if (vk == VK_CONTROL) SetKey((e.keysym.sym == SDLK_LCTRL) ? VK_LCONTROL : VK_RCONTROL, down);
    if (vk == VK_MENU) SetKey((e.keysym.sym == SDLK_LALT) ? VK_LMENU : VK_RMENU, down);
    bool alt = g_keys[VK_MENU] & 0x80;
    // Alt's own release has already cleared its down bit, so VK_MENU is tested separately to keep
    // that message a system one.
    bool sys = alt || vk == VK_F10 || vk == VK_MENU;
    // Low word: repeat count 1. Bits 16 to 23: SDL's scancode. Bit 29: Alt held, bit 30: was down
    // before, bit 31: released. The A key has scancode 4, so its first press gives 0x00040001 and
    // its release 0xC0040001 in the low 32 bits.
    LPARAM lp = 1 | (static_cast<LPARAM>(e.keysym.scancode & 0xFF) << 16);
    if (alt) lp |= 1 << 29;
    if (down && (wasDown || e.repeat)) lp |= 1 << 30;
    if (!down) lp |= (1 << 30) | (static_cast<LPARAM>(1) << 31);
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    Post(hwnd, msg, vk, lp);
}

// Whether the last pointer move went to a client area. A pointer that goes on
// onto the menu bar gets one move more, above the client area, so that what
// it hovered in the window is left.
bool g_pointerInClient = false;

void LeaveClientArea(HWND hwnd, const SDL_Event& e) {
    // Clearing the flag makes this a single message per departure. A captured pointer is left out
    // because its moves go to the capturing window.
    if (e.type != SDL_MOUSEMOTION || !g_pointerInClient || g_capture) return;
    g_pointerInClient = false;
    // Capped at -1 so the point lies above the client area even when the hook took a move further
    // down. With the client top at 20, y = 12 gives -8, while y = 50 would give 30 and becomes -1.
    const int cy = std::min(e.motion.y - QmGetClientTop(hwnd), -1);
    Post(hwnd, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(static_cast<WORD>(e.motion.x), static_cast<WORD>(cy)));
}

void TranslateMouse(const SDL_Event& e) {
    Uint32 windowId = e.type == SDL_MOUSEMOTION ? e.motion.windowID
                      : e.type == SDL_MOUSEWHEEL ? e.wheel.windowID
                                                 : e.button.windowID;
    HWND hwnd = qm_user32::WindowOfSdlId(windowId);
    if (!hwnd) hwnd = qm_user32::FirstWindow();
    if (!hwnd) return;
    // The hook sees the event first; what it takes changes neither the cursor nor the button state
    // kept here.
    if (g_menuBarMouse && g_menuBarMouse(hwnd, e)) {
        LeaveClientArea(hwnd, e);
        return;
    }

    if (e.type == SDL_MOUSEWHEEL) {
        int steps = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (steps == 0) return;
        HWND target = g_capture ? g_capture : hwnd;
        // One notch is 120, signed, in the high word: a step of -1 is -120, stored as 0xFF88.
        WPARAM wp = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(steps * WHEEL_DELTA)));
        // The wheel reports the pointer in screen coordinates.
        Post(target, WM_MOUSEWHEEL, wp, MAKELPARAM(static_cast<WORD>(g_cursor.x), static_cast<WORD>(g_cursor.y)));
        return;
    }

    int wx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
    int wy = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
    int top = QmGetClientTop(hwnd);
    POINT origin = qm_user32::ClientOrigin(hwnd);
    int cx = wx, cy = wy - top;
    // SDL counts from the top of its window, menu rows included; the client origin starts below
    // them. With origin (100, 70) and top 20, a pointer at (30, 50) is client (30, 30) and screen
    // (130, 100).
    g_cursor = POINT{origin.x + cx, origin.y + cy};
    if (e.type != SDL_MOUSEMOTION) {
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_MIDDLE ? 1 : 2;
        // Extra buttons also fall to index 2 above, so this test keeps them from changing the
        // right button's state.
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_MIDDLE ||
            e.button.button == SDL_BUTTON_RIGHT)
            g_buttons[b] = e.type == SDL_MOUSEBUTTONDOWN;
    }

    HWND target = hwnd;
    if (g_capture) {
        // The point is measured again from the capturing window. With its origin at (200, 70),
        // screen (130, 100) becomes (-70, 30), and x travels as 65466.
        target = g_capture;
        POINT o = qm_user32::ClientOrigin(target);
        cx = g_cursor.x - o.x;
        cy = g_cursor.y - o.y;
    } else if (cy < 0) {
        LeaveClientArea(hwnd, e);
        return;  // over the menu bar, and the bar did not take it
    }
    // Coordinates travel as 16-bit words: a captured pointer left of or above
    // the client area reads as 65535 and below.
    LPARAM lp = MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy));
    if (e.type == SDL_MOUSEMOTION) {
        // Sent and not posted, so the window procedure runs inside the pump, before the move is
        // queued. A capture suppresses it.
        if (!g_capture) SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        Post(target, WM_MOUSEMOVE, MouseKeyFlags(), lp);
        g_pointerInClient = cx >= 0 && cy >= 0;
        return;
    }
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    UINT msg;
    switch (e.button.button) {
        case SDL_BUTTON_LEFT: msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case SDL_BUTTON_RIGHT: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        case SDL_BUTTON_MIDDLE: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        default: return;
    }
    Post(target, msg, MouseKeyFlags(), lp);
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
    HWND hwnd = qm_user32::WindowOfSdlId(e.windowID);
    if (!hwnd) return;
    switch (e.event) {
        // The close button only asks: the window stays until its procedure acts on the command.
        case SDL_WINDOWEVENT_CLOSE: Post(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            g_focus = hwnd;
            Post(hwnd, WM_ACTIVATEAPP, TRUE, 0);
            Post(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys held while the focus leaves are let go.
            for (BYTE& k : g_keys) k &= 0x01;
            Post(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
            Post(hwnd, WM_ACTIVATEAPP, FALSE, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // No message is posted here; TakeMessage makes the WM_PAINT from this flag once the
            // queue has nothing that matches.
            hwnd->invalid = true;
            ScreenForgetShown();
            break;
        case SDL_WINDOWEVENT_MOVED:
            if (!hwnd->fullScreen) {
                // The size is taken before left and top change, since right and bottom are rebuilt
                // from it.
                int w = hwnd->rect.right - hwnd->rect.left, h = hwnd->rect.bottom - hwnd->rect.top;
                hwnd->rect.left = e.data1;
                // SDL reports where its window's content starts, while rect includes the caption:
                // with a caption of 20, a reported y of 120 gives top 100.
                hwnd->rect.top = e.data2 - qm_user32::CaptionHeight(hwnd);
                hwnd->rect.right = hwnd->rect.left + w;
                hwnd->rect.bottom = hwnd->rect.top + h;
            }
            break;
        default: break;
    }
}

bool TakeMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi, bool remove) {
    // Must run before the lock is taken: translating events posts messages, and Post locks the
    // same mutex.
    qm_user32::PumpSdlEvents();
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
            // A message posted without a window is passed over when a window filter is given.
            if (hwnd && it->hwnd != hwnd) continue;
            if (!InRange(it->message, lo, hi)) continue;
            *msg = *it;
            if (remove) g_queue.erase(it);
            return true;
        }
        // The window filter does not hold a quit back, but a message range without WM_QUIT does.
        // Peeking without removal leaves it pending.
        if (g_quitPosted && InRange(WM_QUIT, lo, hi)) {
            *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0);
            if (remove) g_quitPosted = false;
            return true;
        }
    }
    if (InRange(WM_PAINT, lo, hi)) {
        // Paint comes last, for a visible window that needs it.
        HWND target = qm_user32::InvalidWindow(hwnd);
        if (target) {
            *msg = MakeMsg(target, WM_PAINT, 0, 0);
            // Taken once: a window whose painter never validates is not
            // painted over and over.
            if (remove) target->invalid = false;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace qm_user32 {

void PumpSdlEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_PumpEvents();
    SDL_Event e;
    // Each event leaves SDL's queue before it is translated, so a window procedure that pumps
    // again from inside picks up the following events and not this one twice.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: TranslateKey(e.key); break;
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL: TranslateMouse(e); break;
            case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
            default: break;  // SDL_QUIT and the rest: the window's close arrives on its own
        }
    }
}

void ForgetWindowMessages(HWND hwnd) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    for (auto it = g_queue.begin(); it != g_queue.end();) it = it->hwnd == hwnd ? g_queue.erase(it) : it + 1;
}

void OnWindowDestroyed(HWND hwnd) {
    // Without this, input would go on being directed to a window that is gone.
    if (g_capture == hwnd) g_capture = nullptr;
    if (g_focus == hwnd) g_focus = nullptr;
}

}  // namespace qm_user32

void QmSetMenuBarMouseHook(QmMenuBarMouseHook hook) { g_menuBarMouse = hook; }

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT remove) {
    return TakeMessage(msg, hwnd, lo, hi, remove & PM_REMOVE) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
    while (!TakeMessage(msg, hwnd, lo, hi, true)) {
        // A null event only waits and leaves the event for the next pump. The short limit matters
        // because a message posted from another thread does not end this wait.
        if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_WaitEventTimeout(nullptr, 5);
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD ms, DWORD) {
    // Only the wait for messages is supported; waiting on handles is refused.
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    MSG m;
    // Looks without removing, so the caller still has to fetch the message. This also means that a
    // wait of 0 ms checks once before timing out.
    if (TakeMessage(&m, nullptr, 0, 0, false)) return WAIT_OBJECT_0;
    if (QmIsVirtualTime()) {
        // Under virtual time the wait is a single Sleep of the full length and one last look,
        // without the real-time loop below.
        Sleep(ms);
        return TakeMessage(&m, nullptr, 0, 0, false) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }
    const DWORD start = timeGetTime();
    for (;;) {
        // Unsigned subtraction stays right when the millisecond clock wraps around.
        const DWORD waited = timeGetTime() - start;
        if (waited >= ms) return WAIT_TIMEOUT;
        // In slices, so that a message posted from another thread (which
        // wakes no SDL wait) is seen within a few milliseconds.
        const DWORD slice = std::min<DWORD>(ms - waited, 8);
        // A driver without windows of its own sends no events to wait for;
        // SDL would poll it every millisecond, so sleep instead.
        const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
        const bool windowless = !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
        if (SDL_WasInit(SDL_INIT_EVENTS) && !windowless) SDL_WaitEventTimeout(nullptr, static_cast<int>(slice));
        else std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        if (TakeMessage(&m, nullptr, 0, 0, false)) return WAIT_OBJECT_0;
    }
}

// Characters are not generated: nothing in the program reads WM_CHAR.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
    // Checked again here because the window may have been destroyed between fetching and
    // dispatching.
    if (!msg || !qm_user32::IsLiveWindow(msg->hwnd)) return 0;
    return msg->hwnd->proc ? msg->hwnd->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted and queued; a fetch without a window filter can take it.
    if (hwnd && !qm_user32::IsLiveWindow(hwnd)) return FALSE;
    Post(hwnd, msg, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!qm_user32::IsLiveWindow(hwnd) || !hwnd->proc) return 0;
    // Runs at once on the calling thread, ahead of anything still queued.
    return hwnd->proc(hwnd, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_quitPosted = true;
    g_quitCode = exitCode;
}

HWND SetCapture(HWND hwnd) {
    HWND old = g_capture;
    g_capture = qm_user32::IsLiveWindow(hwnd) ? hwnd : nullptr;
    if (g_capture && SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_TRUE);
    return old;
}

BOOL ReleaseCapture() {
    HWND old = g_capture;
    // Cleared before the message goes out, so a handler that calls GetCapture sees none, and one
    // that releases again does not recurse.
    g_capture = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(SDL_FALSE);
    if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return g_capture; }

SHORT GetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    BYTE k = g_keys[vk];
    // Mouse buttons are kept apart from the key table and have no toggle bit.
    if (vk == VK_LBUTTON) k = g_buttons[0] ? 0x80 : 0;
    if (vk == VK_MBUTTON) k = g_buttons[1] ? 0x80 : 0;
    if (vk == VK_RBUTTON) k = g_buttons[2] ? 0x80 : 0;
    // Down sets the sign bit, so callers may test for a negative value: 0x81 becomes 0xFF81, and a
    // key that is up but toggled gives 1.
    return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

// Drops the toggle bit. The state is that of the last pump, so a loop that polls here without
// fetching messages sees no change.
SHORT GetAsyncKeyState(int vk) { return static_cast<SHORT>(GetKeyState(vk) & 0x8000); }

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    *pt = g_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Set before posting, since MakeMsg stamps this position into the message.
    g_cursor = POINT{x, y};
    HWND hwnd = g_focus ? g_focus : qm_user32::FirstWindow();
    if (!hwnd) return TRUE;
    POINT o = qm_user32::ClientOrigin(hwnd);
    int cx = x - o.x, cy = y - o.y;
    // The menu rows are added back because SDL wants window coordinates, the reverse of the step
    // in TranslateMouse.
    if (hwnd->sdl) SDL_WarpMouseInWindow(hwnd->sdl, cx, cy + QmGetClientTop(hwnd));
    // The pointer moved: the window hears of it as from the mouse.
    HWND target = g_capture ? g_capture : hwnd;
    Post(target, WM_MOUSEMOVE, MouseKeyFlags(), MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy)));
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
    // Every cursor the program asks for is the arrow.
    if (!g_arrow && QmEnsureSdlVideo()) g_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    // Without a video system the address of g_arrow serves as a non-null handle. It must not be
    // used as an SDL cursor; SetCursor avoids that by comparing with g_arrow.
    return reinterpret_cast<HCURSOR>(g_arrow ? g_arrow : reinterpret_cast<SDL_Cursor*>(&g_arrow));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_currentCursor;
    g_currentCursor = cursor;
    if (cursor && reinterpret_cast<SDL_Cursor*>(cursor) == g_arrow && g_arrow) SDL_SetCursor(g_arrow);
    return old;
}

int ShowCursor(BOOL show) {
    // A counter and not a switch: from 0, two hides give -2, and it takes two shows to reach 0 and
    // make the cursor visible again.
    g_cursorShown += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(g_cursorShown >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_cursorShown;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!qm_user32::IsLiveWindow(hwnd)) return FALSE;
    if (hwnd->sdl) SDL_RaiseWindow(hwnd->sdl);
    // Takes effect at once, without waiting for SDL's focus event; the activation messages are
    // posted when that event arrives.
    g_focus = hwnd;
    return TRUE;
}

// Falls back to the first window when nothing has the focus, whereas GetFocus returns null then.
HWND GetForegroundWindow() { return g_focus ? g_focus : qm_user32::FirstWindow(); }
HWND GetActiveWindow() { return GetForegroundWindow(); }
HWND GetFocus() { return g_focus; }
HWND SetFocus(HWND hwnd) {
    HWND old = g_focus;
    if (qm_user32::IsLiveWindow(hwnd)) g_focus = hwnd;
    return old;
}

// Only the foreground lock time-out is kept; nothing else reads it.
BOOL SystemParametersInfoA(UINT action, UINT param, void* value, UINT) {
    static DWORD s_foregroundLockTimeout = 200000;
    if (action == SPI_GETFOREGROUNDLOCKTIMEOUT && value) {
        *static_cast<DWORD*>(value) = s_foregroundLockTimeout;
        return TRUE;
    }
    if (action == SPI_SETFOREGROUNDLOCKTIMEOUT) {
        // Setting passes the number in the pointer argument itself, while reading writes through
        // the pointer.
        s_foregroundLockTimeout = static_cast<DWORD>(reinterpret_cast<uintptr_t>(value));
        (void)param;
        return TRUE;
    }
    return FALSE;
}

// One program, one input thread: attaching input changes nothing.
BOOL AttachThreadInput(DWORD, DWORD, BOOL) { return TRUE; }
DWORD GetWindowThreadProcessId(HWND, DWORD* processId) {
    if (processId) *processId = 1;
    return 1;
}
// A hash of the thread's id cut to 32 bits, the same on every call from one running thread.
DWORD GetCurrentThreadId() { return static_cast<DWORD>(std::hash<std::thread::id>{}(std::this_thread::get_id())); }
