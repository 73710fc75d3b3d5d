// The presenter: the window's own surface in a window, an SDL renderer with
// one streaming XRGB8888 texture of the picture in full screen.
#include "platform/screen.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/ddraw_window.h"
#include "platform/rect.h"
#include "platform/winmm.h"

namespace {

// All of the presenter's state, one instance reached through P(). The game draws into picture;
// shown and shownValid decide how much of it a present has to send to the window. surface serves
// the direct path in a window, renderer with its textures the scaled one, and taking up one drops
// the other.
struct Presenter {
    std::vector<uint32_t> picture = std::vector<uint32_t>(size_t{SCREEN_WIDTH} * SCREEN_HEIGHT, 0);
    // The picture as the window last showed it: a present compares against
    // it so that an unchanged frame costs no upload and no present.
    std::vector<uint32_t> shown = std::vector<uint32_t>(size_t{SCREEN_WIDTH} * SCREEN_HEIGHT, 0);
    bool shownValid = false;  // false: the window's content is not known
    ScreenStats stats;
    bool fullScreen = false;
    bool barShown = false;
    int barHeight = -1;  // -1: as the window's menu says
    int desktopW = 0, desktopH = 0;  // a test's desktop, 0: the real one
    int logicalHeight = 0;
    HWND window = nullptr;
    // Full screen: the renderer, the picture's texture and the bar's.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Uint32 rendererWindowId = 0;  // the SDL window the renderer draws into
    SDL_Texture* barTexture = nullptr;
    int barTextureWidth = 0, barTextureRows = 0;
    uint64_t barTextureVersion = 0;
    // A window: its surface as last drawn into, and the overlay shown on it.
    SDL_Surface* surface = nullptr;
    int surfaceW = 0, surfaceH = 0;
    bool surfaceRefused = false;  // its format is not the picture's: use the renderer
    uint64_t overlayVersion = 0;
    int overlayRows = 0;
    // A capture of the next present's output.
    bool captureWanted = false;
    std::vector<uint32_t> captured;
    int capturedWidth = 0, capturedHeight = 0;
    ScreenMenuBarPainter painter;
    ScreenPresentHook hook;
    ScreenPresentHook frameHook;
    // Unpaced: frames kept since the window was last shown, and when it was.
    bool unpaced = false;
    RECT pending{};  // empty: none kept
    DWORD lastShowMs = 0;
};

Presenter& P() {
    static Presenter p;
    return p;
}

// The renderer of a window already gone cannot be destroyed any more: then
// the pointers are only forgotten (windows detach before they go, see
// ScreenWindowDestroying). The textures go with their renderer.
void DestroyRenderer(Presenter& p) {
    if (p.renderer && SDL_GetWindowFromID(p.rendererWindowId)) SDL_DestroyRenderer(p.renderer);
    p.rendererWindowId = 0;
    p.texture = nullptr;
    p.barTexture = nullptr;
    p.renderer = nullptr;
    // Zero makes the next renderer get its logical size set again, as a new one starts without it.
    p.logicalHeight = 0;
    p.shownValid = false;
}

int BarHeight(const Presenter& p) {
    if (p.barHeight >= 0) return p.barHeight;
    return p.window ? DDWindowMenuBarHeight(p.window) : 0;
}

// The part of r inside the picture, or the zero rectangle when nothing is left, so that later code
// meets one empty form. In an 800x600 picture {-10, 590, 50, 620} becomes {0, 590, 50, 600}.
RECT Clip(const RECT& r) {
    RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, SCREEN_WIDTH),
           std::min<LONG>(r.bottom, SCREEN_HEIGHT)};
    if (c.right <= c.left || c.bottom <= c.top) return RECT{0, 0, 0, 0};
    return c;
}

