// The presenter over an SDL renderer and one streaming XRGB8888 texture of
// the picture.
#include "platform/screen.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/ddraw_window.h"

namespace {

struct Presenter {
    std::vector<uint32_t> picture = std::vector<uint32_t>(size_t{SCREEN_WIDTH} * SCREEN_HEIGHT, 0);
    // The picture as the window last showed it: a present compares against
    // it so that an unchanged frame costs no upload and no present.
    std::vector<uint32_t> shown = std::vector<uint32_t>(size_t{SCREEN_WIDTH} * SCREEN_HEIGHT, 0);
    bool shownValid = false;  // false until a present reached a renderer
    uint32_t generation = 0;
    ScreenStats stats;
    bool fullScreen = false;
    bool barShown = false;
    int barHeight = -1;  // -1: as the window's menu says
    int desktopW = 0, desktopH = 0;  // a test's desktop, 0: the real one
    int logicalHeight = 0;
    HWND window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Uint32 rendererWindowId = 0;  // the SDL window the renderer draws into
    ScreenMenuBarPainter painter;
    ScreenPresentHook hook;
    ScreenPresentHook frameHook;
};

Presenter& P() {
    static Presenter p;
    return p;
}

// A window that is gone took its renderer with it: then the pointers are
// only forgotten.
void DestroyRenderer(Presenter& p) {
    if (p.renderer && SDL_GetWindowFromID(p.rendererWindowId)) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        SDL_DestroyRenderer(p.renderer);
    }
    p.rendererWindowId = 0;
    p.texture = nullptr;
    p.renderer = nullptr;
    p.logicalHeight = 0;
    p.shownValid = false;
}

// The rows of c whose pixels differ from what was shown, copied into the
// shown picture; empty when none does.
RECT TakeChangedRows(Presenter& p, const RECT& c) {
    if (c.right <= c.left) return c;
    const size_t bytes = static_cast<size_t>(c.right - c.left) * 4;
    LONG first = -1, last = -1;
    for (LONG y = c.top; y < c.bottom; ++y) {
        const size_t at = static_cast<size_t>(y) * SCREEN_WIDTH + c.left;
        if (std::memcmp(&p.picture[at], &p.shown[at], bytes) == 0) continue;
        std::memcpy(&p.shown[at], &p.picture[at], bytes);
        if (first < 0) first = y;
        last = y;
    }
    if (first < 0) return RECT{0, 0, 0, 0};
    return RECT{c.left, first, c.right, last + 1};
}

int BarHeight(const Presenter& p) {
    if (p.barHeight >= 0) return p.barHeight;
    return p.window ? DDWindowMenuBarHeight(p.window) : 0;
}

RECT Clip(const RECT& r) {
    RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, SCREEN_WIDTH),
           std::min<LONG>(r.bottom, SCREEN_HEIGHT)};
    if (c.right <= c.left || c.bottom <= c.top) return RECT{0, 0, 0, 0};
    return c;
}

bool EnsureRenderer(Presenter& p) {
    SDL_Window* w = p.window ? DDWindowSdl(p.window) : nullptr;
    // The window may have been destroyed without the display being told.
    if (p.renderer && (!w || SDL_GetWindowFromID(p.rendererWindowId) != w)) DestroyRenderer(p);
    if (!w) return false;
    if (p.renderer) return true;
    p.renderer = SDL_CreateRenderer(w, -1, 0);
    if (!p.renderer) p.renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!p.renderer) return false;
    p.rendererWindowId = SDL_GetWindowID(w);
    ++p.generation;
    p.texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                  SCREEN_HEIGHT);
    if (!p.texture) {
        DestroyRenderer(p);
        return false;
    }
    // A new texture holds nothing yet: give it the whole picture.
    SDL_UpdateTexture(p.texture, nullptr, p.picture.data(), SCREEN_WIDTH * 4);
    p.shown = p.picture;
    p.shownValid = true;
    return true;
}

