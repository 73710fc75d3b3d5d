// The scene as a player meets it on the demo game: the first page revealed
// glyph by glyph and completed by a click, the next page on the next click,
// the windows hidden and shown by a right click, skip with Ctrl held and auto
// mode with Space.
#include <gtest/gtest.h>

#include <string>

#include "scenario_harness.h"

namespace {

// From the start to New Game and past the date card that opens the story
// (its fade in, its second's hold and its fade out); the first page's text
// begins about 55 frames later (after the first DRAW and the window's fade).
const std::string kToNewGame =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n"
    "wait 63\n";
// A click in the scene: the button goes up a few frames after it went down,
// as a hand does (quicker clicks: quick_click_test.cpp).
const std::string kPress = "down 400 300\nwait 3\nup 400 300\n";
// To the first page, shown whole.
const std::string kToFirstPage = kToNewGame + "wait 150\n";

// Whether the game runs scenarios at all, asked once with a short run, so
// that a game that does not start costs one short wait and not one per test.
// The probe is named after the test, since scenarios of one name share a
// folder and the tests may run side by side.
const ScenarioResult& Probe(const std::string& test) {
    static const ScenarioResult probe = PlayScenario(test + "_probe", "wait 1\nend\n", 10);
    return probe;
}

// The text area of the message window (text layer at 23, 416), left of the
// blinking click-wait mark.
int TextInk(const CapturedFrame& f) { return f.CountBright(23, 416, 677, 150, 200); }

#define REQUIRE_RUNNER_FIRST()                                                                          \
    const ScenarioResult& probe = Probe(testing::UnitTest::GetInstance()->current_test_info()->name()); \
    ASSERT_PLAYED(probe)
#define REQUIRE_PAGE(result, frame)                                    \
    ASSERT_PLAYED(result);                                             \
    ASSERT_FALSE((result).timedOut) << (result).Report();              \
    ASSERT_TRUE((frame).Valid() && (frame).Near(10, 10, 0xB9CEDD, 12)) \
        << "the game did not reach its first page" << (result).Report()

TEST(SceneScenario, FirstPageRevealsGlyphByGlyphAndTheNextClickShowsTheNextPage) {
    REQUIRE_RUNNER_FIRST();
    std::string steps = kToNewGame + "wait 40\n";
    for (int i = 0; i < 12; ++i) steps += "capture r" + std::to_string(i) + ".png\nwait 5\n";
    steps += "wait 60\ncapture whole.png\nwait 30\ncapture later.png\n" + kPress + "wait 60\ncapture next.png\nend\n";
    ScenarioResult r = PlayScenario("scene_reveal", steps);
    CapturedFrame whole = r.Frame("whole.png"), later = r.Frame("later.png"), next = r.Frame("next.png");
    REQUIRE_PAGE(r, whole);
    // The text grows step by step while it is revealed ...
    std::vector<int> ink;
    for (int i = 0; i < 12; ++i) ink.push_back(TextInk(r.Frame("r" + std::to_string(i) + ".png")));
    int rises = 0;
    for (size_t i = 1; i < ink.size(); ++i) {
        EXPECT_LE(ink[i - 1], ink[i]) << i;
        rises += ink[i] > ink[i - 1];
    }
    EXPECT_GE(rises, 3) << "glyph by glyph, not at once";
    // ... then the whole page waits for a click ...
    EXPECT_GT(TextInk(whole), 200);
    EXPECT_GE(TextInk(whole), ink.back());
    EXPECT_EQ(TextInk(whole), TextInk(later));
    // ... and the click brings the next page: other text in the window.
    ASSERT_TRUE(next.Valid());
    int differing = 0;
    for (int y = 416; y < 566; y += 2)
        for (int x = 23; x < 763; x += 2) differing += whole.At(x, y) != next.At(x, y);
    EXPECT_GT(differing, 50);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(SceneScenario, AClickDuringTheRevealCompletesThePage) {
    REQUIRE_RUNNER_FIRST();
    // The same moment with and without a click in the middle of the reveal.
    ScenarioResult clicked = PlayScenario("scene_complete", kToNewGame + "wait 85\n" + kPress +
                                                                "wait 6\ncapture done.png\nwait 40\ncapture later.png\nend\n");
    ScenarioResult plain = PlayScenario("scene_no_click", kToNewGame + "wait 85\nwait 3\nwait 6\ncapture done.png\nend\n");
    CapturedFrame done = clicked.Frame("done.png"), later = clicked.Frame("later.png"), revealing = plain.Frame("done.png");
    REQUIRE_PAGE(clicked, done);
    ASSERT_TRUE(later.Valid() && revealing.Valid());
    EXPECT_LT(TextInk(revealing), TextInk(later)) << "without the click the page is still being revealed";
    EXPECT_EQ(TextInk(done), TextInk(later)) << "the click showed the page whole, and it stays";
}

TEST(SceneScenario, ASpeakerLineShowsItsNamePlate) {
    REQUIRE_RUNNER_FIRST();
    // Page 1 is narration; page 2 is spoken by "？？？", a name the plate
    // table knows; the plate sits at row 51 of the layout (20, 364, 192 x 32).
    ScenarioResult r = PlayScenario("scene_plate", kToFirstPage + "capture narration.png\n" + kPress +
                                                       "wait 90\ncapture speaker.png\nend\n");
    CapturedFrame narration = r.Frame("narration.png"), speaker = r.Frame("speaker.png");
    REQUIRE_PAGE(r, narration);
    ASSERT_TRUE(speaker.Valid());
    int changed = 0;
    for (int y = 366; y < 394; ++y)
        for (int x = 22; x < 210; ++x) changed += narration.At(x, y) != speaker.At(x, y);
    EXPECT_GT(changed, 500) << "the plate appeared above the window";
}

TEST(SceneScenario, RightClickHidesTheWindowsAndAClickBringsThemBack) {
    REQUIRE_RUNNER_FIRST();
    ScenarioResult r = PlayScenario("scene_hide", kToFirstPage + "capture shown.png\nrclick 400 300\nwait 15\n"
                                                      "capture hidden.png\n" + kPress +
                                                      "wait 15\ncapture back.png\nend\n");
    CapturedFrame shown = r.Frame("shown.png"), hidden = r.Frame("hidden.png"), back = r.Frame("back.png");
    REQUIRE_PAGE(r, shown);
    ASSERT_TRUE(hidden.Valid() && back.Valid());
    EXPECT_GT(TextInk(shown), 200);
    EXPECT_LT(TextInk(hidden), TextInk(shown) / 10) << "the text went with its window";
    EXPECT_EQ(TextInk(back), TextInk(shown)) << "the same page came back, not the next one";
}

TEST(SceneScenario, CtrlHeldStopsAtAnUnreadPage) {
    REQUIRE_RUNNER_FIRST();
    // In a fresh game nothing is read: Ctrl ends the page it is pressed on,
    // and skip stops at the next page, unread, as the default settings say.
    ScenarioResult r = PlayScenario("scene_skip", kToFirstPage +
                                                      "capture before.png\n"
                                                      "keydown CONTROL\n"
                                                      "wait 60\n"
                                                      "capture held1.png\n"
                                                      "wait 60\n"
                                                      "capture held2.png\n"
                                                      "keyup CONTROL\n"
                                                      "wait 5\n"
                                                      "end\n");
    CapturedFrame before = r.Frame("before.png"), held1 = r.Frame("held1.png"), held2 = r.Frame("held2.png");
    REQUIRE_PAGE(r, before);
    ASSERT_TRUE(held1.Valid() && held2.Valid());
    int moved = 0, again = 0;
    // The text area left of the blinking click-wait mark.
    for (int y = 416; y < 566; y += 2)
        for (int x = 23; x < 700; x += 2) {
            moved += before.At(x, y) != held1.At(x, y);
            again += held1.At(x, y) != held2.At(x, y);
        }
    EXPECT_GT(moved, 50) << "the page Ctrl was pressed on went by";
    EXPECT_EQ(again, 0) << "skip stopped at the unread page";
}

TEST(SceneScenario, SpaceRunsAutoMode) {
    REQUIRE_RUNNER_FIRST();
    ScenarioResult r = PlayScenario("scene_auto", kToFirstPage +
                                                      "capture before.png\n"
                                                      "key SPACE\n"
                                                      "wait 300\n"
                                                      "capture after.png\n"
                                                      "end\n");
    CapturedFrame before = r.Frame("before.png"), after = r.Frame("after.png");
    REQUIRE_PAGE(r, before);
    ASSERT_TRUE(after.Valid());
    // Ten seconds of auto mode go on past the page without a click.
    int differing = 0;
    for (int y = 416; y < 566; y += 2)
        for (int x = 23; x < 763; x += 2) differing += before.At(x, y) != after.At(x, y);
    EXPECT_GT(differing, 50);
}

}  // namespace
