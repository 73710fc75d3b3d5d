// The backlog in the running game: after a page has been read, Page Up shows
// the backlog's window over the scene, and a right click brings the scene back.
#include <gtest/gtest.h>

#include <string>

#include "scenario_harness.h"

namespace {

const std::string kToSecondPage =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n"
    "wait 150\n"
    "down 400 300\nwait 3\nup 400 300\n"  // the first page whole
    "wait 10\n"
    "down 400 300\nwait 3\nup 400 300\n"  // on to the next page
    "wait 150\n";

TEST(BacklogScenario, PageUpOpensTheBacklogAndARightClickClosesIt) {
    ScenarioResult r = PlayScenario("backlog_open", kToSecondPage +
                                                        "capture scene.png\n"
                                                        "key PRIOR\n"
                                                        "wait 20\n"
                                                        "capture backlog.png\n"
                                                        "rclick 400 300\n"
                                                        "wait 20\n"
                                                        "capture back.png\n"
                                                        "end\n");
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame scene = r.Frame("scene.png"), backlog = r.Frame("backlog.png"), back = r.Frame("back.png");
    ASSERT_TRUE(scene.Valid() && backlog.Valid() && back.Valid()) << r.Report();
    ASSERT_TRUE(scene.Near(10, 10, 0xB9CEDD, 12)) << "the game did not reach its second page" << r.Report();
    // The backlog's window covers the scene's sky ...
    EXPECT_FALSE(backlog.Near(10, 10, 0xB9CEDD, 12)) << std::hex << backlog.At(10, 10);
    // ... and closing it gives the scene back as it was.
    EXPECT_TRUE(back.Near(10, 10, 0xB9CEDD, 12)) << std::hex << back.At(10, 10);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
