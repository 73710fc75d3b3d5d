// The questions that guard what a player could lose, on the demo game:
// quitting with E asks and no keeps the game; saving over a used slot asks
// and no keeps the old file byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "scenario_harness.h"

namespace {

const std::string kToFirstPage =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n"
    "wait 213\n"
    "capture page.png\n";
const std::string kPress = "down 400 300\nwait 3\nup 400 300\n";

std::string Answer(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "move " + at + "\nwait 2\nclick " + at + "\n";
}

bool IsFirstPage(const CapturedFrame& f) { return f.Near(10, 10, 0xB9CEDD, 12) && f.Near(100, 520, 0x263544, 12); }

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(QuitScenario, TheEKeyAsksNoKeepsTheGameAndYesQuits) {
    // The question opens in the middle of the screen (346, 252); its yes
    // and no buttons lie 64 pixels down.
    ScenarioResult r = PlayScenario("quit_asks", kToFirstPage + "key E\nwait 25\ncapture asked.png\n" +
                                                     Answer(546, 332) + "wait 30\ncapture kept.png\n" +
                                                     "key E\nwait 25\n" + Answer(426, 332) +
                                                     "wait 60\ncapture never.png\nend\n");
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame page = r.Frame("page.png"), asked = r.Frame("asked.png"), kept = r.Frame("kept.png");
    ASSERT_TRUE(page.Valid() && IsFirstPage(page)) << "the game did not reach its first page" << r.Report();
    ASSERT_TRUE(asked.Valid() && kept.Valid()) << r.Report();
    // The box's yes button, dark over the light sky.
    EXPECT_TRUE(asked.Near(400, 332, 0x404D6B, 16)) << "no question" << r.Report();
    EXPECT_FALSE(page.Near(400, 332, 0x404D6B, 60));
    EXPECT_TRUE(IsFirstPage(kept)) << "no keeps the game";
    EXPECT_EQ(page.At(400, 332), kept.At(400, 332)) << "and the box is gone";
    EXPECT_FALSE(r.Frame("never.png").Valid()) << "yes quits before the next steps" << r.Report();
    EXPECT_EQ(0, r.exitCode) << r.output;
}

// The page text a save file's header keeps (260 bytes at offset 78).
std::string PageText(const ScenarioResult& r) {
    const std::string file = Slurp(r.gameDir / "data" / "save0.sav");
    if (file.size() < 78 + 260) return {};
    return std::string(file.c_str() + 78);
}

// Saves the first page into slot 1, reads on a page and saves into slot 1
// again, answering the question with the button at x.
ScenarioResult SaveTwice(const std::string& name, int answerX) {
    // The save screen's first row: its save button at (540, 100, 110 x 32);
    // the question beside it is moved in from the right edge to x 520, its
    // yes at (548, 164) and its no at (668, 164).
    return PlayScenario(name, kToFirstPage + "key S\nwait 40\n" + Answer(595, 116) +
                                  "wait 20\nrclick 400 300\nwait 40\n" + kPress + "wait 90\ncapture second.png\n" +
                                  "key S\nwait 40\n" + Answer(595, 116) + "wait 25\ncapture asked.png\n" +
                                  Answer(answerX, 180) + "wait 30\nrclick 400 300\nwait 40\nend\n");
}

TEST(OverwriteScenario, SavingOverAUsedSlotAsksAndNoKeepsTheOldFile) {
    ScenarioResult no = SaveTwice("overwrite_no", 720);
    ASSERT_PLAYED(no);
    ASSERT_FALSE(no.timedOut) << no.Report();
    ASSERT_TRUE(IsFirstPage(no.Frame("page.png"))) << "the game did not reach its first page" << no.Report();
    ASSERT_TRUE(no.HasFile("data/save0.sav")) << "the first save into the empty slot" << no.Report();
    EXPECT_GT(no.Frame("asked.png").CountBright(540, 110, 40, 20, 200), 400) << "no question" << no.Report();
    ScenarioResult yes = SaveTwice("overwrite_yes", 600);
    ASSERT_FALSE(yes.timedOut) << yes.Report();
    const std::string kept = PageText(no), replaced = PageText(yes);
    ASSERT_FALSE(kept.empty());
    ASSERT_FALSE(replaced.empty());
    // No kept the first page's save; yes wrote the second page over it.
    EXPECT_NE(kept, replaced);
    EXPECT_EQ(113608u, Slurp(no.gameDir / "data" / "save0.sav").size());
    EXPECT_EQ(0, no.exitCode) << no.output;
    EXPECT_EQ(0, yes.exitCode) << yes.output;
}

}  // namespace
