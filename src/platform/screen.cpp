// The presenter over an SDL renderer and one streaming XRGB8888 texture of
// the shown frame: the menu bar's rows above the picture in a window, the
// picture alone in full screen with the bar painted over its top rows.
#include "platform/screen.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/ddraw_window.h"

namespace {

struct Presenter {
    std::vector<uint32_t> picture = std::vector<uint32_t>(size_t{SCREEN_WIDTH} * SCREEN_HEIGHT, 0);
    std::vector<uint32_t> frame;  // SCREEN_WIDTH x frameHeight
    int frameHeight = 0;
    int pictureTop = -1;  // frame row of the picture's row 0; -1 before the first layout
    bool barVisible = false;
    RECT overlay{};  // what the bar's painter drew last (frame rows)
    ScreenStats stats;
    bool fullScreen = false;
    bool barShown = false;
    HWND window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureHeight = 0;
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
    p.textureHeight = 0;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Clip(const RECT& r, int w, int h) {
    RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, w), std::min<LONG>(r.bottom, h)};
    return Empty(c) ? RECT{0, 0, 0, 0} : c;
}

// Puts back what lies under a rectangle of the frame: the picture, or the
// empty bar rows above it.
void Restore(Presenter& p, const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
        uint32_t* row = p.frame.data() + static_cast<size_t>(y) * SCREEN_WIDTH;
        int py = y - p.pictureTop;
        if (py >= 0 && py < SCREEN_HEIGHT)
            std::memcpy(row + r.left, p.picture.data() + static_cast<size_t>(py) * SCREEN_WIDTH + r.left,
                        static_cast<size_t>(r.right - r.left) * 4);
        else
            std::fill(row + r.left, row + r.right, 0u);
    }
}

// Lays the frame out for the window's current state; true when it changed,
// and then the whole frame is drawn afresh.
bool Layout(Presenter& p) {
    int bar = p.window ? DDWindowMenuBarHeight(p.window) : 0;
    int top = p.fullScreen ? 0 : bar;
    bool visible = bar > 0 && (!p.fullScreen || p.barShown);
    if (top == p.pictureTop && visible == p.barVisible) return false;
    p.pictureTop = top;
    p.barVisible = visible;
    p.frameHeight = top + SCREEN_HEIGHT;
    p.frame.assign(static_cast<size_t>(SCREEN_WIDTH) * p.frameHeight, 0u);
    p.overlay = RECT{};
    Restore(p, RECT{0, 0, SCREEN_WIDTH, p.frameHeight});
    return true;
}

// Brings the frame up to date with the changed picture rectangle and the
// bar; returns the frame rectangle that changed.
RECT Compose(Presenter& p, const RECT& changed) {
    RECT up{};
    if (Layout(p)) up = RECT{0, 0, SCREEN_WIDTH, p.frameHeight};
    RECT c = Clip(changed, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!Empty(c)) {
        RECT f{c.left, c.top + p.pictureTop, c.right, c.bottom + p.pictureTop};
        Restore(p, f);
        up = Union(up, f);
    }
    if (!Empty(p.overlay)) {
        Restore(p, p.overlay);
        up = Union(up, p.overlay);
        p.overlay = RECT{};
    }
    if (p.barVisible && p.painter) {
        RECT drawn = p.painter(p.frame.data(), SCREEN_WIDTH, p.frameHeight, SCREEN_WIDTH * 4, 0);
        p.overlay = Clip(drawn, SCREEN_WIDTH, p.frameHeight);
        up = Union(up, p.overlay);
    }
    return up;
}

bool EnsureRenderer(Presenter& p) {
    SDL_Window* w = p.window ? DDWindowSdl(p.window) : nullptr;
    if (!w) return false;
    if (!p.renderer) {
        p.renderer = SDL_CreateRenderer(w, -1, 0);
        if (!p.renderer) p.renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
        if (!p.renderer) return false;
    }
    if (!p.texture || p.textureHeight != p.frameHeight) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        p.texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      SCREEN_WIDTH, p.frameHeight);
        if (!p.texture) {
            DestroyRenderer(p);
            return false;
        }
        p.textureHeight = p.frameHeight;
        // Letterboxed at the frame's own size, in a window and on the desktop.
        SDL_RenderSetLogicalSize(p.renderer, SCREEN_WIDTH, p.frameHeight);
        SDL_UpdateTexture(p.texture, nullptr, p.frame.data(), SCREEN_WIDTH * 4);
    }
    return true;
}

void Show(Presenter& p, const RECT& up) {
    if (!EnsureRenderer(p)) return;
    if (!Empty(up)) {
        SDL_Rect r{up.left, up.top, up.right - up.left, up.bottom - up.top};
        SDL_UpdateTexture(p.texture, &r, p.frame.data() + static_cast<size_t>(up.top) * SCREEN_WIDTH + up.left,
                          SCREEN_WIDTH * 4);
    }
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
    SDL_RenderCopy(p.renderer, p.texture, nullptr, nullptr);
    SDL_RenderPresent(p.renderer);
}

}  // namespace

uint32_t* ScreenPixels() { return P().picture.data(); }

void ScreenPresent(const RECT& changed) {
    Presenter& p = P();
    RECT c = Clip(changed, SCREEN_WIDTH, SCREEN_HEIGHT);
    p.stats.presents++;
    p.stats.lastUpload = c;
    p.stats.uploadedPixels += static_cast<uint64_t>(c.right - c.left) * (c.bottom - c.top);
    Show(p, Compose(p, c));
    if (p.hook) p.hook(p.picture.data(), SCREEN_WIDTH, SCREEN_HEIGHT);
}

void ScreenRefresh() {
    Presenter& p = P();
    Show(p, Compose(p, RECT{}));
}

void ScreenAttachWindow(HWND window) {
    Presenter& p = P();
    if (p.window == window) return;
    DestroyRenderer(p);
    p.window = window;
    p.pictureTop = -1;
}

void ScreenSetFullScreen(bool on) {
    Presenter& p = P();
    if (p.fullScreen == on) return;
    p.fullScreen = on;
    p.barShown = false;
    if (p.window) DDWindowSetFullScreen(p.window, on);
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

ScreenCapture ScreenCapturePresented() {
    ScreenCapture c;
    c.width = SCREEN_WIDTH;
    c.height = SCREEN_HEIGHT;
    c.pixels = P().picture;
    return c;
}

ScreenCapture ScreenCaptureFrame() {
    Presenter& p = P();
    if (p.pictureTop < 0) Compose(p, RECT{});
    ScreenCapture c;
    c.width = SCREEN_WIDTH;
    c.height = p.frameHeight;
    c.pixels = p.frame;
    return c;
}

void ScreenSetPresentHook(ScreenPresentHook hook) { P().hook = std::move(hook); }

ScreenStats ScreenGetStats() { return P().stats; }

void ScreenReset() {
    Presenter& p = P();
    std::fill(p.picture.begin(), p.picture.end(), 0u);
    p.stats = ScreenStats{};
    p.hook = nullptr;
    p.painter = nullptr;
    if (p.fullScreen && p.window) DDWindowSetFullScreen(p.window, false);
    p.fullScreen = false;
    p.barShown = false;
    p.pictureTop = -1;
    p.overlay = RECT{};
}
