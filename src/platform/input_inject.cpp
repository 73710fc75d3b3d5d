/*
 * Builds SDL events by hand and pushes them on SDL's queue, so they take effect only when the
 * event loop reads them. Each function starts from a zeroed event, fills in the window's SDL id
 * and its own fields, and pushes it; SDL copies the event, so the local may go out of scope. The
 * result of the push is not reported to the caller.
 */
#include "platform/input_inject.h"

#include <SDL.h>

#include "platform/sdl_window.h"
#include "platform/user32.h"

namespace {

// Gives 0 when the handle has no SDL window; the event is queued even then.
Uint32 WindowId(HWND hwnd) {
    SDL_Window* w = QmGetSdlWindow(hwnd);
    return w ? SDL_GetWindowID(w) : 0;
}

SDL_Keycode Keycode(UINT vk) {
    // Virtual keys for letters are the capitals, while SDL's keycodes are the small letters: 'C'
    // is 2 past 'A' and becomes SDLK_a + 2, SDLK_c.
    if (vk >= 'A' && vk <= 'Z') return SDLK_a + static_cast<SDL_Keycode>(vk - 'A');
    if (vk >= '0' && vk <= '9') return SDLK_0 + static_cast<SDL_Keycode>(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12) return SDLK_F1 + static_cast<SDL_Keycode>(vk - VK_F1);
    switch (vk) {
        case VK_RETURN: return SDLK_RETURN;
        case VK_ESCAPE: return SDLK_ESCAPE;
        case VK_SPACE: return SDLK_SPACE;
        case VK_BACK: return SDLK_BACKSPACE;
        case VK_TAB: return SDLK_TAB;
        // VK_SHIFT, VK_CONTROL and VK_MENU name no side, so the left key stands for each.
        case VK_SHIFT: return SDLK_LSHIFT;
        case VK_CONTROL: return SDLK_LCTRL;
        case VK_MENU: return SDLK_LALT;
        case VK_PRIOR: return SDLK_PAGEUP;
        case VK_NEXT: return SDLK_PAGEDOWN;
        case VK_END: return SDLK_END;
        case VK_HOME: return SDLK_HOME;
        case VK_LEFT: return SDLK_LEFT;
        case VK_UP: return SDLK_UP;
        case VK_RIGHT: return SDLK_RIGHT;
        case VK_DOWN: return SDLK_DOWN;
        case VK_INSERT: return SDLK_INSERT;
        case VK_DELETE: return SDLK_DELETE;
        default: return SDLK_UNKNOWN;
    }
}

}  // namespace

void QmInjectMouseMove(HWND hwnd, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId(hwnd);
    e.motion.x = x;
    // SDL counts y from the top of its window, so the client area's offset is added: client y 10
    // under an offset of 20 is sent as 30.
    e.motion.y = y + QmGetClientTop(hwnd);
    SDL_PushEvent(&e);
}

void QmInjectMouseButton(HWND hwnd, int button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId(hwnd);
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Each press counts as a single click, however quickly two follow one another.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y + QmGetClientTop(hwnd);
    SDL_PushEvent(&e);
}

void QmInjectMouseWheel(HWND hwnd, int steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = WindowId(hwnd);
    e.wheel.y = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

void QmInjectKey(HWND hwnd, UINT vk, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId(hwnd);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = Keycode(vk);
    // Looked up from the keycode through SDL's current key map, so it must come after sym is set;
    // a key missing from the table above gives the unknown scancode.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    SDL_PushEvent(&e);
}

void QmInjectCloseRequest(HWND hwnd) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId(hwnd);
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

void QmInjectFocus(HWND hwnd, bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId(hwnd);
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}
