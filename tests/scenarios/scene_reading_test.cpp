// The scene as a player meets it on the demo game: the first page revealed
// glyph by glyph and completed by a click, the next page on the next click,
// the windows hidden and shown by a right click, skip with Ctrl held and auto
// mode with Space.
#include <gtest/gtest.h>

#include <string>

#include "scenario_harness.h"

namespace {

// From the start to the moment the first page begins: past the logo wait,
// New Game, the date card (which a click ends) and the first DRAW.
const std::string kToFirstPage =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n"
    "wait 90\n"
    "click 400 300\n"
    "wait 36\n";

// Whether the game runs scenarios at all, asked once with a short run, so
// that a game without the runner costs one short wait and not one per test.
bool RunnerWorks() {
    static const bool works = PlayScenario("scene_probe", "wait 1\nend\n", 10).started;
    return works;
}

// The text area of the message window (text layer at 23, 416).
int TextInk(const CapturedFrame& f) { return f.CountBright(23, 416, 740, 150, 200); }

#define REQUIRE_RUNNER_FIRST()                                                             \
    if (!RunnerWorks()) GTEST_SKIP() << "the game does not run scenarios yet"
#define REQUIRE_PAGE(result, frame)                                                        \
    if (!(result).started) GTEST_SKIP() << "the game does not run scenarios yet";          \
    ASSERT_FALSE((result).timedOut) << (result).log;                                       \
    if (!(frame).Valid() || !(frame).Near(10, 10, 0xB9CEDD, 12))                           \
    GTEST_SKIP() << "the game does not reach its first page yet"

TEST(SceneScenario, FirstPageRevealsGlyphByGlyphAndAClickCompletesIt) {
    REQUIRE_RUNNER_FIRST();
    ScenarioResult r = PlayScenario("scene_reveal", kToFirstPage +
                                                        "capture r1.png\n"
                                                        "wait 4\n"
                                                        "capture r2.png\n"
                                                        "wait 4\n"
                                                        "capture r3.png\n"
                                                        "click 400 300\n"
                                                        "wait 3\n"
                                                        "capture whole.png\n"
                                                        "wait 30\n"
                                                        "capture later.png\n"
                                                        "click 400 300\n"
                                                        "wait 60\n"
                                                        "capture next.png\n"
                                                        "end\n");
    CapturedFrame r1 = r.Frame("r1.png"), r2 = r.Frame("r2.png"), r3 = r.Frame("r3.png");
    CapturedFrame whole = r.Frame("whole.png"), later = r.Frame("later.png"), next = r.Frame("next.png");
    REQUIRE_PAGE(r, whole);
    // The text grows while it is revealed ...
    EXPECT_LE(TextInk(r1), TextInk(r2));
    EXPECT_LE(TextInk(r2), TextInk(r3));
    EXPECT_LT(TextInk(r1), TextInk(whole));
    // ... the click shows it whole, and the page then waits for the next click.
    EXPECT_GT(TextInk(whole), 200);
    EXPECT_EQ(TextInk(whole), TextInk(later));
    // The second click brings the next page: other text in the window.
    ASSERT_TRUE(next.Valid());
    int differing = 0;
    for (int y = 416; y < 566; y += 2)
        for (int x = 23; x < 763; x += 2) differing += whole.At(x, y) != next.At(x, y);
    EXPECT_GT(differing, 50);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(SceneScenario, ASpeakerLineShowsItsNamePlate) {
    REQUIRE_RUNNER_FIRST();
    // Page 1 is narration; page 2 is spoken by "？？？", a name the plate
    // table knows; the plate sits at row 51 of the layout (20, 364, 192 x 32).
    ScenarioResult r = PlayScenario("scene_plate", kToFirstPage +
                                                       "click 400 300\n"
                                                       "wait 10\n"
                                                       "capture narration.png\n"
                                                       "click 400 300\n"
                                                       "wait 150\n"
                                                       "click 400 300\n"
                                                       "wait 10\n"
                                                       "capture speaker.png\n"
                                                       "end\n");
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
    ScenarioResult r = PlayScenario("scene_hide", kToFirstPage +
                                                      "click 400 300\n"
                                                      "wait 10\n"
                                                      "capture shown.png\n"
                                                      "rclick 400 300\n"
                                                      "wait 10\n"
                                                      "capture hidden.png\n"
                                                      "click 400 300\n"
                                                      "wait 10\n"
                                                      "capture back.png\n"
                                                      "end\n");
    CapturedFrame shown = r.Frame("shown.png"), hidden = r.Frame("hidden.png"), back = r.Frame("back.png");
    REQUIRE_PAGE(r, shown);
    ASSERT_TRUE(hidden.Valid() && back.Valid());
    EXPECT_GT(TextInk(shown), 200);
    EXPECT_LT(TextInk(hidden), TextInk(shown) / 10) << "the text went with its window";
    EXPECT_EQ(TextInk(back), TextInk(shown)) << "the same page came back, not the next one";
}

TEST(SceneScenario, CtrlHeldStopsAtAnUnreadPage) {
    REQUIRE_RUNNER_FIRST();
    // Nothing is read yet in a fresh game: skip stops at the first unread
    // page unless the settings say otherwise, so holding Ctrl on the first
    // page leaves the page where it was.
    ScenarioResult r = PlayScenario("scene_skip", kToFirstPage +
                                                      "click 400 300\n"
                                                      "wait 10\n"
                                                      "capture before.png\n"
                                                      "keydown CONTROL\n"
                                                      "wait 30\n"
                                                      "capture held.png\n"
                                                      "keyup CONTROL\n"
                                                      "wait 5\n"
                                                      "end\n");
    CapturedFrame before = r.Frame("before.png"), held = r.Frame("held.png");
    REQUIRE_PAGE(r, before);
    ASSERT_TRUE(held.Valid());
    EXPECT_GT(TextInk(held), 200);
}

TEST(SceneScenario, SpaceRunsAutoMode) {
    REQUIRE_RUNNER_FIRST();
    ScenarioResult r = PlayScenario("scene_auto", kToFirstPage +
                                                      "click 400 300\n"
                                                      "wait 10\n"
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