// The rows of c whose pixels differ from what was shown, copied into the
// shown picture; empty when none does.
RECT TakeChangedRows(Presenter& p, const RECT& c) {
    // c must be clipped already, as its edges index the arrays directly. If rows 100 to 199 are
    // asked for and just 120 and 150 differ, the answer has top 120 and bottom 151, the unchanged
    // rows between included. The columns stay those of c.
    if (IsEmptyRect(c)) return RECT{0, 0, 0, 0};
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

ScreenOverlay Overlay(const Presenter& p, int bar) {
    if (bar <= 0 || !p.painter) return ScreenOverlay{};
    ScreenOverlay o = p.painter(SCREEN_WIDTH, bar);
    if (!o.pixels || o.width <= 0 || o.rows <= 0) return ScreenOverlay{};
    return o;
}

// ---- a window: its own surface, updated by rectangles

bool SurfaceFitsPicture(const SDL_Surface* s) {
    return s && s->format && s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000 &&
           s->format->Gmask == 0xFF00 && s->format->Bmask == 0xFF;
}

// pitch is in bytes and may be more than the width times 4, so the row offset is added before the
// cast.
uint32_t* SurfaceRow(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

// Window rows [from, to): the picture (black above it) under the overlay.
void ComposeRows(Presenter& p, SDL_Surface* s, const ScreenOverlay& o, int top, int from, int to) {
    const int w = std::min(s->w, SCREEN_WIDTH);
    for (int y = std::max(from, 0); y < std::min(to, s->h); ++y) {
        uint32_t* out = SurfaceRow(s, y);
        // With a 20-pixel bar, window row 20 shows picture row 0, and rows 0 to 19 are black until
        // the overlay is laid on them.
        const int py = y - top;
        if (py >= 0 && py < SCREEN_HEIGHT) std::memcpy(out, &p.picture[static_cast<size_t>(py) * SCREEN_WIDTH], w * 4);
        else std::fill(out, out + w, 0u);
        if (y >= o.rows) continue;
        const uint32_t* over = o.pixels + static_cast<size_t>(y) * o.width;
        for (int x = 0; x < std::min(w, o.width); ++x) {
            // Mixes by the overlay's top byte: 0 leaves the pixel, 255 replaces it. In between
            // each channel is weighted, so white at 128 over black gives 255 * 128 / 255 = 128.
            const uint32_t a = over[x] >> 24;
            if (a == 0) continue;
            if (a == 255) {
                out[x] = over[x] & 0xFFFFFF;
                continue;
            }
            uint32_t mixed = 0;
            for (int shift : {16, 8, 0}) {
                const uint32_t f = (over[x] >> shift) & 255, b = (out[x] >> shift) & 255;
                mixed |= ((f * a + b * (255 - a)) / 255) << shift;
            }
            out[x] = mixed;
        }
    }
}

bool ShowOnSurface(Presenter& p, SDL_Window* w, const RECT& c, bool whole) {
    // SDL does not let a window use a renderer and its surface together. EnsureRenderer cleared
    // p.surface, so the comparison below makes the first frame after the switch a whole one.
    if (p.renderer) DestroyRenderer(p);
    // SDL's framebuffer through a renderer costs a whole-window render per
    // update; the window system's own image updates only the rectangles.
    if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!SurfaceFitsPicture(s)) {
        // Remembered so that later presents go straight to the renderer; attaching another window
        // clears it.
        p.surfaceRefused = true;
        p.surface = nullptr;
        return false;
    }
    // A new or resized surface cannot be counted on to hold what was drawn before, so the changed
    // rows alone would not do.
    if (s != p.surface || s->w != p.surfaceW || s->h != p.surfaceH) whole = true;
    p.surface = s;
    p.surfaceW = s->w;
    p.surfaceH = s->h;
    const int top = BarHeight(p);
    const ScreenOverlay o = Overlay(p, top);
    SDL_Rect rects[2];
    int n = 0;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    if (whole) {
        ComposeRows(p, s, o, top, 0, s->h);
        rects[n++] = SDL_Rect{0, 0, s->w, s->h};
    } else {
        const bool overlayChanged = o.version != p.overlayVersion || o.rows != p.overlayRows;
        if (!IsEmptyRect(c)) {
            const int w4 = std::min<int>(c.right, s->w) - c.left;
            for (LONG y = c.top; y < c.bottom && y + top < s->h; ++y)
                if (w4 > 0)
                    std::memcpy(SurfaceRow(s, y + top) + c.left, &p.picture[static_cast<size_t>(y) * SCREEN_WIDTH + c.left],
                                static_cast<size_t>(w4) * 4);
            // Rows that an open drop-down covers take it over again.
            if (!overlayChanged && c.top + top < o.rows)
                ComposeRows(p, s, o, top, c.top + top, std::min<int>(c.bottom + top, o.rows));
            rects[n++] = SDL_Rect{c.left, c.top + top, c.right - c.left, c.bottom - c.top};
        }
        if (overlayChanged) {
            // The taller of the old and new overlay: when a 180-row drop-down closes to a 20-row
            // bar, rows 20 to 179 must get the picture back.
            const int rows = std::max(o.rows, p.overlayRows);
            ComposeRows(p, s, o, top, 0, rows);
            rects[n++] = SDL_Rect{0, 0, s->w, std::min(rows, s->h)};
        }
    }
    p.overlayVersion = o.version;
    p.overlayRows = o.rows;
    if (p.captureWanted) {
        p.captured.assign(static_cast<size_t>(s->w) * s->h, 0);
        for (int y = 0; y < s->h; ++y) std::memcpy(&p.captured[static_cast<size_t>(y) * s->w], SurfaceRow(s, y), s->w * 4u);
        p.capturedWidth = s->w;
        p.capturedHeight = s->h;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (n) SDL_UpdateWindowSurfaceRects(w, rects, n);
    return true;
}

// ---- full screen: a renderer scales the picture's texture

bool EnsureRenderer(Presenter& p, SDL_Window* w) {
    // The window may have been destroyed without the display being told.
    if (p.renderer && SDL_GetWindowFromID(p.rendererWindowId) != w) DestroyRenderer(p);
    if (p.renderer) return true;
    p.surface = nullptr;
    p.renderer = SDL_CreateRenderer(w, -1, 0);
    if (!p.renderer) p.renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!p.renderer) return false;
    p.rendererWindowId = SDL_GetWindowID(w);
    p.texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH,
                                  SCREEN_HEIGHT);
    if (!p.texture) {
        DestroyRenderer(p);
        return false;
    }
    return true;
}

