// The save screen as a player reads it: the game writes slot numbers and
// dates in black, so the demo's slot pictures must give them a light ground,
// and the screen's name must stand clear of the scroll column.
#include <gtest/gtest.h>

#include "scenario_harness.h"

namespace {

int Count(const CapturedFrame& f, int x0, int y0, int w, int h, bool (*test)(uint32_t)) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += test(f.At(x, y));
    return n;
}

bool Light(uint32_t c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200; }
bool Dark(uint32_t c) { return ((c >> 16) & 0xFF) < 90 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90; }
// The save screen's accent: gold, far more red than blue.
bool Gold(uint32_t c) { return int((c >> 16) & 0xFF) > 150 && int((c >> 16) & 0xFF) > int(c & 0xFF) + 60; }

TEST(SaveScreenLook, SlotNumbersAndDatesAreBlackOnLightAndTheNameIsClearOfTheScrollBar) {
    ScenarioResult r = PlayScenario("save_screen_look",
                                    "wait 5\nclick 400 300\nwait 45\nclick 660 320\nwait 303\n"
                                    "key S\nwait 40\ncapture empty.png\n"
                                    "click 595 116\nwait 40\ncapture saved.png\nend\n");
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame empty = r.Frame("empty.png"), saved = r.Frame("saved.png");
    ASSERT_TRUE(empty.Valid() && saved.Valid()) << r.Report();
    // The first slot (frame at 40, 80): its number at +(200, 20), 60 x 20,
    // and, once saved, its date at +(200, 56), 260 x 20.
    EXPECT_GT(Count(empty, 240, 100, 60, 20, Light), 400) << "no light ground under the slot number";
    EXPECT_GT(Count(empty, 240, 100, 60, 20, Dark), 15) << "no number";
    EXPECT_GT(Count(saved, 240, 136, 260, 20, Light), 2000) << "no light ground under the date";
    EXPECT_GT(Count(saved, 240, 136, 260, 20, Dark), 60) << "no date";
    // The screen's name sits between the title button and the close button.
    EXPECT_GT(Count(empty, 570, 18, 100, 30, Gold), 30) << "the screen's name is not where it can be read";
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