// Shows the picture below the bar in a window; in full screen the picture
// fills the logical screen, letterboxed on the desktop, and the bar lies
// over its top rows while it is shown.
void Show(Presenter& p, const RECT& changed) {
    if (!EnsureRenderer(p)) return;
    if (changed.right > changed.left) {
        SDL_Rect r{changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top};
        SDL_UpdateTexture(p.texture, &r,
                          p.picture.data() + static_cast<size_t>(changed.top) * SCREEN_WIDTH + changed.left,
                          SCREEN_WIDTH * 4);
    }
    int bar = BarHeight(p);
    int top = p.fullScreen ? 0 : bar;
    int logical = top + SCREEN_HEIGHT;
    if (logical != p.logicalHeight) {
        SDL_RenderSetLogicalSize(p.renderer, SCREEN_WIDTH, logical);
        p.logicalHeight = logical;
    }
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
    SDL_Rect dst{0, top, SCREEN_WIDTH, SCREEN_HEIGHT};
    SDL_RenderCopy(p.renderer, p.texture, nullptr, &dst);
    if (bar > 0 && (!p.fullScreen || p.barShown) && p.painter) p.painter(p.renderer, 0, 0, SCREEN_WIDTH, bar);
    SDL_RenderPresent(p.renderer);
}

}  // namespace

uint32_t* ScreenPixels() { return P().picture.data(); }

void ScreenPresent(const RECT& changed) {
    Presenter& p = P();
    const RECT asked = Clip(changed);
    RECT c = asked;
    if (p.shownValid && p.renderer) {
        c = TakeChangedRows(p, asked);
        if (c.right <= c.left && asked.right > asked.left) {
            p.stats.unchanged++;
            return;
        }
    }
    p.stats.presents++;
    p.stats.lastUpload = c;
    p.stats.uploadedPixels += static_cast<uint64_t>(c.right - c.left) * (c.bottom - c.top);
    Show(p, c);
    if (p.hook) p.hook(p.picture.data(), SCREEN_WIDTH, SCREEN_HEIGHT);
}

void ScreenAttachWindow(HWND window) {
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
    p.shownValid = false;
    if (p.window) DDWindowSetFullScreen(p.window, on);
}

bool ScreenIsFullScreen() { return P().fullScreen; }

void ScreenTestSetDesktopSize(int w, int h) {
    P().desktopW = w;
    P().desktopH = h;
}

void ScreenGetDesktopSize(int* w, int* h) {
    SDL_DisplayMode mode;
    int dw = 1024, dh = 768;
    if (P().desktopW > 0 && P().desktopH > 0) {
        dw = P().desktopW;
        dh = P().desktopH;
    } else if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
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

void ScreenSetMenuBarShown(bool shown) {
    if (P().barShown != shown) P().shownValid = false;
    P().barShown = shown;
}
bool ScreenIsMenuBarShown() { return P().fullScreen && P().barShown; }

void ScreenSetMenuBarPainter(ScreenMenuBarPainter painter) { P().painter = std::move(painter); }

void ScreenSetMenuBarHeight(int height) {
    P().barHeight = std::max(0, height);
    P().shownValid = false;
}

uint32_t ScreenRendererGeneration() { return P().generation; }

void ScreenForgetShown() { P().shownValid = false; }

ScreenCapture ScreenCapturePresented() {
    ScreenCapture c;
    c.width = SCREEN_WIDTH;
    c.height = SCREEN_HEIGHT;
    c.pixels = P().picture;
    return c;
}

void ScreenSetPresentHook(ScreenPresentHook hook) { P().hook = std::move(hook); }

void ScreenSetFrameHook(ScreenPresentHook hook) { P().frameHook = std::move(hook); }

void ScreenEndFrame() {
    Presenter& p = P();
    if (p.frameHook) p.frameHook(p.picture.data(), SCREEN_WIDTH, SCREEN_HEIGHT);
}

ScreenStats ScreenGetStats() { return P().stats; }

void ScreenReset() {
    Presenter& p = P();
    std::fill(p.picture.begin(), p.picture.end(), 0u);
    p.shownValid = false;
    p.stats = ScreenStats{};
    p.hook = nullptr;
    p.frameHook = nullptr;
    p.painter = nullptr;
    if (p.fullScreen && p.window) DDWindowSetFullScreen(p.window, false);
    p.fullScreen = false;
    p.barShown = false;
    p.barHeight = -1;
    p.desktopW = p.desktopH = 0;
}
