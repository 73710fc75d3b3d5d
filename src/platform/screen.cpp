// The presenter over an SDL renderer and one streaming XRGB8888 texture.
#include "platform/screen.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

struct Presenter {
    std::vector<uint32_t> frame = std::vector<uint32_t>(size_t{SCREEN_WIDTH} * SCREEN_HEIGHT, 0);
    ScreenStats stats;
    bool fullScreen = false;
    bool barShown = false;
    int barHeight = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    ScreenMenuBarPainter painter;
    ScreenPresentHook hook;
};

Presenter& P() {
    static Presenter p;
    return p;
}

void DestroyRenderer(Presenter& p) {
    if (p.texture) SDL_DestroyTexture(p.texture);
    if (p.renderer) SDL_DestroyRenderer(p.renderer);
    p.texture = nullptr;
    p.renderer = nullptr;
}

void ApplyLogicalSize(Presenter& p) {
    if (!p.renderer) return;
    // In a window the bar sits above the picture; in full screen the picture
    // alone fills the logical screen and the bar covers its top rows.
    int h = p.fullScreen ? SCREEN_HEIGHT : SCREEN_HEIGHT + p.barHeight;
    SDL_RenderSetLogicalSize(p.renderer, SCREEN_WIDTH, h);
}

bool EnsureRenderer(Presenter& p) {
    if (!p.window) return false;
    if (p.renderer) return true;
    p.renderer = SDL_CreateRenderer(p.window, -1, 0);
    if (!p.renderer) p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_SOFTWARE);
    if (!p.renderer) return false;
    p.texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!p.texture) {
        DestroyRenderer(p);
        return false;
    }
    ApplyLogicalSize(p);
    // A new texture holds nothing yet: give it the whole picture.
    SDL_UpdateTexture(p.texture, nullptr, p.frame.data(), SCREEN_WIDTH * 4);
    return true;
}

RECT ClipToPicture(const RECT& r) {
    RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, SCREEN_WIDTH),
           std::min<LONG>(r.bottom, SCREEN_HEIGHT)};
    if (c.right <= c.left || c.bottom <= c.top) return RECT{0, 0, 0, 0};
    return c;
}

}  // namespace

uint32_t* ScreenPixels() { return P().frame.data(); }

void ScreenPresent(const RECT& changed) {
    Presenter& p = P();
    RECT c = ClipToPicture(changed);
    p.stats.presents++;
    p.stats.lastUpload = c;
    p.stats.uploadedPixels += static_cast<uint64_t>(c.right - c.left) * (c.bottom - c.top);
    if (EnsureRenderer(p)) {
        if (c.right > c.left) {
            SDL_Rect r{c.left, c.top, c.right - c.left, c.bottom - c.top};
            SDL_UpdateTexture(p.texture, &r, p.frame.data() + static_cast<size_t>(c.top) * SCREEN_WIDTH + c.left,
                              SCREEN_WIDTH * 4);
        }
        SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
        SDL_RenderClear(p.renderer);
        int top = p.fullScreen ? 0 : p.barHeight;
        SDL_Rect dst{0, top, SCREEN_WIDTH, SCREEN_HEIGHT};
        SDL_RenderCopy(p.renderer, p.texture, nullptr, &dst);
        bool bar = p.barHeight > 0 && (!p.fullScreen || p.barShown);
        if (bar && p.painter) p.painter(p.renderer, 0, 0, SCREEN_WIDTH, p.barHeight);
        SDL_RenderPresent(p.renderer);
    }
    if (p.hook) p.hook(p.frame.data(), SCREEN_WIDTH, SCREEN_HEIGHT);
}

void ScreenAttachWindow(SDL_Window* window) {
    Presenter& p = P();
    if (p.window == window) return;
    DestroyRenderer(p);
    p.window = window;
}

void ScreenSetFullScreen(bool on) {
    Presenter& p = P();
    if (p.fullScreen == on) return;
    p.fullScreen = on;
    p.barShown = false;
    if (p.window) SDL_SetWindowFullscreen(p.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    ApplyLogicalSize(p);
}

bool ScreenIsFullScreen() { return P().fullScreen; }

void ScreenGetDesktopSize(int* w, int* h) {
    SDL_DisplayMode mode;
    int dw = 1024, dh = 768;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        dw = mode.w;
        dh = mode.h;
    }
    if (w) *w = dw;
    if (h) *h = dh;
}

void ScreenGetScreenSize(int* w, int* h) {
    if (P().fullScreen) {
        if (w) *w = SCREEN_WIDTH;
        if (h) *h = SCREEN_HEIGHT;
        return;
    }
    ScreenGetDesktopSize(w, h);
}

void ScreenSetMenuBarShown(bool shown) { P().barShown = shown; }
bool ScreenIsMenuBarShown() { return P().fullScreen && P().barShown; }

void ScreenSetMenuBarPainter(ScreenMenuBarPainter painter) { P().painter = std::move(painter); }

void ScreenSetMenuBarHeight(int height) {
    Presenter& p = P();
    p.barHeight = std::max(0, height);
    ApplyLogicalSize(p);
}

ScreenCapture ScreenCapturePresented() {
    ScreenCapture c;
    c.width = SCREEN_WIDTH;
    c.height = SCREEN_HEIGHT;
    c.pixels = P().frame;
    return c;
}

void ScreenSetPresentHook(ScreenPresentHook hook) { P().hook = std::move(hook); }

ScreenStats ScreenGetStats() { return P().stats; }

void ScreenReset() {
    Presenter& p = P();
    std::fill(p.frame.begin(), p.frame.end(), 0u);
    p.stats = ScreenStats{};
    p.hook = nullptr;
    p.painter = nullptr;
    if (p.fullScreen && p.window) SDL_SetWindowFullscreen(p.window, 0);
    p.fullScreen = false;
    p.barShown = false;
    ApplyLogicalSize(p);
}
