// The two movie players over a real (headless) main window and display: the
// picture they put in the window while the display presents nothing, their
// skip and end, the waiter they wake, the messages they hold back, and the
// boxes a missing or broken movie shows.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "effects/effect_host.h"
#include "engine/msg_receiver.h"
#include "engine/task_manager.h"
#include "engine/twl_app.h"
#include "graphics/draw.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/ddraw_test.h"
#include "platform/mci.h"
#include "platform/message_box_record.h"
#include "platform/resource_table.h"
#include "platform/screen.h"
#include "platform/user32.h"
#include "platform/winmm.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "screens/movie.h"
#include "screens/movie_mci.h"
#include "support/display_globals.h"
#include "support/manual_sound_output.h"
#include "support/movie_fixture.h"
#include "support/temp_dir.h"

namespace {

// The application with its main loop replaced by a test body. The body is reached through Init,
// the one call RunWithApp makes on the app, so window, display and lists are those of a running
// program.
class MovieApp : public CTWLApp {
public:
    std::function<void(MovieApp&)> body;
    UINT Run() override {
        if (body) body(*this);
        return 0;
    }
    HWND Window() { return GetWindow()->GetHandle(); }
    // One pass of the main loop's tasks, then a frame's time.
    void Frame() {
        // The tasks run before the clock moves, so the first pass after a Play sees the same time
        // as the Play itself. Pass n after it runs at 33 * (n - 1) ms.
        GetTaskManager()->Run(0);
        GetTaskManager()->RemoveKilled();
        QmAdvanceTime(33);
    }
    // Lets the lists forget the players and probes before they go.
    void Settle() {
        // Players and probes are locals of the test body and the lists keep pointers to them. A
        // probe is marked with SetRemoved before this call so that the purge can drop it.
        GetTaskManager()->RemoveKilled();
        GetWindow()->GetReceivers()->Purge();
    }
};

// Counts the mouse moves that reach the receivers.
class MoveProbe : public CMsgReceiver {
public:
    int moves = 0;
    LRESULT WndProc(HWND, UINT msg, WPARAM, LPARAM) override {
        if (msg == WM_MOUSEMOVE) ++moves;
        return 0;
    }
};

// Runs one body in a new application, with the recorded screen, display and message boxes reset
// first so that cases do not see each other's results. With useDIB 0 the secondary surface has
// pixel format 8888 and the tests play CMovie; with 1 the format is 0 and they play CMciMovie.
void RunWithApp(uint32_t useDIB, const std::function<void(MovieApp&)>& body) {
    // Declared before the application, so it is destroyed after it.
    ManualSoundOutput sound;
    ScreenReset();
    DDTestReset();
    QmResetMessageBoxes();
    // Time moves under the tests' control, which lets them count the passes until a movie ends.
    QmSetVirtualTime(true);
    QmSetResourceTable(&GetGameResources());
    CTWLApp::SetInstanceInfo(nullptr, nullptr, nullptr, 1, IDI_GAME, IDS_WINDOW_TITLE, IDS_WINDOW_CLASS);
    {
        // The inner block destroys the application before the clock is switched back and the
        // display globals are reset.
        MovieApp app;
        app.body = [&](MovieApp& a) {
            CLocalEffectHost host(a.GetTaskManager(), a.GetWindow()->GetReceivers());
            // The display's present task, last in every pass, as in the game.
            a.GetTaskManager()->AddTask(a.GetDraw(), 0xFFFFFFFE);
            body(a);
        };
        app.Init(800, 600, DDSCAPS_SYSTEMMEMORY, useDIB);
    }
    QmSetVirtualTime(false);
    QmResetMessageBoxes();
    ResetDisplayGlobals();
}

// One second: red, green, blue, white, grey for five frames each.
const std::string& Fixture() {
    // Both are static, so the movie is written once and shared by the tests. The directory is
    // declared before the path and lasts until the program ends. Twenty-five frames in a second
    // make 40 ms a frame and 200 ms a colour.
    static TempDir dir;
    static std::string path = [] {
        std::string p = dir / "op.mpg";
        EXPECT_TRUE(WriteMovieFixture(p, MovieFixtureRecipe{}));
        return p;
    }();
    return path;
}

// Compares red, green and blue separately and ignores the top byte, since the colours of an
// encoded movie do not come back exactly. With the default tolerance, 0xF0 against 0xFF differs by
// 15 and passes, while 0xE0 differs by 31 and fails.
bool Near(uint32_t a, uint32_t b, int tolerance = 24) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// Reads what was presented in the window, which may differ from the secondary surface while a
// movie plays.
uint32_t Shown(int x, int y) { return ScreenCapturePresented().At(x, y); }

// The secondary surface's pixel (8888) as 0xRRGGBB.
uint32_t SecondaryAt(CDraw* draw, int x, int y) {
    CDirectDrawSurface* s = draw->GetSecondarySurface();
    uint32_t v;
    // Counts four bytes to a pixel and so needs a 32-bit surface: (80, 64) is at 64 times the
    // pitch plus 320. The mask drops the fourth byte.
    std::memcpy(&v, s->Lock() + y * s->GetPitch() + x * 4, 4);
    return v & 0xFFFFFF;
}

TEST(MoviePlayer, PlaysIntoTheWindowWhileTheDisplayPresentsNothingAndKeepsTheLastPicture) {
    RunWithApp(0, [](MovieApp& app) {
        CDraw* draw = app.GetDraw();
        // SecondaryAt below depends on this format.
        ASSERT_EQ(8888u, draw->GetSecondarySurface()->GetPixelFormat());
        MoveProbe probe;
        app.GetWindow()->GetReceivers()->Add(&probe, 1);
        PauseLink waiter;
        // The waiter starts paused, as a screen that waits for the movie would be.
        waiter.SetPause(1);
        CMovie movie(app.GetWindow());
        ASSERT_TRUE(movie.Play(Fixture().c_str()));
        movie.GetPauseLink()->SetWaiter(&waiter);
        movie.SetSkippable(1);
        EXPECT_TRUE(movie.IsPlaying());
        EXPECT_EQ(1u, draw->m_bSkipFlip);

        // What the screens draw meanwhile does not reach the window.
        draw->GetSecondarySurface()->FillRect(0, 0, 800, 600, 0, 0, 0);
        // Black in the secondary surface and red in the window show that the picture came from the
        // player and not from the display's present task.
        app.Frame();
        EXPECT_TRUE(Near(Shown(80, 64), 0xFF0000)) << std::hex << Shown(80, 64);
        // The frame sits unscaled at the top left.
        EXPECT_FALSE(Near(Shown(400, 300), 0xFF0000));
        // The position is packed with y in the high word and x in the low word.
        SendMessageA(app.Window(), WM_MOUSEMOVE, 0, (20 << 16) | 20);
        EXPECT_EQ(0, probe.moves) << "mouse moves are held back while a movie plays";

        std::vector<uint32_t> seen;
        int frames = 0;
        // The limit makes a movie that does not end fail the checks below instead of hanging the
        // test.
        while (movie.IsPlaying() && frames < 100) {
            app.Frame();
            seen.push_back(Shown(80, 64));
            ++frames;
        }
        EXPECT_FALSE(movie.IsPlaying());
        // One second of movie at 33 ms a frame, ended by the clock at its duration.
        EXPECT_GE(frames, 28);
        EXPECT_LE(frames, 33);
        bool green = false, blue = false;
        for (uint32_t c : seen) green |= Near(c, 0x00FF00), blue |= Near(c, 0x0000FF);
        EXPECT_TRUE(green && blue) << "the colours of the movie in turn";
        EXPECT_EQ(1, waiter.IsResume());
        EXPECT_EQ(0u, draw->m_bSkipFlip);
        // The last picture is kept in the secondary surface.
        EXPECT_TRUE(Near(SecondaryAt(draw, 80, 64), 0x808080)) << std::hex << SecondaryAt(draw, 80, 64);
        SendMessageA(app.Window(), WM_MOUSEMOVE, 0, (30 << 16) | 30);
        // A count of one also shows that the move sent during the movie was dropped and not
        // delivered late.
        EXPECT_EQ(1, probe.moves) << "mouse moves are heard again";
        probe.SetRemoved(1);
        app.Settle();
    });
}

TEST(MoviePlayer, EnterOrAClickEndsASkippableMovieAtOnce) {
    struct Case {
        const char* name;
        UINT msg;
        WPARAM key;
        int skippable;
        bool paused;
        bool ends;
    };
    // Key 13 is Enter and 32 is the space bar. The messages are those of a button or key being
    // released.
    const Case cases[] = {
        {"click", WM_LBUTTONUP, 0, 1, false, true},
        {"Enter", WM_KEYUP, 13, 1, false, true},
        {"another key", WM_KEYUP, 32, 1, false, false},
        {"click, not skippable", WM_LBUTTONUP, 0, 0, false, false},
        {"Enter while paused", WM_KEYUP, 13, 1, true, false},
    };
    for (const Case& c : cases) {
        RunWithApp(0, [&](MovieApp& app) {
            PauseLink waiter;
            CMovie movie(app.GetWindow());
            ASSERT_TRUE(movie.Play(Fixture().c_str()));
            movie.GetPauseLink()->SetWaiter(&waiter);
            movie.SetSkippable(c.skippable);
            // The eighth pass runs at 7 * 33 = 231 ms, and green is shown from 200 to 400 ms.
            for (int i = 0; i < 8; ++i) app.Frame();  // into the green frames
            if (c.paused) movie.GetPauseLink()->SetPause(1);
            SendMessageA(app.Window(), c.msg, c.key, 0);
            // The pause is lifted before the next pass, so a movie that still plays afterwards has
            // ignored the key and not merely put off its end.
            movie.GetPauseLink()->SetPause(0);
            app.Frame();
            EXPECT_EQ(c.ends, !movie.IsPlaying()) << c.name;
            EXPECT_EQ(c.ends ? 1 : 0, waiter.IsResume()) << c.name;
            if (c.ends) {
                EXPECT_EQ(0u, app.GetDraw()->m_bSkipFlip) << c.name;
                // The picture shown when the skip came is the one kept.
                EXPECT_TRUE(Near(SecondaryAt(app.GetDraw(), 80, 64), 0x00FF00)) << c.name;
            }
            // Ends the movies that the message did not, so the player is finished before the lists
            // are settled.
            movie.End();
            app.Settle();
        });
    }
}

TEST(MoviePlayer, AFrameSurfaceThatCannotTakeANewSampleEndsTheMovieAndWakesTheWaiter) {
    RunWithApp(0, [](MovieApp& app) {
        PauseLink waiter;
        CMovie movie(app.GetWindow());
        ASSERT_TRUE(movie.Play(Fixture().c_str()));
        movie.GetPauseLink()->SetWaiter(&waiter);
        app.Frame();
        // A display change comes after the frame surface has gone.
        movie.GetStream()->GetFrameSurface()->Free();
        SendMessageA(app.Window(), WM_DISPLAYCHANGE, 32, 0);
        EXPECT_FALSE(movie.GetStream()->IsOpen());
        // The message closes the stream at once; the player's own end and the waking of the waiter
        // are checked after the next pass.
        app.Frame();
        EXPECT_FALSE(movie.IsPlaying());
        EXPECT_EQ(1, waiter.IsResume());
        EXPECT_EQ(0u, app.GetDraw()->m_bSkipFlip);
        app.Settle();
    });
}

TEST(MoviePlayer, AStreamWhoseTimeStandsStillStillEndsAtTheDuration) {
    RunWithApp(0, [](MovieApp& app) {
        PauseLink waiter;
        CMovie movie(app.GetWindow());
        ASSERT_TRUE(movie.Play(Fixture().c_str()));
        movie.GetPauseLink()->SetWaiter(&waiter);
        app.Frame();
        // The stream's clock stops short of the end, as a last frame's time can.
        movie.GetStream()->m_pMMStream->SetState(STREAMSTATE_STOP);
        // Starts at 1 for the pass already run. Pass 32 is at 31 * 33 = 1023 ms, the first past
        // one second.
        int frames = 1;
        while (movie.IsPlaying() && frames < 100) {
            app.Frame();
            ++frames;
        }
        EXPECT_FALSE(movie.IsPlaying());
        EXPECT_LE(frames, 33) << "ended by the player's own clock at one second";
        EXPECT_EQ(1, waiter.IsResume());
        app.Settle();
    });
}

TEST(MoviePlayer, PlayersDeletedWhileTheyPlayLeaveTheListsAndTheDisplayAsBefore) {
    for (uint32_t useDIB : {0u, 1u}) {
        RunWithApp(useDIB, [&](MovieApp& app) {
            PauseLink waiter;
            {
                // As when the game closes in the middle of a movie.
                auto movie = std::make_unique<CMovie>(app.GetWindow());
                // Both players exist in both modes but one of them plays, so the destructor of an
                // idle player is exercised as well.
                auto mci = std::make_unique<CMciMovie>(app.GetWindow());
                ASSERT_TRUE(useDIB ? mci->Play(Fixture().c_str()) : movie->Play(Fixture().c_str()));
                (useDIB ? mci->GetPauseLink() : movie->GetPauseLink())->SetWaiter(&waiter);
                app.Frame();
            }
            // Destroying the player wakes the waiter; nobody called End.
            EXPECT_EQ(1, waiter.IsResume());
            EXPECT_EQ(0u, app.GetDraw()->m_bSkipFlip);
            EXPECT_EQ(0, QmMciOpenDevices());
            // The lists no longer hold them.
            app.Frame();
            // The pass before this and the click go through the task and receiver lists. A pointer
            // left behind by a destroyed player would be used here.
            SendMessageA(app.Window(), WM_LBUTTONUP, 0, 0);
            app.Settle();
        });
    }
}

TEST(MoviePlayer, MissingOrUnplayableFilesShowTheirBoxAndNothingWaits) {
    TempDir dir;
    // The file exists, so it gets past the search and fails when it is opened as a movie.
    dir.WriteFile("bad.mpg", std::string(5000, 'x'));
    struct Case {
        std::string path;
        const char* text;
        const char* caption;
        const char* mciCaption;
    };
    // The third path is longer than the 260 characters of MAX_PATH and must be reported like a
    // missing file. The text of a box is the same for both players; the caption tells them apart.
    const Case cases[] = {
        {dir / "none.mpg", "ムービーファイルが見当たりません。", "ERROR", "ERROR.Mci"},
        {dir.Path() + "/../" + "none.mpg", "ムービーファイルが見当たりません。", "ERROR", "ERROR.Mci"},
        {std::string(300, 'a') + ".mpg", "ムービーファイルが見当たりません。", "ERROR", "ERROR.Mci"},
        {dir / "bad.mpg", "ムービー再生で初期化エラーが発生しました。", "ERROR.DxShow", "ERROR.Mci.0x00"},
    };
    for (const Case& c : cases) {
        for (uint32_t useDIB : {0u, 1u}) {
            RunWithApp(useDIB, [&](MovieApp& app) {
                CMovie movie(app.GetWindow());
                CMciMovie mci(app.GetWindow());
                bool played = useDIB ? mci.Play(c.path.c_str()) : movie.Play(c.path.c_str());
                EXPECT_FALSE(played) << c.path;
                QmMessageBoxRecord box = QmLastMessageBox();
                // Exactly one box: a failure must not be reported twice on its way out of Play.
                EXPECT_EQ(1, box.count) << c.path;
                EXPECT_EQ(SJ(c.text), box.text) << c.path;
                EXPECT_EQ(useDIB ? c.mciCaption : c.caption, box.caption) << c.path;
                EXPECT_FALSE(movie.IsPlaying() || mci.IsPlaying());
                EXPECT_EQ(0u, app.GetDraw()->m_bSkipFlip);
                EXPECT_EQ(0, QmMciOpenDevices());
            });
        }
    }
}

TEST(MoviePlayer, AMovieOpenedAheadPlaysFromItsStartAndEndsOnTheFrameOfItsEndTime) {
    RunWithApp(0, [](MovieApp& app) {
        PauseLink waiter;
        CMovie movie(app.GetWindow());
        movie.Prepare(Fixture().c_str());
        EXPECT_TRUE(movie.GetStream()->IsOpen());
        EXPECT_FALSE(movie.IsPlaying());
        // Time passes before the Play, as a wait runs: the clock starts at the Play.
        for (int i = 0; i < 10; ++i) app.Frame();
        ASSERT_TRUE(movie.Play(Fixture().c_str()));
        // Read before another pass moves the clock, so timeGetTime below still gives the time of
        // the Play.
        const DWORD dwEnd = movie.GetEndTime();
        const int64_t llLength = movie.GetStream()->GetDuration();
        EXPECT_GT(llLength, 9000000) << "about a second";
        // The duration is in units of 100 ns, of which 10000 make a millisecond. Adding 9999
        // rounds up, so 10000001 units count as 1001 ms and the tail of the movie is not cut off.
        EXPECT_EQ(timeGetTime() + DWORD((llLength + 9999) / 10000), dwEnd) << "its length from the Play";
        movie.GetPauseLink()->SetWaiter(&waiter);
        app.Frame();
        EXPECT_TRUE(Near(Shown(80, 64), 0xFF0000)) << "the first picture: " << std::hex << Shown(80, 64);
        // It ends in the first pass at or after its end time.
        DWORD dwBefore = 0, dwLast = 0;
        for (int frames = 0; movie.IsPlaying() && frames < 100; ++frames) {
            // Keeps the times of the last two passes. The movie ended in the pass at dwLast, so
            // the end time must lie after dwBefore and not after dwLast.
            dwBefore = dwLast;
            dwLast = timeGetTime();
            app.Frame();
        }
        EXPECT_FALSE(movie.IsPlaying());
        EXPECT_LT(dwBefore, dwEnd);
        EXPECT_GE(dwLast, dwEnd);
        EXPECT_EQ(1, waiter.IsResume());
        EXPECT_EQ(0, QmLastMessageBox().count);
        app.Settle();
    });
}

TEST(MoviePlayer, AFileOpenedAheadInVainSaysNothingUntilItsPlay) {
    TempDir dir;
    dir.WriteFile("bad.mpg", std::string(5000, 'x'));
    const std::pair<std::string, const char*> cases[] = {
        {dir / "none.mpg", "ムービーファイルが見当たりません。"},
        {dir / "bad.mpg", "ムービー再生で初期化エラーが発生しました。"},
    };
    for (const auto& [path, text] : cases) {
        RunWithApp(0, [&](MovieApp& app) {
            CMovie movie(app.GetWindow());
            movie.Prepare(path.c_str());
            // A failed Prepare leaves the stream closed and shows no box. The Play that follows
            // reports the failure, once.
            EXPECT_EQ(0, QmLastMessageBox().count) << path;
            EXPECT_FALSE(movie.GetStream()->IsOpen()) << path;
            EXPECT_FALSE(movie.Play(path.c_str())) << path;
            EXPECT_EQ(1, QmLastMessageBox().count) << path;
            EXPECT_EQ(SJ(text), QmLastMessageBox().text) << path;
            EXPECT_FALSE(movie.IsPlaying());
        });
    }
    // Another file than the one opened ahead plays as itself.
    RunWithApp(0, [&](MovieApp& app) {
        CMovie movie(app.GetWindow());
        movie.Prepare(Fixture().c_str());
        // The path differs from the prepared one, so the good movie already open must not be
        // played in its place.
        EXPECT_FALSE(movie.Play((dir / "bad.mpg").c_str()));
        EXPECT_EQ(SJ("ムービー再生で初期化エラーが発生しました。"), QmLastMessageBox().text);
    });
}

TEST(MciMoviePlayer, PlaysStretchedOverTheWindowAndHoldsTheLastFrameUntilAClick) {
    RunWithApp(1, [](MovieApp& app) {
        CDraw* draw = app.GetDraw();
        // In this mode the secondary surface is not in the 8888 format, so the checks read the
        // window and not SecondaryAt.
        ASSERT_EQ(0u, draw->GetSecondarySurface()->GetPixelFormat());
        PauseLink waiter;
        CMciMovie movie(app.GetWindow());
        ASSERT_TRUE(movie.Play(Fixture().c_str()));
        movie.GetPauseLink()->SetWaiter(&waiter);
        movie.SetSkippable(1);
        EXPECT_EQ(1, QmMciOpenDevices());
        draw->GetSecondarySurface()->FillRect(0, 0, 800, 600, 0, 0, 0);
        app.Frame();
        // The whole window, corner to corner.
        for (auto [x, y] : {std::pair{4, 4}, std::pair{400, 300}, std::pair{795, 595}})
            EXPECT_TRUE(Near(Shown(x, y), 0xFF0000)) << x << "," << y << " " << std::hex << Shown(x, y);
        // Sixty passes are 1980 ms, nearly twice the length of the movie. Unlike CMovie, this
        // player does not end by itself at the duration.
        for (int i = 0; i < 60; ++i) app.Frame();
        // Two seconds on: the movie is over, its last frame stays.
        EXPECT_TRUE(movie.IsPlaying());
        EXPECT_TRUE(Near(Shown(400, 300), 0x808080)) << std::hex << Shown(400, 300);
        // The waiter goes on waiting while the last frame is held; the click below releases it.
        EXPECT_EQ(0, waiter.IsResume());
        SendMessageA(app.Window(), WM_LBUTTONUP, 0, 0);
        app.Frame();
        EXPECT_FALSE(movie.IsPlaying());
        EXPECT_EQ(1, waiter.IsResume());
        EXPECT_EQ(0, QmMciOpenDevices());
        EXPECT_EQ(0u, draw->m_bSkipFlip);
        app.Settle();
    });
}

TEST(MciMoviePlayer, AFailedCloseStillGivesTheDeviceUpAndHearsActivationAgain) {
    RunWithApp(1, [](MovieApp& app) {
        MoveProbe probe;
        CMciMovie movie(app.GetWindow());
        ASSERT_TRUE(movie.Play(Fixture().c_str()));
        movie.SetSkippable(1);
        // Copied now because the player sets its own id to 0 even when the close fails, and the
        // test needs the number to shut the device later.
        const MCIDEVICEID stuck = movie.m_OpenParms.wDeviceID;
        QmMciTestFailNextClose();
        SendMessageA(app.Window(), WM_KEYUP, 13, 0);
        app.Frame();
        EXPECT_FALSE(movie.IsPlaying());
        EXPECT_EQ(0u, movie.m_OpenParms.wDeviceID);
        // The device that would not close stays with the layer; the test shuts it.
        EXPECT_EQ(1, QmMciOpenDevices());
        MCI_GENERIC_PARMS parms{};
        // The earlier failure applied to one close, so this one succeeds and no device is left
        // open for the second movie.
        EXPECT_EQ(0u, mciSendCommandA(stuck, MCI_CLOSE, MCI_WAIT, DWORD_PTR(&parms)));
        // The activation message reaches the receivers again.
        struct ActivateProbe : CMsgReceiver {
            // Counts the activation messages that get through the receiver list.
            int n = 0;
            LRESULT WndProc(HWND, UINT msg, WPARAM, LPARAM) override {
                n += msg == WM_NCACTIVATE;
                return 0;
            }
        } activate;
        app.GetWindow()->GetReceivers()->Add(&activate, 1);
        SendMessageA(app.Window(), WM_NCACTIVATE, 1, 0);
        EXPECT_EQ(1, activate.n);
        // The probe is a local of this body, so it is taken out of the list before the body ends.
        activate.SetRemoved(1);
        app.Settle();
        // A device that would not close is not used again: the next movie opens its own.
        ASSERT_TRUE(movie.Play(Fixture().c_str()));
        // The second movie is skipped in the same way, now with a close that works, to show that
        // the player can be used again after the failure.
        movie.SetSkippable(1);
        SendMessageA(app.Window(), WM_KEYUP, 13, 0);
        app.Frame();
        EXPECT_FALSE(movie.IsPlaying());
        app.Settle();
    });
}

}  // namespace
