// The date card the demo's first scene opens with: white text on black,
// held for a second unless a click ends the hold sooner.
#include <gtest/gtest.h>

#include <string>

#include "scenario_harness.h"

namespace {

// From the start to New Game (row 1 of def_title.csv).
const std::string kToNewGame =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n";

// The date's text (from x 240, y 180, two rows of 48-pixel cells).
int DateInk(const CapturedFrame& f) { return f.CountBright(240, 180, 300, 100, 200); }

TEST(DateCardScenario, TheCardHoldsItsDateAndAClickInTheHoldEndsItSooner) {
    // Both runs look at the same moment: 105 frames into the story.
    ScenarioResult held = PlayScenario("date_card_held", kToNewGame +
                                                             "wait 45\ncapture hold.png\n"
                                                             "wait 60\ncapture after.png\nend\n");
    ScenarioResult cut = PlayScenario("date_card_cut", kToNewGame +
                                                           "wait 45\nclick 400 300\n"
                                                           "wait 60\ncapture after.png\nend\n");
    ASSERT_PLAYED(held);
    ASSERT_PLAYED(cut);
    ASSERT_FALSE(held.timedOut) << held.Report();
    ASSERT_FALSE(cut.timedOut) << cut.Report();
    CapturedFrame hold = held.Frame("hold.png"), heldAfter = held.Frame("after.png"), cutAfter = cut.Frame("after.png");
    ASSERT_TRUE(hold.Valid() && heldAfter.Valid()) << held.Report();
    ASSERT_TRUE(cutAfter.Valid()) << cut.Report();
    // The card: black paper with the date written on it in white.
    EXPECT_TRUE(hold.Near(10, 10, 0x000000, 4));
    EXPECT_GT(DateInk(hold), 500) << "no date on the card" << held.Report();
    // Without the click the story is not back yet; with it, it already is.
    // (the first scene's sky at the top left).
    EXPECT_FALSE(heldAfter.Near(10, 10, 0xB9CEDD, 12));
    EXPECT_TRUE(cutAfter.Near(10, 10, 0xB9CEDD, 12)) << cut.Report();
    EXPECT_EQ(held.exitCode, 0) << held.output;
    EXPECT_EQ(cut.exitCode, 0) << cut.output;
}

}  // namespace
