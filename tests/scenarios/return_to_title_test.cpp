// Every way back to the title from the story, played on the demo game: the
// message window's title button, the T key and the menu ask first, the
// answer no keeps the page and yes brings the title; reading the story to
// its end brings the title back without a question.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "scenario_harness.h"

namespace {

// From the start to the first page of the story, shown whole.
const std::string kToFirstPage =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n"
    "wait 213\n"
    "capture page.png\n";
// A click away from the window's text, as a hand does it.
const std::string kPress = "down 400 300\nwait 3\nup 400 300\n";

// The pointer onto a button of the question, then a click there.
std::string Answer(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "move " + at + "\nwait 2\nclick " + at + "\n";
}
// The scene's own question opens left of the window's title button
// (help_data.csv row 29 at 548, 484), its buttons 64 pixels down; the
// menu's opens at the top-left corner.
const std::string kSceneYes = Answer(346, 564), kSceneNo = Answer(466, 564);
const std::string kMenuYes = Answer(80, 80), kMenuNo = Answer(200, 80);

// The title: its name plate over the sky and its first menu button.
bool IsTitle(const CapturedFrame& f) { return f.Near(300, 150, 0x5B646F, 16) && f.Near(660, 320, 0x324060, 16); }
// The story's first page: the sky and the message window.
bool IsFirstPage(const CapturedFrame& f) { return f.Near(10, 10, 0xB9CEDD, 12) && f.Near(100, 520, 0x263544, 12); }
// The page with a question's box over it (the box's light face where the
// page is dark).
bool IsAsked(const CapturedFrame& f, int x, int y) { return f.CountBright(x, y, 40, 20, 200) > 400; }

struct Way {
    const char* name;
    std::string ask, yes, no;
    int boxX, boxY;  // a light part of the box's face
};

void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

class ReturnToTitleScenario : public ::testing::TestWithParam<Way> {};

TEST_P(ReturnToTitleScenario, AsksAndNoKeepsThePageAndYesBringsTheTitle) {
    const Way& way = GetParam();
    ScenarioResult r = PlayScenario(std::string("rtt_") + way.name,
                                    kToFirstPage + way.ask + "wait 25\ncapture asked.png\n" + way.no +
                                        "wait 30\ncapture no.png\n" + way.ask + "wait 25\n" + way.yes +
                                        "wait 150\ncapture yes.png\nend\n");
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame page = r.Frame("page.png"), asked = r.Frame("asked.png"), no = r.Frame("no.png"),
                  yes = r.Frame("yes.png");
    ASSERT_TRUE(page.Valid() && asked.Valid() && no.Valid() && yes.Valid()) << r.Report();
    ASSERT_TRUE(IsFirstPage(page)) << "the game did not reach its first page" << r.Report();
    EXPECT_FALSE(IsAsked(page, way.boxX, way.boxY));
    EXPECT_TRUE(IsAsked(asked, way.boxX, way.boxY)) << "no question" << r.Report();
    EXPECT_TRUE(IsFirstPage(no) && !IsAsked(no, way.boxX, way.boxY)) << "no keeps the page" << r.Report();
    EXPECT_EQ(page.CountBright(23, 416, 460, 90, 200), no.CountBright(23, 416, 460, 90, 200)) << "the same text";
    EXPECT_TRUE(IsTitle(yes)) << "yes brings the title" << r.Report();
    EXPECT_EQ(0, r.exitCode) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReturnToTitleScenario,
    ::testing::Values(Way{"key", "key T\n", kSceneYes, kSceneNo, 280, 500},
                      Way{"button", "move 580 497\nwait 2\nclick 580 497\n", kSceneYes, kSceneNo, 280, 500},
                      Way{"menu", "menu 40088\n", kMenuYes, kMenuNo, 20, 20}),
    [](const ::testing::TestParamInfo<Way>& info) { return std::string(info.param.name); });

TEST(SaveScreenReturnScenario, TheSaveScreenAsksAndYesEndsTheGameAtTheTitle) {
    // The save screen's title button (def_saveload.csv row 67 at 420, 16):
    // its question opens left of it, the yes at (218, 96), the no at (338, 96).
    ScenarioResult r = PlayScenario("rtt_save_screen", kToFirstPage + "key S\nwait 40\ncapture screen.png\n" +
                                                           "key T\nwait 25\ncapture asked.png\n" + Answer(338, 96) +
                                                           "wait 30\ncapture no.png\n" + Answer(490, 33) +
                                                           "wait 25\n" + Answer(218, 96) +
                                                           "wait 150\ncapture yes.png\nend\n");
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame page = r.Frame("page.png"), screen = r.Frame("screen.png"), asked = r.Frame("asked.png"),
                  no = r.Frame("no.png"), yes = r.Frame("yes.png");
    ASSERT_TRUE(page.Valid() && screen.Valid() && asked.Valid() && no.Valid() && yes.Valid()) << r.Report();
    ASSERT_TRUE(IsFirstPage(page)) << "the game did not reach its first page" << r.Report();
    EXPECT_FALSE(IsAsked(screen, 150, 30));
    EXPECT_TRUE(IsAsked(asked, 150, 30)) << "T on the save screen asks" << r.Report();
    EXPECT_FALSE(IsAsked(no, 150, 30)) << "no keeps the save screen";
    EXPECT_FALSE(IsFirstPage(no));
    EXPECT_TRUE(IsTitle(yes)) << "its own title button asks too, and yes brings the title" << r.Report();
    EXPECT_EQ(0, r.exitCode) << r.output;
}

TEST(StoryEndScenario, ReadingTheStoryToItsEndBringsTheTitleBack) {
    // Eight pages to the first choice ("straight to the post office"), then
    // fourteen to the map, the hill, and the last pages of the story, whose
    // end returns to the title.
    std::string s = kToFirstPage;
    for (int i = 0; i < 8; ++i) s += kPress + "wait 120\n";
    s += "move 80 436\nwait 5\ndown 80 436\nwait 3\nup 80 436\nwait 150\n";
    // The sixth of them zooms into the post office and shakes it: the page
    // takes some seven seconds more before it answers a click.
    for (int i = 0; i < 14; ++i) s += kPress + (i == 5 ? "wait 150\nwait 150\nwait 30\n" : "wait 150\n");
    s += "capture map.png\nmove 220 270\nwait 5\ndown 220 270\nwait 3\nup 220 270\nwait 200\n";
    for (int i = 0; i < 16; ++i) s += kPress + "wait 150\n";
    s += "capture end.png\nend\n";
    ScenarioResult r = PlayScenario("story_end", s, 300);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame page = r.Frame("page.png"), map = r.Frame("map.png"), end = r.Frame("end.png");
    ASSERT_TRUE(page.Valid() && map.Valid() && end.Valid()) << r.Report();
    ASSERT_TRUE(IsFirstPage(page)) << "the game did not reach its first page" << r.Report();
    ASSERT_TRUE(map.Near(100, 40, 0xEADCB8, 24)) << "the game did not reach the map" << r.Report();
    EXPECT_TRUE(IsTitle(end)) << "the story's end did not bring the title back" << r.Report();
    EXPECT_EQ(0, r.exitCode) << r.output;
}

}  // namespace
