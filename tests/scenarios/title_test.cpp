// The title screen and the first transitions, played headless on the demo
// game: the logo wait, the menu's fade in, a hovered button, a new game that
// fades to black, and the first scene's cross-fade, whole or cut short.
#include <gtest/gtest.h>

#include <cstdlib>

#include "scenario_harness.h"

namespace {

// The top-left corner of the title picture and of the first scene (the same
// morning sky), and the new-game button (row 1 of def_title.csv).
constexpr uint32_t kSky = 0xB9CEDD;
constexpr int kButtonX = 560, kButtonY = 300, kButtonW = 200, kButtonH = 40;

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Pixels of the new-game button that differ between two frames.
int ButtonChanges(const CapturedFrame& a, const CapturedFrame& b) {
    int n = 0;
    for (int y = kButtonY; y < kButtonY + kButtonH; ++y)
        for (int x = kButtonX; x < kButtonX + kButtonW; ++x)
            if (a.At(x, y) != b.At(x, y)) ++n;
    return n;
}

TEST(TitleScenario, OpensOnTheTitleAfterTheLogoWaitAndHoverShowsTheHoverRow) {
    ScenarioResult r = PlayScenario("title_open",
                                    "wait 1000ms\n"
                                    "capture wait.png\n"
                                    "wait 6600ms          # the wait, the 4 s movie, the 500 ms fade in\n"
                                    "move 10 10\n"
                                    "wait 4\n"
                                    "capture menu.png\n"
                                    "move 660 320\n"
                                    "wait 4\n"
                                    "capture hover.png\n"
                                    "end\n",
                                    40);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame wait = r.Frame("wait.png"), menu = r.Frame("menu.png"), hover = r.Frame("hover.png");
    ASSERT_TRUE(wait.Valid() && menu.Valid() && hover.Valid()) << r.Report();
    ASSERT_TRUE(menu.Near(10, 10, kSky, 40)) << "no title picture" << r.Report();
    // During the two-second wait the screen stays as the start left it (white).
    EXPECT_TRUE(wait.Near(10, 10, 0xFFFFFF, 8)) << std::hex << wait.At(10, 10);
    // The pointer on the new-game button: its hover row replaces the normal one.
    EXPECT_GT(ButtonChanges(menu, hover), 100) << r.Report();
    // The title picture around the buttons does not change.
    EXPECT_EQ(menu.At(10, 10), hover.At(10, 10));
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(TitleScenario, NewGameFadesToBlackAndTheFirstSceneCrossFadesIn) {
    ScenarioResult r = PlayScenario("title_new_game",
                                    "wait 5\n"
                                    "click 400 300        # skips the wait\n"
                                    "wait 1000ms\n"
                                    "capture menu.png\n"
                                    "move 660 320\n"
                                    "wait 2\n"
                                    "click 660 320\n"
                                    "wait 400ms           # the 500 ms fade to black ends after 255 ms\n"
                                    "capture black.png\n"
                                    "wait 2900ms          # the date card comes and goes on black, then\n"
                                    "capture crossing.png # the first DRAW FADE-CROSS,1000 (765 ms) is under way\n"
                                    "wait 1000ms\n"
                                    "capture scene.png\n"
                                    "end\n",
                                    40);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame menu = r.Frame("menu.png"), black = r.Frame("black.png");
    CapturedFrame crossing = r.Frame("crossing.png"), scene = r.Frame("scene.png");
    ASSERT_TRUE(menu.Valid() && black.Valid() && crossing.Valid() && scene.Valid()) << r.Report();
    ASSERT_TRUE(menu.Near(10, 10, kSky, 40)) << "no title picture" << r.Report();
    ASSERT_TRUE(scene.Near(10, 10, kSky, 12)) << "the game did not reach its first scene" << r.Report();
    // The faded-out title is black, and the scene comes in through a mix.
    EXPECT_TRUE(black.Near(10, 10, 0x000000, 24)) << std::hex << black.At(10, 10);
    int nBlue = Channel(crossing.At(10, 10), 0);
    EXPECT_GT(nBlue, 24) << std::hex << crossing.At(10, 10);
    EXPECT_LT(nBlue, Channel(kSky, 0) - 12) << std::hex << crossing.At(10, 10);
}

TEST(TitleScenario, AClickDuringTheFirstSceneCrossFadeEndsItAtOnce) {
    ScenarioResult r = PlayScenario("title_cut_fade",
                                    "wait 5\n"
                                    "click 400 300\n"
                                    "wait 1000ms\n"
                                    "capture menu.png\n"
                                    "move 660 320\n"
                                    "wait 2\n"
                                    "click 660 320\n"
                                    "wait 400ms\n"
                                    "wait 2800ms          # past the date card: the scene's fade is under way\n"
                                    "click 100 100\n"
                                    "wait 2\n"
                                    "capture cut.png\n"
                                    "wait 1500ms\n"
                                    "capture later.png\n"
                                    "end\n",
                                    40);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame menu = r.Frame("menu.png"), cut = r.Frame("cut.png"), later = r.Frame("later.png");
    ASSERT_TRUE(menu.Valid() && cut.Valid() && later.Valid()) << r.Report();
    ASSERT_TRUE(menu.Near(10, 10, kSky, 40)) << "no title picture" << r.Report();
    ASSERT_TRUE(later.Near(10, 10, kSky, 12)) << "the game did not reach its first scene" << r.Report();
    // 250 ms into a 765 ms fade the sky would be a third of the way; cut, it is whole.
    EXPECT_TRUE(cut.Near(10, 10, kSky, 12)) << std::hex << cut.At(10, 10);
}

}  // namespace
