// The weather as a player sees it on the demo game: snow and then rain over
// the night scene and leaves over the hill, each moving from frame to frame
// with the picture showing between them; the backlog shows no drops; a save
// made in the rain, loaded from the title of a fresh start, rains again; and
// far drops are hidden where the night scene's weather mask lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "scenario_harness.h"

namespace {

const std::string kPress = "down 400 300\nwait 3\nup 400 300\n";

std::string Pages(int n, int wait) {
    std::string s;
    for (int i = 0; i < n; ++i) s += kPress + "wait " + std::to_string(wait) + "\n";
    return s;
}

// A new game, the eight pages to the first choice, and the choice at line y.
std::string ToFirstChoicePick(int y) {
    const std::string at = "80 " + std::to_string(y);
    return "wait 5\nclick 400 300\nwait 45\nclick 660 320\nwait 63\nwait 150\n" + Pages(8, 120) + "move " + at +
           "\nwait 5\ndown " + at + "\nwait 3\nup " + at + "\nwait 150\n";
}

// n captures, `gap` frames apart.
std::string Captures(const std::string& name, int n, int gap) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "capture " + name + std::to_string(i) + ".png\nwait " + std::to_string(gap) + "\n";
    return s;
}

struct Box {
    int x, y, w, h;
};
// Above the message window: where the weather falls over the scene.
constexpr Box kSky = {0, 0, 800, 400};

bool Differs(uint32_t p, uint32_t q, int tolerance) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)) > tolerance) return true;
    return false;
}

int Differing(const CapturedFrame& a, const CapturedFrame& b, Box r, int tolerance = 8) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) n += Differs(a.At(x, y), b.At(x, y), tolerance);
    return n;
}

bool IsNight(const CapturedFrame& f) {
    const uint32_t p = f.At(10, 10);
    return ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 120;
}

// Successive frames of falling weather differ where particles are, while
// most of the picture (the background between them) stays as it was.
void ExpectFalling(const CapturedFrame& a, const CapturedFrame& b, const char* what) {
    const int n = Differing(a, b, kSky), area = kSky.w * kSky.h;
    EXPECT_GT(n, 100) << what << ": nothing moved";
    EXPECT_LT(n, area / 4) << what << ": the background does not show between the particles";
}

// Share of the pixels of rows y0..y1 that frames lift above the darkest
// value the same pixel has in any of them (the picture without a drop on it).
double DropDensity(const std::vector<CapturedFrame>& frames, int y0, int y1) {
    long lit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 800; ++x) {
            uint32_t low = 0xFFFFFF;
            for (const CapturedFrame& f : frames) {
                const uint32_t p = f.At(x, y);
                uint32_t m = 0;
                for (int s = 0; s < 24; s += 8) m |= std::min((low >> s) & 0xFF, (p >> s) & 0xFF) << s;
                low = m;
            }
            for (const CapturedFrame& f : frames) {
                lit += Differs(f.At(x, y), low, 20);
                ++all;
            }
        }
    return double(lit) / double(all);
}

// After the first choice's first line: two pages, the seven of the post
// office and the night's date card lead to the snow; one page more, the rain.
const std::string kNight = ToFirstChoicePick(436) + Pages(10, 300) + "wait 150\n" + Captures("snow", 2, 3) +
                           kPress + "wait 150\n" + Captures("rain", 8, 3) +
                           "key PRIOR\nwait 30\n" + Captures("backlog", 2, 6) + "rclick 400 300\nwait 30\n" +
                           Captures("again", 2, 3) +
                           "key S\nwait 40\nclick 595 116        # save into slot 1\nwait 20\n"
                           "rclick 400 300\nwait 40\nend\n";

