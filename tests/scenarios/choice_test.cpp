// Choices as a player meets them on the demo game: the first choice of the
// story is shown in the message window, and each choice, picked with the
// mouse, leads on to its own page.
#include <gtest/gtest.h>

#include <string>

#include "scenario_harness.h"

namespace {

const std::string kToNewGame =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n"
    "wait 63\n"  // the date card that opens the story
    "wait 150\n";
// A click away from the window's text, as a hand does it (down, a few frames, up).
const std::string kPress = "down 400 300\nwait 3\nup 400 300\n";

// Eight pages lead to the first choice; a page is revealed and waits within 90 frames.
std::string ToFirstChoice() {
    std::string s = kToNewGame;
    for (int i = 0; i < 8; ++i) s += kPress + "wait 120\n";
    return s + "capture choice.png\n";
}

// A pick: the pointer onto a choice's line (30 pixels apart from y = 436), then a click there.
std::string Pick(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "move " + at + "\nwait 5\ndown " + at + "\nwait 3\nup " + at + "\nwait 150\ncapture after.png\nend\n";
}

int TextInk(const CapturedFrame& f, int top, int h) { return f.CountBright(23, top, 677, h, 200); }

int Differing(const CapturedFrame& a, const CapturedFrame& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) n += a.At(x, y) != b.At(x, y);
    return n;
}

TEST(ChoiceScenario, EachChoiceLeadsToItsOwnPage) {
    ScenarioResult first = PlayScenario("choice_first", ToFirstChoice() + Pick(80, 436));
    ASSERT_PLAYED(first);
    ASSERT_FALSE(first.timedOut) << first.Report();
    CapturedFrame choice = first.Frame("choice.png");
    ASSERT_TRUE(choice.Valid() && TextInk(choice, 424, 24) > 0 && TextInk(choice, 454, 24) > 0)
        << "the game did not reach its first choice" << first.Report();
    ScenarioResult second = PlayScenario("choice_second", ToFirstChoice() + Pick(80, 466));
    ASSERT_FALSE(second.timedOut) << second.Report();
    CapturedFrame a = first.Frame("after.png"), b = second.Frame("after.png");
    ASSERT_TRUE(a.Valid() && b.Valid());
    // Both runs met the same choice; the picks went on to different pages.
    EXPECT_EQ(Differing(choice, second.Frame("choice.png"), 23, 416, 700, 566), 0);
    EXPECT_GT(Differing(choice, a, 23, 416, 700, 566), 50) << "choice 1 was taken";
    EXPECT_GT(Differing(choice, b, 0, 0, 800, 600), 50) << "choice 2 was taken";
    EXPECT_GT(Differing(a, b, 0, 0, 800, 600), 50) << "the two choices lead apart";
    EXPECT_EQ(first.exitCode, 0) << first.output;
}

// After the first choice's "straight to the post office": two pages more,
// the seven of the next chapter and four of the last lead to the map, and
// the map's own page asks the question before the regions can be picked.
std::string ToMap() {
    std::string s = ToFirstChoice() + "move 80 436\nwait 5\ndown 80 436\nwait 3\nup 80 436\nwait 150\n";
    // The sixth page waits behind the zoom and the earthquake (4.6 s) before it is revealed.
    for (int i = 0; i < 14; ++i) s += kPress + (i == 5 ? "wait 300\n" : "wait 150\n");
    return s + "capture map.png\n";
}

// The map's coloured regions: the hill (red key), the forest (green) and the beach (blue).
std::string PickOnMap(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "move " + at + "\nwait 5\ndown " + at + "\nwait 3\nup " + at + "\nwait 200\ncapture after.png\nend\n";
}

TEST(ChoiceScenario, ARegionOfTheMapLeadsToItsOwnPage) {
    ScenarioResult hill = PlayScenario("choice_hill", ToMap() + PickOnMap(220, 270), 180);
    ASSERT_PLAYED(hill);
    ASSERT_FALSE(hill.timedOut) << hill.Report();
    CapturedFrame map = hill.Frame("map.png");
    ASSERT_TRUE(map.Valid() && map.Near(100, 40, 0xEADCB8, 24)) << "the game did not reach the map" << hill.Report();
    ScenarioResult forest = PlayScenario("choice_forest", ToMap() + PickOnMap(540, 220), 180);
    ScenarioResult none = PlayScenario("choice_no_region", ToMap() + PickOnMap(60, 560), 180);
    ASSERT_FALSE(forest.timedOut) << forest.Report();
    ASSERT_FALSE(none.timedOut) << none.Report();
    CapturedFrame a = hill.Frame("after.png"), b = forest.Frame("after.png"), c = none.Frame("after.png");
    ASSERT_TRUE(a.Valid() && b.Valid() && c.Valid());
    // Above the window: the picture the pick leads to replaces the map.
    EXPECT_GT(Differing(map, a, 0, 0, 800, 400), 500) << "the hill was taken";
    EXPECT_GT(Differing(map, b, 0, 0, 800, 400), 500) << "the forest was taken";
    EXPECT_GT(Differing(a, b, 0, 0, 800, 600), 500) << "the two regions lead apart";
    // Outside every region the map stays.
    EXPECT_EQ(Differing(map, c, 0, 0, 800, 400), 0);
}

}  // namespace
