// The presenter: what the player sees. It keeps the presented 800x600
// picture (XRGB8888), uploads changed rectangles of it into a streaming
// texture of the window's renderer and shows it below the layer's menu bar,
// or on the whole desktop in full screen (letterboxed at the picture's
// logical size, the bar drawn over the top rows while it is shown).
//
// Without a window (a test that never made one) the presenter still keeps
// the picture, so captures work the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win_types.h"

struct SDL_Renderer;

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;

struct ScreenCapture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

struct ScreenStats {
    uint64_t presents = 0;   // frames shown
    RECT lastUpload{};       // picture rectangle of the last upload (empty: none)
    uint64_t uploadedPixels = 0;
    uint64_t unchanged = 0;  // presents asked for whose pixels were all as shown
};

// Writes pixels (0x00RRGGBB per pixel) of the picture rectangle; the caller
// then presents. Used by the primary surface's blit and the window DC.
uint32_t* ScreenPixels();
// Uploads the rectangle of the picture that changed and shows the frame.
// Only the rows that differ from what was last shown are uploaded; when none
// does, nothing is shown at all. An empty rectangle always shows the frame
// (the menu bar over it changed).
void ScreenPresent(const RECT& changed);

// Full screen at the picture's logical size on the desktop.
void ScreenSetFullScreen(bool on);
bool ScreenIsFullScreen();
// The screen the engine sees: the picture size in full screen, else the
// desktop size (what SM_CXSCREEN and SM_CYSCREEN report).
void ScreenGetScreenSize(int* w, int* h);
// The desktop's size as a display-mode switch leaves it.
void ScreenGetDesktopSize(int* w, int* h);
// Tests: a desktop of this size (0, 0: the real one).
void ScreenTestSetDesktopSize(int w, int h);
// Whether the menu bar is drawn over the top rows in full screen; the
// display turns it on while the pointer is at the top edge.
void ScreenSetMenuBarShown(bool shown);
bool ScreenIsMenuBarShown();

// The window the picture is shown in; null detaches (before the window
// goes). Until one is attached the presenter only keeps the picture.
void ScreenAttachWindow(HWND window);

// The menu-bar code draws the bar (and any open drop-downs below it, over
// the picture) through this hook with the renderer, after the picture, into
// the bar's rectangle at (x, y) of the renderer's logical frame.
using ScreenMenuBarPainter = std::function<void(SDL_Renderer* renderer, int x, int y, int w, int h)>;
void ScreenSetMenuBarPainter(ScreenMenuBarPainter painter);
// Changes whenever the presenter makes a new renderer (the old one took its
// textures with it), so a painter knows when to make its own again.
uint32_t ScreenRendererGeneration();
// The window lost what it showed (exposed, resized, switched): the next
// present shows the whole frame even where no pixel changed.
void ScreenForgetShown();
// The height of the bar above the picture in a window (0: no bar).
void ScreenSetMenuBarHeight(int height);

// Capture: exactly the picture last presented (the client area).
ScreenCapture ScreenCapturePresented();
// Called after every present with the presented picture, 0x00RRGGBB rows
// top-down (the scenario runner keeps frames through it).
using ScreenPresentHook = std::function<void(const uint32_t* pixels, int width, int height)>;
void ScreenSetPresentHook(ScreenPresentHook hook);
// Called once at the end of every display frame, whether anything changed or
// not, with the picture as last presented: frames go on while the picture
// stands still or a movie has the present switched off.
void ScreenSetFrameHook(ScreenPresentHook hook);
void ScreenEndFrame();
ScreenStats ScreenGetStats();
// Forgets the picture, stats, hooks and full-screen state (tests).
void ScreenReset();
