// The presenter: hooks, captures and the display settings it stands behind.
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/input_inject.h"
#include "platform/screen.h"
#include "platform/user32.h"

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