void DrawBar(Presenter& p, const ScreenOverlay& o) {
    if (!o.pixels) return;
    // A texture's size is fixed, so an overlay of another size, such as one with a menu opened,
    // needs a new texture.
    if (p.barTexture && (p.barTextureWidth != o.width || p.barTextureRows != o.rows)) {
        SDL_DestroyTexture(p.barTexture);
        p.barTexture = nullptr;
    }
    if (!p.barTexture) {
        p.barTexture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, o.width, o.rows);
        if (!p.barTexture) return;
        SDL_SetTextureBlendMode(p.barTexture, SDL_BLENDMODE_BLEND);
        p.barTextureWidth = o.width;
        p.barTextureRows = o.rows;
        // Any value other than o.version would do: it makes the check below upload the new
        // texture's first content.
        p.barTextureVersion = o.version - 1;
    }
    // Uploaded once per change of the bar, not once per present.
    if (p.barTextureVersion != o.version) {
        SDL_UpdateTexture(p.barTexture, nullptr, o.pixels, o.width * 4);
        p.barTextureVersion = o.version;
    }
    SDL_Rect dst{0, 0, o.width, o.rows};
    SDL_RenderCopy(p.renderer, p.barTexture, nullptr, &dst);
}

bool ShowOnRenderer(Presenter& p, SDL_Window* w, const RECT& c, bool whole) {
    const bool had = p.renderer != nullptr;
    if (!EnsureRenderer(p, w)) return false;
    if (!had) whole = true;
    const RECT up = whole ? RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT} : c;
    if (!IsEmptyRect(up)) {
        SDL_Rect r{up.left, up.top, up.right - up.left, up.bottom - up.top};
        SDL_UpdateTexture(p.texture, &r, p.picture.data() + static_cast<size_t>(up.top) * SCREEN_WIDTH + up.left,
                          SCREEN_WIDTH * 4);
    }
    int bar = BarHeight(p);
    // In full screen the bar is laid over the top rows of the picture, so showing it does not
    // change the scale. Otherwise it sits above the picture: a 20-pixel bar with 600 rows makes a
    // logical height of 620.
    int top = p.fullScreen ? 0 : bar;
    int logical = top + SCREEN_HEIGHT;
    if (logical != p.logicalHeight) {
        SDL_RenderSetLogicalSize(p.renderer, SCREEN_WIDTH, logical);
        p.logicalHeight = logical;
    }
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    // Needed at each present: SDL does not promise to keep the back buffer's content afterwards,
    // and the picture may leave borders.
    SDL_RenderClear(p.renderer);
    SDL_Rect dst{0, top, SCREEN_WIDTH, SCREEN_HEIGHT};
    SDL_RenderCopy(p.renderer, p.texture, nullptr, &dst);
    if (bar > 0 && (!p.fullScreen || p.barShown)) DrawBar(p, Overlay(p, bar));
    // Read before SDL_RenderPresent, after which the back buffer can no longer be relied on. The
    // size asked for is the real output, not the logical one. A failed read leaves captured empty,
    // which ScreenCaptureWindow takes as failure.
    if (p.captureWanted) {
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(p.renderer, &ow, &oh) == 0 && ow > 0 && oh > 0) {
            p.captured.assign(static_cast<size_t>(ow) * oh, 0);
            if (SDL_RenderReadPixels(p.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, p.captured.data(), ow * 4) == 0) {
                p.capturedWidth = ow;
                p.capturedHeight = oh;
            } else {
                p.captured.clear();
            }
        }
    }
    SDL_RenderPresent(p.renderer);
    return true;
}

