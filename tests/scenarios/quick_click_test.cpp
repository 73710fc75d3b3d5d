// Clicks shorter than a frame (a touchpad tap: the press and its release reach
// the queue together) advance the story one page each, exactly as clicks held
// for a few frames do.
#include <gtest/gtest.h>

#include <string>

#include "scenario_harness.h"

namespace {

// To the first page, shown whole.
const std::string kToFirstPage =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n"
    "wait 213\n";
constexpr int kPages = 5;

// The text area left of the system buttons.
int Differing(const CapturedFrame& a, const CapturedFrame& b) {
    int n = 0;
    for (int y = 416; y < 566; y += 2)
        for (int x = 23; x < 520; x += 2) n += a.At(x, y) != b.At(x, y);
    return n;
}

std::string Pages(const std::string& click) {
    std::string steps = kToFirstPage + "capture p0.png\n";
    for (int i = 1; i <= kPages; ++i) steps += click + "wait 150\ncapture p" + std::to_string(i) + ".png\n";
    return steps + "end\n";
}

TEST(QuickClickScenario, APressAndReleaseInOneFrameAdvancesOnePage) {
    // The press and its release in the same frame ...
    ScenarioResult tapped = PlayScenario("quick_click_tap", Pages("down 400 300\nup 400 300\n"));
    ASSERT_PLAYED(tapped);
    ASSERT_FALSE(tapped.timedOut) << tapped.Report();
    // ... and a click held for three frames, as a hand makes it.
    ScenarioResult held = PlayScenario("quick_click_held", Pages("down 400 300\nwait 3\nup 400 300\n"));
    ASSERT_PLAYED(held);
    ASSERT_TRUE(held.Frame("p0.png").Valid() && held.Frame("p0.png").Near(10, 10, 0xB9CEDD, 12))
        << "the game did not reach its first page" << held.Report();
    for (int i = 1; i <= kPages; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        CapturedFrame t = tapped.Frame(name), h = held.Frame(name);
        CapturedFrame before = tapped.Frame("p" + std::to_string(i - 1) + ".png");
        ASSERT_TRUE(t.Valid() && h.Valid() && before.Valid()) << name << tapped.Report();
        EXPECT_GT(Differing(before, t), 50) << "tap " << i << " left the page as it was";
        EXPECT_EQ(Differing(t, h), 0) << "after " << i << " taps the story is where " << i << " clicks bring it";
    }
    EXPECT_EQ(tapped.exitCode, 0) << tapped.output;
}

}  // namespace