TEST(WeatherScenario, SnowThenRainFallAtNightAndTheBacklogShowsNoDrops) {
    ScenarioResult r = PlayScenario("weather_night", kNight, 180);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame snow0 = r.Frame("snow0.png"), snow1 = r.Frame("snow1.png");
    std::vector<CapturedFrame> rain;
    for (int i = 0; i < 8; ++i) rain.push_back(r.Frame("rain" + std::to_string(i) + ".png"));
    CapturedFrame back0 = r.Frame("backlog0.png"), back1 = r.Frame("backlog1.png");
    CapturedFrame again0 = r.Frame("again0.png"), again1 = r.Frame("again1.png");
    ASSERT_TRUE(snow0.Valid() && snow1.Valid() && back0.Valid() && back1.Valid() && again0.Valid() &&
                again1.Valid())
        << r.Report();
    for (const CapturedFrame& f : rain) ASSERT_TRUE(f.Valid()) << r.Report();
    ASSERT_TRUE(IsNight(snow0) && IsNight(rain[0])) << "the game did not reach the night scene" << r.Report();
    ExpectFalling(snow0, snow1, "snow");
    ExpectFalling(rain[0], rain[1], "rain");
    EXPECT_GT(Differing(snow0, rain[0], kSky), 100) << "the snow turned into rain";

    // The backlog covers the scene and shows no drops: it holds still.
    EXPECT_GT(Differing(rain[0], back0, {0, 0, 800, 600}), 100000) << "the backlog did not open";
    EXPECT_EQ(0, Differing(back0, back1, {0, 0, 800, 600}, 0));
    // Closed again, the rain goes on.
    ExpectFalling(again0, again1, "rain after the backlog");

    // The weather mask of the night lies over the lower part of the sky from
    // row 333 down: there only near drops show, far ones are hidden.
    const double above = DropDensity(rain, 200, 325), below = DropDensity(rain, 340, 400);
    EXPECT_GT(above, 0.005) << "no drops above the mask";
    EXPECT_LT(below, above * 0.5) << "far drops show through the mask: " << above << " above, " << below
                                   << " below";
    EXPECT_TRUE(r.HasFile("data/save0.sav")) << r.log;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(WeatherScenario, ASaveInTheRainLoadedFromTheTitleRainsAgain) {
    ScenarioResult saved = PlayScenario("weather_save", kNight, 180);
    ASSERT_PLAYED(saved);
    ASSERT_TRUE(saved.HasFile("data/save0.sav")) << "no save made in the rain" << saved.Report();
    ScenarioOptions fromSave;
    fromSave.filesFrom = saved.gameDir;
    ScenarioResult r = PlayScenario("weather_load",
                                    "wait 5\nclick 400 300\nwait 45\n"
                                    "click 660 366        # continue: the load screen\n"
                                    "wait 60\nclick 595 116        # load slot 1\nwait 25\n"
                                    "move 600 180\nwait 2\nclick 600 180        # yes: load it\nwait 150\n" +
                                        Captures("loaded", 3, 3) + "end\n",
                                    120, fromSave);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame a = r.Frame("loaded0.png"), b = r.Frame("loaded1.png"), c = r.Frame("loaded2.png");
    ASSERT_TRUE(a.Valid() && b.Valid() && c.Valid()) << r.Report();
    ASSERT_TRUE(IsNight(a)) << "the saved night scene did not come back" << r.Report();
    ExpectFalling(a, b, "rain after the load");
    ExpectFalling(b, c, "rain after the load");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(WeatherScenario, LeavesFallOverTheHill) {
    ScenarioResult r = PlayScenario("weather_leaves", ToFirstChoicePick(466) + "wait 60\n" + Captures("leaves", 3, 1) +
                                                          "end\n");
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame a = r.Frame("leaves0.png"), b = r.Frame("leaves1.png"), c = r.Frame("leaves2.png");
    ASSERT_TRUE(a.Valid() && b.Valid() && c.Valid()) << r.Report();
    ASSERT_FALSE(IsNight(a)) << r.Report();
    ExpectFalling(a, b, "leaves");
    ExpectFalling(b, c, "leaves");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
