// The bar that marks the text choice under the pointer, on the demo game's
// first choice: it follows the pointer from line to line and is gone when the
// pointer leaves the choices.
#include <gtest/gtest.h>

#include <string>

#include "scenario_harness.h"

namespace {

const std::string kPress = "down 400 300\nwait 3\nup 400 300\n";

// Summed brightness of a choice's line right of its text (x 300 to 440),
// where only the bar adds light.
long Light(const CapturedFrame& f, int y) {
    long sum = 0;
    for (int yy = y - 8; yy < y + 8; ++yy)
        for (int x = 300; x < 440; ++x) {
            const uint32_t p = f.At(x, yy);
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
        }
    return sum;
}

TEST(ChoiceHoverScenario, TheBarMarksTheChoiceUnderThePointer) {
    std::string s = "wait 5\nclick 400 300\nwait 45\nclick 660 320\nwait 213\n";
    for (int i = 0; i < 8; ++i) s += kPress + "wait 120\n";
    s += "move 600 250\nwait 10\ncapture none.png\n"
         "move 80 436\nwait 10\ncapture first.png\n"
         "move 80 466\nwait 10\ncapture second.png\n"
         "move 600 250\nwait 10\ncapture gone.png\nend\n";
    ScenarioResult r = PlayScenario("choice_hover", s);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame none = r.Frame("none.png"), first = r.Frame("first.png"), second = r.Frame("second.png"),
                  gone = r.Frame("gone.png");
    ASSERT_TRUE(none.Valid() && first.Valid() && second.Valid() && gone.Valid()) << r.Report();
    ASSERT_GT(none.CountBright(23, 424, 677, 54, 200), 0) << "the game did not reach its first choice" << r.Report();
    // Lines of the two choices: 436 and 466.
    EXPECT_GT(Light(first, 436), Light(none, 436) * 11 / 10) << "the bar is on the first choice";
    EXPECT_EQ(Light(first, 466), Light(none, 466)) << "and only there";
    EXPECT_GT(Light(second, 466), Light(none, 466) * 11 / 10) << "the bar follows to the second";
    EXPECT_EQ(Light(second, 436), Light(none, 436));
    EXPECT_EQ(Light(gone, 436), Light(none, 436)) << "no bar off the choices";
    EXPECT_EQ(Light(gone, 466), Light(none, 466));
    EXPECT_EQ(0, r.exitCode) << r.output;
}

}  // namespace
