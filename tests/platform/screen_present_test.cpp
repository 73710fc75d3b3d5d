// The presenter: hooks, captures and the display settings it stands behind.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/gdi.h"
#include "platform/input_inject.h"
#include "platform/screen.h"
#include "platform/user32.h"
#include "support/virtual_time.h"

namespace {

// The presenter is the program's one: each test starts from a fresh one and
// leaves no hook into its own frame, nor full screen, behind.
class Screen : public ::testing::Test {
protected:
    void SetUp() override { ScreenReset(); }
    void TearDown() override { ScreenReset(); }
};

TEST_F(Screen, PresentHookSeesEachFrame) {
    int frames = 0;
    uint32_t seen = 0;
    ScreenSetPresentHook([&](const uint32_t* px, int w, int h) {
        ++frames;
        EXPECT_EQ(800, w);
        EXPECT_EQ(600, h);
        seen = px[5 * w + 7];
    });
    ScreenPixels()[5 * 800 + 7] = 0x00123456;
    ScreenPresent(RECT{7, 5, 8, 6});
    EXPECT_EQ(1, frames);
    EXPECT_EQ(0x123456u, seen);
    ScreenPresent(RECT{900, 0, 1000, 10});
    EXPECT_EQ(2, frames) << "a frame with nothing changed is still a frame";
    ScreenStats st = ScreenGetStats();
    EXPECT_EQ(0, st.lastUpload.right - st.lastUpload.left) << "nothing of the picture was uploaded";
}

// Unpaced (skip mode) the frames between two shows only keep their picture:
// the frame hook sees every one, the window is shown once per interval with
// everything the kept frames changed, and leaving skip mode shows at once.
TEST_F(Screen, UnpacedFramesAreShownAtTheDisplaysRate) {
    VirtualTimeScope clock;
    int shows = 0, frames = 0;
    std::vector<uint32_t> lastShown;
    uint32_t frameSaw = 0;
    ScreenSetPresentHook([&](const uint32_t* px, int w, int h) {
        ++shows;
        lastShown.assign(px, px + size_t(w) * h);
    });
    ScreenSetFrameHook([&](const uint32_t* px, int w, int) {
        ++frames;
        frameSaw = px[10 * w + 10];
    });
    uint32_t* picture = ScreenPixels();
    ScreenPresentFrame(RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    ScreenEndFrame();
    ASSERT_EQ(1, shows) << "paced, every frame is shown";
    ScreenSetUnpaced(true);
    QmAdvanceTime(kScreenUnpacedShowMs);
    // A table of frames: where each draws (and presents, when it draws at
    // all), the time it takes, whether the window is shown in it.
    struct Frame {
        RECT drawn;
        DWORD ms;
        bool shown;
    };
    const Frame table[] = {
        {{10, 10, 11, 11}, 1, true},                          // the interval since the last show has passed
        {{20, 30, 40, 50}, 1, false},                         // kept
        {{10, 10, 11, 11}, 1, false},                         // kept
        {{500, 400, 600, 420}, kScreenUnpacedShowMs, false},  // kept: the interval runs out after it
        {{0, 0, 0, 0}, 1, true},   // presents nothing: its end shows the kept frames
        {{0, 0, 0, 0}, 1, false},  // nothing kept, nothing to show
    };
    uint32_t colour = 0x010101;
    for (size_t i = 0; i < std::size(table); ++i) {
        const Frame& f = table[i];
        const int before = shows;
        colour += 0x030201;
        for (LONG y = f.drawn.top; y < f.drawn.bottom; ++y)
            for (LONG x = f.drawn.left; x < f.drawn.right; ++x) picture[y * SCREEN_WIDTH + x] = colour;
        if (f.drawn.right > 0) ScreenPresentFrame(f.drawn);
        ScreenEndFrame();
        EXPECT_EQ(f.shown ? before + 1 : before, shows) << "frame " << i;
        if (f.drawn.left == 10) {
            EXPECT_EQ(colour, frameSaw) << "the frame hook sees frame " << i;
        }
        QmAdvanceTime(f.ms);
    }
    EXPECT_EQ(7, frames);
    EXPECT_EQ(3u, ScreenGetStats().deferred);
    EXPECT_EQ(std::vector<uint32_t>(picture, picture + SCREEN_WIDTH * SCREEN_HEIGHT), lastShown)
        << "the kept frames' changes all reached the window";
    const RECT up = ScreenGetStats().lastUpload;
    EXPECT_EQ(10, up.left) << "the union of the kept frames' rectangles";
    EXPECT_EQ(10, up.top);
    EXPECT_EQ(600, up.right);
    EXPECT_EQ(420, up.bottom);
    picture[7] = 0x00ABCDEF;
    ScreenPresentFrame(RECT{7, 0, 8, 1});
    EXPECT_EQ(4u, ScreenGetStats().deferred);
    const int before = shows;
    ScreenSetUnpaced(false);
    EXPECT_EQ(before + 1, shows) << "leaving skip mode shows what was kept at once";
    EXPECT_EQ(0x00ABCDEFu, lastShown[7]);
    ScreenPresentFrame(RECT{7, 0, 8, 1});
    EXPECT_EQ(before + 2, shows) << "paced again, every frame is shown";
    EXPECT_EQ(4u, ScreenGetStats().deferred);
}

TEST_F(Screen, DisplaySettingsSwitchFullScreen) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    int dw = 0, dh = 0;
    ScreenGetDesktopSize(&dw, &dh);
    EXPECT_EQ(static_cast<DWORD>(dw), mode.dmPelsWidth);
    mode.dmPelsWidth = 800;
    mode.dmPelsHeight = 600;
    EXPECT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN));
    EXPECT_TRUE(ScreenIsFullScreen());
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(800u, mode.dmPelsWidth);
    EXPECT_EQ(800, GetSystemMetrics(SM_CXSCREEN)) << "the metrics follow the full-screen picture";
    EXPECT_EQ(600, GetSystemMetrics(SM_CYSCREEN));
    ScreenSetMenuBarShown(true);
    EXPECT_TRUE(ScreenIsMenuBarShown());
    EXPECT_EQ(DISP_CHANGE_SUCCESSFUL, ChangeDisplaySettingsA(nullptr, 0));
    EXPECT_FALSE(ScreenIsFullScreen());
    EXPECT_FALSE(ScreenIsMenuBarShown()) << "no bar over the picture in a window";
    EXPECT_EQ(dw, GetSystemMetrics(SM_CXSCREEN)) << "back in a window the desktop is reported again";
    mode.dmPelsWidth = 640;
    mode.dmPelsHeight = 480;
    EXPECT_EQ(DISP_CHANGE_BADMODE, ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN));
}