// Shows the frame; false when there is no window to show it in.
bool Show(Presenter& p, const RECT& c, bool whole) {
    SDL_Window* w = p.window ? DDWindowSdl(p.window) : nullptr;
    if (!w) return false;
    // When the surface turns out not to fit, ShowOnSurface returns false and this same frame goes
    // to the renderer.
    if (!p.fullScreen && !p.surfaceRefused && ShowOnSurface(p, w, c, whole)) return true;
    return ShowOnRenderer(p, w, c, whole);
}

}  // namespace

uint32_t* ScreenPixels() { return P().picture.data(); }

// Shows the changed part together with what earlier frames left pending. An empty rectangle is a
// fair request: it flushes the pending part and lets a changed menu bar be drawn. p.hook runs
// whenever Show was tried, but not for a frame dropped as unchanged.
void ScreenPresent(const RECT& changed) {
    Presenter& p = P();
    RECT asked = Clip(changed);
    asked = UnionRect(asked, p.pending);
    p.pending = RECT{0, 0, 0, 0};
    p.lastShowMs = timeGetTime();
    const bool whole = !p.shownValid;
    RECT c = asked;
    if (whole) {
        // The whole picture is about to be drawn, so shown is brought level with it; otherwise
        // later comparisons would run against old pixels.
        p.shown = p.picture;
    } else {
        c = TakeChangedRows(p, asked);
        if (IsEmptyRect(c) && !IsEmptyRect(asked) && !p.captureWanted) {
            p.stats.unchanged++;
            return;
        }
    }
    p.stats.presents++;
    p.stats.lastUpload = c;
    p.stats.uploadedPixels += static_cast<uint64_t>(c.right - c.left) * (c.bottom - c.top);
    p.shownValid = Show(p, c, whole);
    if (p.hook) p.hook(p.picture.data(), SCREEN_WIDTH, SCREEN_HEIGHT);
}

void ScreenWindowDestroying(HWND window) {
    if (window && P().window == window) ScreenAttachWindow(nullptr);
}

void ScreenPresentFrame(const RECT& changed) {
    Presenter& p = P();
    // While unpaced, a frame that comes too soon after the last present is not shown; its area is
    // joined into pending. The pixels stay in picture, so a later ScreenPresent, ScreenEndFrame or
    // the end of unpaced mode can show the whole union at once.
    if (p.unpaced && !p.captureWanted && timeGetTime() - p.lastShowMs < kScreenUnpacedShowMs) {
        const RECT c = Clip(changed);
        if (IsEmptyRect(c)) return;  // nothing of the picture changed
        p.pending = UnionRect(p.pending, c);
        p.stats.deferred++;
        return;
    }
    ScreenPresent(changed);
}

void ScreenSetUnpaced(bool on) {
    Presenter& p = P();
    if (p.unpaced == on) return;
    p.unpaced = on;
    // The last deferred frames may have no successor to show them, so they go out now.
    if (!on && !IsEmptyRect(p.pending)) ScreenPresent(RECT{0, 0, 0, 0});
}

void ScreenAttachWindow(HWND window) {
    Presenter& p = P();
    if (p.window == window) return;
    // The renderer goes first, while the old window may still exist. The next window may have a
    // fitting surface, so the refusal is forgotten too.
    DestroyRenderer(p);
    p.surface = nullptr;
    p.surfaceRefused = false;
    p.shownValid = false;
    p.window = window;
}

