// Saving a page, reading on, and loading it back brings the same picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "scenario_harness.h"

namespace {

// The demo's save/load rows: the first visible slot's frame is at (40, 80)
// with its save and load button at (+500, +20, 110 x 32).
constexpr char kSteps[] =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320        # new game\n"
    "wait 90\n"
    "click 400 300        # ends the date card's hold\n"
    "wait 240\n"
    "capture before.png\n"
    "key S\n"
    "wait 40\n"
    "capture saving.png\n"
    "click 595 116        # save into slot 1 (empty: no question)\n"
    "wait 20\n"
    "rclick 400 300\n"
    "wait 40\n"
    "click 400 300\n"
    "wait 60\n"
    "click 400 300\n"
    "wait 60\n"
    "capture later.png\n"
    "key L\n"
    "wait 40\n"
    "click 595 116        # load slot 1\n"
    "wait 25\n"
    "capture asked.png\n"
    "move 600 180\n"
    "wait 2\n"
    "click 600 180        # yes: the box is moved in from the right edge\n"
    "wait 90\n"
    "capture after.png\n"
    "end\n";

struct Box {
    int x, y, w, h;
    bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
// The page's text (drawn in the read colour once loaded: the page was read)
// and the blinking click-wait mark are left out of the comparison.
constexpr Box kText = {20, 414, 520, 176};
constexpr Box kWaitMark = {715, 550, 45, 40};

int Differing(const CapturedFrame& a, const CapturedFrame& b, int tolerance, bool skipText = false) {
    int n = 0;
    for (int y = 0; y < a.height; y += 4)
        for (int x = 0; x < a.width; x += 4) {
            if (skipText && (kText.Holds(x, y) || kWaitMark.Holds(x, y))) continue;
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            for (int s = 0; s < 24; s += 8)
                if (std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}

TEST(SaveLoadScenario, APageSavedAndLoadedBackLooksAsItDid) {
    ScenarioResult r = PlayScenario("save_load", kSteps);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame before = r.Frame("before.png"), saving = r.Frame("saving.png"), later = r.Frame("later.png"),
                  after = r.Frame("after.png");
    ASSERT_TRUE(before.Valid() && saving.Valid() && later.Valid() && after.Valid()) << r.Report();
    ASSERT_TRUE(before.Near(10, 10, 0xB9CEDD, 12)) << "the game did not reach its first page" << r.Report();
    EXPECT_GT(Differing(before, saving, 24), 1000) << "the save screen shows";
    EXPECT_TRUE(r.HasFile("data/save0.sav")) << r.log;
    EXPECT_GT(Differing(before, later, 24), 50) << "the story went on";
    EXPECT_EQ(0, Differing(before, after, 24, true)) << r.log;
    // The loaded page's text is there again, on the lines it was on.
    EXPECT_GT(after.CountBright(23, 416, 460, 30, 120), 100);
    for (int line = 0; line < 4; ++line) {
        const int y = 416 + 30 * line;
        EXPECT_EQ(before.CountBright(23, y, 460, 30, 120) > 50, after.CountBright(23, y, 460, 30, 120) > 50)
            << "line " << line;
    }
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
