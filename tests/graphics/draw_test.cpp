// The display over a real (headless) main window: what each present shows,
// GDI mode, skip-flip, failed presents, full screen and its menu bar.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/archive.h"
#include "engine/error_log.h"
#include "engine/format_keys.h"
#include "engine/twl_app.h"
#include "exm_writer.h"
#include "graphics/draw.h"
#include "graphics_fixture.h"
#include "platform/clock.h"
#include "platform/winmm.h"
#include "platform/codepage.h"
#include "platform/ddraw_test.h"
#include "platform/message_box_record.h"
#include "platform/screen.h"
#include "resources/resources.h"
#include "support/bmp_writer.h"
#include "support/display_globals.h"
#include "support/temp_dir.h"

namespace {

// A shell whose run is the test, with the display the shell made.
class DisplayApp : public CTWLApp {
public:
    std::function<void(DisplayApp&, CDraw&)> body;
    // Init is the sole call RunWithDisplay makes on the app, so Run and with it the body execute
    // inside Init, while the window and the display exist.
    UINT Run() override {
        if (body) body(*this, *GetDraw());
        return 0;
    }
};

// Resets the screen and the DirectDraw test state, starts an 800x600 app and hands its display to
// the body. A useDIB of 1 picks GDI mode. prepare runs after the resets and before Init, so that a
// failure planned there meets the surfaces Init creates.
void RunWithDisplay(uint32_t useDIB, std::function<void(DisplayApp&, CDraw&)> body,
                    const std::function<void()>& prepare = nullptr) {
    ScreenReset();
    DDTestReset();
    if (prepare) prepare();
    QmSetVirtualTime(true);
    QmSetResourceTable(&GetGameResources());
    CTWLApp::SetInstanceInfo(nullptr, nullptr, nullptr, 1, IDI_GAME, IDS_WINDOW_TITLE, IDS_WINDOW_CLASS);
    DisplayApp app;
    app.body = std::move(body);
    // An ASSERT that fails in the body leaves just the lambda, so Init still returns and the
    // clean-up below runs.
    app.Init(800, 600, DDSCAPS_SYSTEMMEMORY, useDIB);
    QmSetVirtualTime(false);
    ResetDisplayGlobals();
}

// A running count, so tests compare it with an earlier reading: start-up may already have
// presented.
uint64_t Presents() { return ScreenGetStats().presents; }

TEST(Display, WindowPresentsOnlyTheDirtyRectangle) {
    RunWithDisplay(0, [](DisplayApp&, CDraw& draw) {
        CDirectDrawSurface* s = draw.GetSecondarySurface();
        ASSERT_EQ(8888u, s->GetPixelFormat());
        // Drops what start-up may have marked, so the first present below has nothing to copy.
        s->ClearDirtyRect();
        uint64_t before = Presents();
        draw.Present();
        EXPECT_EQ(before, Presents()) << "nothing drawn, nothing copied";
        EXPECT_FALSE(s->IsDirty());

        // Pixels written without marking stay off the screen.
        uint32_t stray = 0x00ABCDEF;
        std::memcpy(s->Lock() + 300 * s->GetPitch() + 300 * 4, &stray, 4);
        s->FillRect(10, 10, 10, 10, 255, 0, 0);
        // The dirty area is one rectangle around both fills: 10..20 and 100..110 across, 10..20
        // and 100..120 down give 10, 10, 110, 120, with right and bottom exclusive. The pixel at
        // (300, 300) lies outside it.
        s->FillRect(100, 100, 10, 20, 0, 255, 0);
        draw.Present();
        EXPECT_EQ(before + 1, Presents()) << "one copy for both fills";
        ScreenStats st = ScreenGetStats();
        EXPECT_EQ(10, st.lastUpload.left);
        EXPECT_EQ(10, st.lastUpload.top);
        EXPECT_EQ(110, st.lastUpload.right);
        EXPECT_EQ(120, st.lastUpload.bottom);
        ScreenCapture c = ScreenCapturePresented();
        EXPECT_EQ(0xFF0000u, c.At(15, 15));
        EXPECT_EQ(0x00FF00u, c.At(105, 119));
        EXPECT_NE(stray, c.At(300, 300));
        EXPECT_FALSE(s->IsDirty());
    });
}

TEST(Display, GdiModePresentsWholeFrames) {
    RunWithDisplay(1, [](DisplayApp&, CDraw& draw) {
        CDirectDrawSurface* s = draw.GetSecondarySurface();
        // In GDI mode there is no DirectDraw object, and the surface reports format 0.
        EXPECT_EQ(0u, s->GetPixelFormat());
        EXPECT_EQ(nullptr, CDraw::GetDirectDrawManager()->GetDirectDraw());
        s->FillRect(0, 0, 800, 600, 0, 0, 255);
        uint64_t before = Presents();
        draw.Present();
        EXPECT_EQ(before + 1, Presents());
        ScreenStats st = ScreenGetStats();
        EXPECT_EQ(800, st.lastUpload.right);
        EXPECT_EQ(600, st.lastUpload.bottom);
        EXPECT_EQ(0x0000FFu, ScreenCapturePresented().At(799, 0));
        // The whole frame again, every pixel as shown: nothing reaches the window.
        draw.Present();
        EXPECT_EQ(before + 1, Presents());
        EXPECT_EQ(st.unchanged + 1, ScreenGetStats().unchanged);
        // One changed row: only that row is uploaded.
        s->FillRect(10, 300, 5, 1, 255, 0, 0);
        draw.Present();
        EXPECT_EQ(before + 2, Presents());
        st = ScreenGetStats();
        EXPECT_EQ(300, st.lastUpload.top);
        EXPECT_EQ(301, st.lastUpload.bottom);
        EXPECT_EQ(0xFF0000u, ScreenCapturePresented().At(12, 300));
    });
}

// The first surface creation and the retry both fail, so the display starts in GDI mode although
// useDIB is 0. The user sees one message box for the two failures, with the error code in decimal
// after the text.
TEST(Display, SecondaryThatCannotBeMadeFallsBackToGdi) {
    QmResetMessageBoxes();
    RunWithDisplay(
        0,
        [](DisplayApp&, CDraw& draw) {
            EXPECT_EQ(0u, draw.GetSecondarySurface()->GetPixelFormat());
            EXPECT_EQ(0u, draw.GetPrimarySurface()->GetPixelFormat());
            EXPECT_EQ(0u, CDraw::GetDirectDrawManager()->GetFormatCode());
            EXPECT_NE(nullptr, draw.GetSecondarySurface()->GetBits());
            draw.GetSecondarySurface()->FillRect(0, 0, 800, 600, 0, 255, 0);
            draw.Present();
            EXPECT_EQ(0x00FF00u, ScreenCapturePresented().At(400, 300)) << "presented through GDI";
        },
        // Both tries of the secondary surface fail.
        [] { DDTestFail(DDTestOp::CreateSurface, DDERR_OUTOFMEMORY, 2); });
    QmMessageBoxRecord box = QmLastMessageBox();
    EXPECT_EQ(1, box.count);
    EXPECT_EQ(std::string(SJ("SecondarySurfaceの作成に失敗")) + std::to_string(DDERR_OUTOFMEMORY), box.text);
}

TEST(Display, SkipFlipKeepsTheScreenButStillWaits) {
    RunWithDisplay(0, [](DisplayApp&, CDraw& draw) {
        draw.SetFrameRate(30);
        // Something must be dirty, otherwise the unchanged count would not prove that the skip
        // stopped the present. The same rectangle is still waiting when the skip is lifted, and
        // the second Flip shows it.
        draw.GetSecondarySurface()->FillRect(0, 0, 5, 5, 9, 9, 9);
        draw.SetSkipFlip(1);
        uint64_t before = Presents();
        DWORD t0 = timeGetTime();
        draw.Flip();
        EXPECT_EQ(before, Presents());
        // 1000 / 30 in whole milliseconds; the virtual clock makes the figure exact.
        EXPECT_EQ(33u, timeGetTime() - t0) << "the frame wait ran";
        draw.SetSkipFlip(0);
        draw.Flip();
        EXPECT_EQ(before + 1, Presents());
    });
}

// The hook is called by Flip whether or not pixels reach the window: here once for a clean surface
// and once with the skip on.
TEST(Display, EveryFrameEndsWithTheFrameHookEvenWhenNothingIsShown) {
    RunWithDisplay(0, [](DisplayApp&, CDraw& draw) {
        int frames = 0;
        ScreenSetFrameHook([&](const uint32_t*, int, int) { ++frames; });
        draw.GetSecondarySurface()->ClearDirtyRect();
        uint64_t before = Presents();
        draw.Flip();
        EXPECT_EQ(before, Presents()) << "a clean picture is not presented";
        draw.SetSkipFlip(1);
        draw.Flip();
        draw.SetSkipFlip(0);
        EXPECT_EQ(2, frames) << "still picture and switched-off present both end a frame";
        // The hook refers to the local counter, so it has to go before the body returns.
        ScreenSetFrameHook(nullptr);
    });
}

TEST(Display, FailedPresentIsLoggedAndRepaintedWhole) {
    RunWithDisplay(0, [](DisplayApp&, CDraw& draw) {
        CDirectDrawSurface* s = draw.GetSecondarySurface();
        s->ClearDirtyRect();
        s->FillRect(0, 0, 4, 4, 1, 2, 3);
        // Fails the next copy to the primary surface; the second Present below goes through.
        DDTestFail(DDTestOp::PrimaryBlt, DDERR_SURFACELOST);
        draw.Present();
        EXPECT_EQ("Flip 887601c2", g_ErrorLog.GetLastMessage());
        RECT r;
        // The 4x4 mark has grown to the full 800x600, so the retry does not depend on what the
        // lost screen still holds.
        s->GetDirtyRect(&r);
        EXPECT_EQ(800, r.right) << "the lost frame is presented whole next time";
        EXPECT_EQ(600, r.bottom);
        draw.Present();
        EXPECT_EQ(800, ScreenGetStats().lastUpload.right);
        EXPECT_FALSE(s->IsDirty());
    });
}

TEST(Display, FullScreenMenuBarComesAndGoesWithThePointer) {
    RunWithDisplay(0, [](DisplayApp& app, CDraw& draw) {
        HWND hwnd = app.GetWindow()->GetHandle();
        EXPECT_EQ(0, draw.SetFullScreen(1));
        EXPECT_TRUE(ScreenIsFullScreen());
        EXPECT_EQ(1u, draw.IsFullScreen());
        CDirectDrawSurface* s = draw.GetSecondarySurface();
        draw.Present();
        // Start from a bar that does not count as hidden, so that the move below has something to
        // change.
        g_bMenuHidden = 0;
        // The first move in the client area hides the bar.
        draw.WndProc(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
        EXPECT_EQ(1u, g_bMenuHidden);
        EXPECT_EQ(0, draw.GetMenuOffset());
        EXPECT_EQ("menu off", g_ErrorLog.GetLastMessage());
        draw.Present();
        // A move at the top edge shows it; the picture is repainted whole.
        draw.WndProc(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(400, 3));
        // The offset is the height of the bar while it shows and 0 while it is hidden, and the
        // upload checked below begins at that row.
        EXPECT_EQ(GetSystemMetrics(SM_CYMENU), draw.GetMenuOffset());
        EXPECT_TRUE(ScreenIsMenuBarShown());
        EXPECT_TRUE(s->IsDirty());
        draw.Present();
        ScreenStats st = ScreenGetStats();
        EXPECT_EQ(GetSystemMetrics(SM_CYMENU), st.lastUpload.top) << "the picture below the bar";
        EXPECT_EQ(600, st.lastUpload.bottom);
        draw.Present();
        EXPECT_EQ(st.presents, Presents()) << "copied every frame while the bar shows, shown only when it changed";
        EXPECT_EQ(st.unchanged + 1, ScreenGetStats().unchanged);
        draw.WndProc(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(400, 300));
        EXPECT_FALSE(ScreenIsMenuBarShown());
        RECT r;
        s->GetDirtyRect(&r);
        EXPECT_EQ(0, r.top) << "the rows the bar covered are drawn again";
        // A button held: no change.
        draw.WndProc(hwnd, WM_MOUSEMOVE, 1, MAKELPARAM(400, 3));
        EXPECT_EQ(0, draw.GetMenuOffset());
        EXPECT_EQ(0, draw.SetFullScreen(0));
        EXPECT_FALSE(ScreenIsFullScreen());
    });
}

// A painter that records its calls tells when the screen asks for the bar: in a window with a
// menu, and in full screen while the pointer is at the top but not while it is away.
TEST(Display, MenuBarIsPaintedAboveThePictureOrOverItInFullScreen) {
    RunWithDisplay(0, [](DisplayApp& app, CDraw& draw) {
        HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_MENU_GAME));
        app.GetWindow()->SetMenu(menu);
        HWND hwnd = app.GetWindow()->GetHandle();
        struct Call {
            int x, y, w, h;
        };
        std::vector<Call> calls;
        // Room for 40 rows of 800 pixels. The overlay hands out this memory with height h, so the
        // menu bar must be no higher than that.
        std::vector<uint32_t> bar(800 * 40, 0xFFF0F0F0u);
        ScreenSetMenuBarPainter([&](int w, int h) {
            calls.push_back({0, 0, w, h});
            return ScreenOverlay{bar.data(), 800, h, 1};
        });
        CDirectDrawSurface* s = draw.GetSecondarySurface();
        s->FillRect(0, 0, 8, 8, 1, 1, 1);
        draw.Present();
        ASSERT_EQ(1u, calls.size()) << "a window with a menu shows its bar";
        EXPECT_EQ(800, calls[0].w);
        EXPECT_EQ(GetSystemMetrics(SM_CYMENU), calls[0].h);
        draw.SetFullScreen(1);
        g_bMenuHidden = 0;
        draw.WndProc(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 300));
        calls.clear();
        draw.Present();
        EXPECT_TRUE(calls.empty()) << "hidden while the pointer is away from the top";
        draw.WndProc(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 2));
        draw.Present();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(0, calls[0].y) << "over the picture's top rows";
        draw.SetFullScreen(0);
        // The painter refers to calls and bar, so it is removed before they go out of scope. The
        // menu is then taken off the window before it is destroyed.
        ScreenSetMenuBarPainter(nullptr);
        app.GetWindow()->SetMenu(nullptr);
        DestroyMenu(menu);
    });
}