void ScreenSetFullScreen(bool on) {
    Presenter& p = P();
    if (p.fullScreen == on) return;
    p.fullScreen = on;
    p.barShown = false;
    // The renderer or surface of the old mode is not touched here; the next present swaps them,
    // and draws everything because shownValid is false.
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
    // Stands when no test size is set and SDL's video part is not running or cannot tell.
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
        // In full screen the renderer scales the picture to the display, so callers are told the
        // picture's size as the screen's.
        if (w) *w = SCREEN_WIDTH;
        if (h) *h = SCREEN_HEIGHT;
        return;
    }
    ScreenGetDesktopSize(w, h);
}

void ScreenSetMenuBarShown(bool shown) {
    // The picture itself has not changed, so without this ScreenPresent could drop the frame as
    // unchanged and the bar would not appear or go.
    if (P().barShown != shown) P().shownValid = false;
    P().barShown = shown;
}
bool ScreenIsMenuBarShown() { return P().fullScreen && P().barShown; }

void ScreenSetMenuBarPainter(ScreenMenuBarPainter painter) { P().painter = std::move(painter); }

void ScreenSetMenuBarHeight(int height) {
    P().barHeight = std::max(0, height);
    P().shownValid = false;
}

void ScreenForgetShown() { P().shownValid = false; }

bool ScreenCaptureWindow(std::vector<uint32_t>* pixels, int* width, int* height) {
    Presenter& p = P();
    p.captured.clear();
    p.captureWanted = true;
    p.shownValid = false;  // the whole window, drawn now
    ScreenPresent(RECT{0, 0, 0, 0});
    p.captureWanted = false;
    if (p.captured.empty()) return false;
    for (uint32_t& px : p.captured) px &= 0xFFFFFF;
    *pixels = p.captured;
    *width = p.capturedWidth;
    *height = p.capturedHeight;
    return true;
}

// A copy of the picture alone, without the bar and without presenting, so it also works with no
// window.
ScreenCapture ScreenCapturePresented() {
    ScreenCapture c;
    c.width = SCREEN_WIDTH;
    c.height = SCREEN_HEIGHT;
    c.pixels = P().picture;
    return c;
}

// Called from ScreenPresent, whereas the frame hook is called from ScreenEndFrame, even for frames
// that were deferred or unchanged.
void ScreenSetPresentHook(ScreenPresentHook hook) { P().hook = std::move(hook); }

void ScreenSetFrameHook(ScreenPresentHook hook) { P().frameHook = std::move(hook); }

namespace {
void (*g_frameSource)() = nullptr;
}  // namespace

void ScreenSetFrameSource(void (*source)()) { g_frameSource = source; }

// The order matters: the source may draw or present first, then deferred rows whose time has come
// go out, and the frame hook last sees the finished picture. A frame whose showing is still
// deferred reaches the hook too.
void ScreenEndFrame() {
    if (g_frameSource) g_frameSource();
    Presenter& p = P();
    if (!IsEmptyRect(p.pending) && (!p.unpaced || timeGetTime() - p.lastShowMs >= kScreenUnpacedShowMs))
        ScreenPresent(RECT{0, 0, 0, 0});
    if (p.frameHook) p.frameHook(p.picture.data(), SCREEN_WIDTH, SCREEN_HEIGHT);
}

ScreenStats ScreenGetStats() {
    ScreenStats st = P().stats;
    st.scaling = P().renderer != nullptr;
    return st;
}

// Goes back to the starting state but keeps the attached window and any renderer. The picture is
// filled in place, so pointers from ScreenPixels stay valid.
void ScreenReset() {
    Presenter& p = P();
    std::fill(p.picture.begin(), p.picture.end(), 0u);
    p.shownValid = false;
    p.stats = ScreenStats{};
    p.hook = nullptr;
    p.frameHook = nullptr;
    p.painter = nullptr;
    p.unpaced = false;
    p.pending = RECT{0, 0, 0, 0};
    p.lastShowMs = 0;
    if (p.fullScreen && p.window) DDWindowSetFullScreen(p.window, false);
    p.fullScreen = false;
    p.barShown = false;
    p.barHeight = -1;
    p.desktopW = p.desktopH = 0;
}