LPARAM g_lastPress = -1;
LRESULT CALLBACK PressRecorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN) g_lastPress = lParam;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A window destroyed while the picture is shown in it full screen takes the
// presenter's scaling renderer with it: one left behind went on rescaling the
// mouse of a later window (when that window took over the old one's memory),
// so clicks missed.
TEST_F(Screen, AWindowGoneInFullScreenLeavesNothingToMoveALaterWindowsMouse) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PressRecorder;
    wc.lpszClassName = "QM_PRESS_CLASS";
    ASSERT_NE(RegisterClassA(&wc), 0);
    auto create = [] {
        return CreateWindowExA(0, "QM_PRESS_CLASS", "press", WS_CAPTION, 0, 0, 800, 600, nullptr, nullptr,
                               nullptr, nullptr);
    };
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        HWND shown = create();
        ASSERT_NE(shown, nullptr);
        ScreenAttachWindow(shown);
        ScreenSetFullScreen(true);
        ScreenPresent(RECT{0, 0, 800, 600});
        ASSERT_TRUE(ScreenGetStats().scaling);
        DestroyWindow(shown);
        EXPECT_FALSE(ScreenGetStats().scaling) << "the renderer outlived its window";
        ScreenPresent(RECT{0, 0, 800, 600});  // nothing left to show in
        ScreenSetFullScreen(false);

        HWND next = create();
        ASSERT_NE(next, nullptr);
        g_lastPress = -1;
        QmInjectMouseButton(next, 1, true, 100, 200);
        QmInjectMouseButton(next, 1, false, 100, 200);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        EXPECT_EQ(g_lastPress, MAKELPARAM(100, 200));
        DestroyWindow(next);
    }
    UnregisterClassA("QM_PRESS_CLASS", nullptr);
}

}  // namespace