// With a desktop the size of the picture, SetFullScreen(0) leaves the display in full screen; once
// the desktop is larger the same call goes back to the window. This holds in DirectDraw and in GDI
// mode.
TEST(Display, DesktopNoWiderThanThePictureStaysInFullScreen) {
    for (uint32_t useDIB : {0u, 1u}) {
        RunWithDisplay(useDIB, [](DisplayApp&, CDraw& draw) {
            ScreenTestSetDesktopSize(800, 600);
            // The display keeps its own copy of the desktop size, so both are set.
            draw.m_nDesktopWidth = 800;
            draw.m_nDesktopHeight = 600;
            draw.SetFullScreen(1);
            draw.SetFullScreen(0);
            EXPECT_TRUE(ScreenIsFullScreen());
            EXPECT_EQ(1u, draw.IsFullScreen());
            ScreenTestSetDesktopSize(1280, 1024);
            draw.m_nDesktopWidth = 1280;
            draw.m_nDesktopHeight = 1024;
            draw.SetFullScreen(0);
            EXPECT_FALSE(ScreenIsFullScreen());
            EXPECT_EQ(0u, draw.IsFullScreen());
        });
    }
}

TEST(Display, MessagesOfTheDisplay) {
    RunWithDisplay(0, [](DisplayApp& app, CDraw& draw) {
        HWND hwnd = app.GetWindow()->GetHandle();
        MINMAXINFO info{};
        draw.WndProc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(1024, info.ptMaxSize.x);
        EXPECT_EQ(1024, info.ptMaxTrackSize.y);
        draw.m_bSwitching = 1;
        draw.WndProc(hwnd, 0x007E, 0, 0);
        EXPECT_EQ(SJ("が来たよ"), g_ErrorLog.GetLastMessage()) << "logged, no reload during a switch";
        draw.m_bSwitching = 0;
        CDirectDrawSurface* s = draw.GetSecondarySurface();
        s->FillRect(0, 0, 800, 600, 7, 7, 7);
        // wParam 0 says the app is losing activation, at which point the display keeps a copy of
        // the picture. The surface is then filled with black, and message 0x007E brings the copy
        // back, so the last pixel reads 7, 7, 7 again.
        draw.WndProc(hwnd, WM_ACTIVATEAPP, 0, 0);
        s->FillRect(0, 0, 800, 600, 0, 0, 0);
        draw.WndProc(hwnd, 0x007E, 0, 0);
        EXPECT_EQ(0x070707u, (gfx_test::Raw(*s, 799, 599) & 0xFFFFFF)) << "the kept picture is put back";
    });
}

