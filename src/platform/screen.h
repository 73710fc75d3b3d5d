// The presenter: what the player sees. It keeps the presented 800x600
// picture (XRGB8888) and shows it below the layer's menu bar. In a window
// the changed rows go straight into the window's own surface and only their
// rectangles are updated on the screen; in full screen (letterboxed at the
// picture's logical size on the whole desktop, the bar drawn over the top
// rows while it is shown) a renderer scales a streaming texture of it.
//
// Without a window (a test that never made one) the presenter still keeps
// the picture, so captures work the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win_types.h"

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
    uint64_t deferred = 0;   // unpaced frames kept for a later show
    bool scaling = false;    // a renderer scales the picture into the window
};

// Writes pixels (0x00RRGGBB per pixel) of the picture rectangle; the caller
// then presents. Used by the primary surface's blit and the window DC.
uint32_t* ScreenPixels();
// Uploads the rectangle of the picture that changed and shows the frame.
// Only the rows that differ from what was last shown are uploaded; when none
// does, nothing is shown at all. An empty rectangle always shows the frame
// (the menu bar over it changed).
void ScreenPresent(const RECT& changed);
// A game frame's present (the primary surface's blit). While the game runs
// unpaced the window is shown at most once per kScreenUnpacedShowMs: a frame
// in between only keeps its picture (the frame hook and captures see it) and
// its rectangle, shown with the next that is due or at the end of a frame
// once the time has come. Otherwise as ScreenPresent.
void ScreenPresentFrame(const RECT& changed);
constexpr DWORD kScreenUnpacedShowMs = 16;
// The main loop says whether it runs unpaced (skip mode: no frame rate).
// Leaving it shows what was kept at once.
void ScreenSetUnpaced(bool on);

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
// Called as a window is destroyed: when it is the one shown in, it is
// detached while it still exists, so its renderer goes with it. A renderer
// left behind would go on rescaling the mouse events of a later window.
void ScreenWindowDestroying(HWND window);

// The menu-bar code gives the presenter its overlay at every present, for a
// bar `w` wide and `h` high: the bar and any open drop-downs below it over
// the picture, 0xAARRGGBB rows `width` wide from the bar's top (alpha 0
// where the picture shows through). `version` changes whenever its pixels do.
struct ScreenOverlay {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int rows = 0;
    uint64_t version = 0;
};
using ScreenMenuBarPainter = std::function<ScreenOverlay(int w, int h)>;
void ScreenSetMenuBarPainter(ScreenMenuBarPainter painter);
// What the window shows once more presented: the bar, its drop-downs and
// the picture, 0x00RRGGBB rows. false without a window to show in.
bool ScreenCaptureWindow(std::vector<uint32_t>* pixels, int* width, int* height);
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
// Runs first in every ScreenEndFrame: a device that draws into the window on
// its own (the MCI video device) draws its frame there. Null: none.
void ScreenSetFrameSource(void (*source)());
ScreenStats ScreenGetStats();
// Forgets the picture, stats, hooks and full-screen state (tests).
void ScreenReset();
