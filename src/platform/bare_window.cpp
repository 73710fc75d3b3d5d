#include "platform/bare_window.h"

#include <SDL.h>

namespace {
SDL_Window* g_window = nullptr;
bool g_videoStarted = false;  // this window's own start of the video system
}  // namespace

bool QmBareWindowOpen(int frames) {
    if (!g_window) {
        if (!g_videoStarted && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
        g_videoStarted = true;
        g_window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, 0);
        if (!g_window) return false;
    }
    for (int i = 0; i < frames; ++i) {
        SDL_Surface* surface = SDL_GetWindowSurface(g_window);
        if (!surface) return false;
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, Uint8(i), 0x40, 0x80));
        SDL_UpdateWindowSurface(g_window);
        SDL_PumpEvents();
    }
    return true;
}

void QmBareWindowClose() {
    if (g_window) SDL_DestroyWindow(g_window);
    g_window = nullptr;
    // Only its own start is given back: the video system may be another's too.
    if (g_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_videoStarted = false;
}
