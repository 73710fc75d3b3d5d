/*
 * Gives every non-null window the same static context and maps opening or closing it to starting
 * or stopping SDL text input, which is touched only once SDL video is up.
 */
#include "platform/imm32.h"

#include <SDL.h>

struct HIMC__ {};

namespace {
HIMC__ g_context;
}

HIMC ImmGetContext(HWND hwnd) { return hwnd ? &g_context : nullptr; }
BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
    if (!context) return FALSE;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (open) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    return TRUE;
}

HIMC ImmAssociateContext(HWND, HIMC context) {
    // No context: no composition either.
    if (!context && SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    return &g_context;
}