TEST(Display, HeadlessRunShowsAPictureFromTheArchive) {
    TempDir dir;
    std::string path = dir.Path() + "/data01.exm";
    // Red is x and blue is y, both cut to 8 bits. At (799, 599) that is 799 - 768 = 31 = 0x1F and
    // 599 - 512 = 87.
    ASSERT_TRUE(exm::Write(path, {{"bg01.bmp", bmp::Make24(800, 600, [](int x, int y) {
                                       return (static_cast<uint32_t>(x & 0xFF) << 16) | (y & 0xFF);
                                   })}},
                           true));
    RunWithDisplay(0, [&](DisplayApp&, CDraw& draw) {
        CArchive archive;
        archive.SetKey(kArchiveDirectoryKey);
        ASSERT_EQ(1u, archive.Open(path.c_str()));
        CDraw::GetDirectDrawManager()->SetArchive(&archive);
        CDirectDrawSurface bg;
        // The entry is stored in lower case, so this lookup also shows that case does not matter.
        ASSERT_EQ(0, bg.Load("BG01.BMP", &archive));
        // The Blt marks the area it covers as dirty, which is what makes Flip copy it to the
        // screen.
        draw.GetSecondarySurface()->Blt(0, 0, 800, 600, &bg, 0, 0, BLT_COPY);
        draw.Flip();
        ScreenCapture c = ScreenCapturePresented();
        EXPECT_EQ(0x7B0000u | 45, c.At(123, 45));
        EXPECT_EQ(0x1F0000u | (599 & 0xFF), c.At(799, 599));
        bg.Free();
    });
}

}  // namespace

