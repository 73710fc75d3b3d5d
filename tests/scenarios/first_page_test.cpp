// The game played headless from its start: the title, a new game, and the
// first page of the story.
#include <gtest/gtest.h>

#include "scenario_harness.h"

namespace {

TEST(Scenario, GameStartsPresentsFramesAndEndsOnRequest) {
    ScenarioResult r = PlayScenario("start", "wait 10\ncapture start.png\nend\n");
    ASSERT_PLAYED(r);
    EXPECT_FALSE(r.timedOut) << r.Report();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(r.LogHas("captured")) << r.log;
    EXPECT_TRUE(r.LogHas("end")) << r.log;
    CapturedFrame f = r.Frame("start.png");
    ASSERT_TRUE(f.Valid());
    EXPECT_EQ(f.width, 800);
    EXPECT_EQ(f.height, 600);
}

TEST(Scenario, PlaysFromTheTitleToTheFirstPageOfText) {
    // A click in the first two seconds skips the wait and the opening movie;
    // the new-game button is row 1 of def_title.csv (560, 300, 200 x 40).
    ScenarioResult r = PlayScenario("first_page",
                                    "wait 5\n"
                                    "click 400 300\n"
                                    "wait 45\n"
                                    "capture title.png\n"
                                    "click 660 320\n"
                                    "wait 90\n"
                                    "click 400 300        # ends the date card's hold\n"
                                    "wait 240\n"
                                    "capture page1.png\n"
                                    "end\n");
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame title = r.Frame("title.png"), page = r.Frame("page1.png");
    ASSERT_TRUE(title.Valid() && page.Valid()) << r.Report();
    // The title: its picture behind the button column (sky at the top left).
    ASSERT_TRUE(title.Near(10, 10, 0xB9CEDD, 40)) << "no title picture" << r.Report();
    // The first page: the morning moor (its sky's first band) ...
    ASSERT_TRUE(page.Near(10, 10, 0xB9CEDD, 12)) << "the game did not reach its first page" << r.Report();
    // ... under the message window (deep blue, darker than the hills it covers) ...
    uint32_t body = page.At(100, 590);
    EXPECT_LT(int((body >> 16) & 0xFF), 90) << std::hex << body;
    EXPECT_GT(int(body & 0xFF), int((body >> 16) & 0xFF)) << std::hex << body;
    // ... with the page's light text in its text area (23, 416 and on).
    EXPECT_GT(page.CountBright(23, 416, 460, 150, 200), 200);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
