// The config page as a player uses it in the demo game, opened from the
// options menu over the first page: the music slider changes what is heard
// at once, the text-speed slider the next page's reveal, and the full-screen
// button switches the setting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scenario_harness.h"

namespace {

const std::string kToFirstPage =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n"
    "wait 213\n"
    "capture page.png\n"
    "menu 40147          # the options: the config page\n"
    "wait 30\n"
    "capture config.png\n";
const std::string kPress = "down 400 300\nwait 3\nup 400 300\n";

// A drag on def_config.csv's rows: the knob at row x + its offset, y + 14.
std::string Drag(int fromX, int toX, int y) {
    const std::string from = std::to_string(fromX) + " " + std::to_string(y);
    const std::string to = std::to_string(toX) + " " + std::to_string(y);
    return "move " + from + "\nwait 2\ndown " + from + "\nwait 3\nmove " + to + "\nwait 3\nup " + to + "\nwait 3\n";
}

bool IsConfigPage(const CapturedFrame& f) { return f.Valid() && f.Near(5, 300, 0x1B2338, 40) && !f.Near(10, 10, 0xB9CEDD, 20); }

// Mean level of the music (the panned frames) over the first and the last
// second of it.
void MusicLevels(const RecordedAudio& audio, double* first, double* last) {
    std::vector<double> levels;
    for (size_t i = 0; i + 1 < audio.samples.size(); i += 2) {
        const int16_t l = audio.samples[i], r = audio.samples[i + 1];
        if (l != r) levels.push_back((std::abs(int(l)) + std::abs(int(r))) / 2.0);
    }
    const size_t n = RecordedAudio::kRate;
    *first = *last = 0;
    if (levels.size() < 2 * n) return;
    for (size_t i = 0; i < n; ++i) {
        *first += levels[i] / n;
        *last += levels[levels.size() - n + i] / n;
    }
}

TEST(ConfigPageScenario, TheMusicSliderChangesTheLevelHeardAtOnce) {
    ScenarioOptions options;
    options.recordAudio = true;
    // The music knob (row 18 at 320, 300) starts at full volume: its right end.
    ScenarioResult r = PlayScenario("config_music",
                                    kToFirstPage + "wait 30\n" + Drag(530, 380, 314) + "capture moved.png\nwait 90\nend\n",
                                    120, options);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    ASSERT_TRUE(r.Frame("page.png").Near(10, 10, 0xB9CEDD, 12)) << "the game did not reach its first page" << r.Report();
    ASSERT_TRUE(IsConfigPage(r.Frame("config.png"))) << "no config page" << r.Report();
    double before = 0, after = 0;
    MusicLevels(r.Audio(), &before, &after);
    ASSERT_GT(before, 100.0) << "no music before the change";
    EXPECT_GT(after, 0.0) << "the music goes on";
    EXPECT_LT(after, before * 0.7) << "the music is quieter at 30 percent";
    EXPECT_EQ(0, r.exitCode) << r.output;
}

// The next page's text a few frames after its picture has come in (the
// speaker's jacket at 505, 300, the last of her the wipe brings in, and the
// few frames the page takes to begin), and once it is whole.
struct Reveal {
    int early = 0, whole = 0;
};

Reveal NextPage(const std::string& name, const std::string& change) {
    ScenarioResult r = PlayScenario(name, kToFirstPage + change +
                                              "rclick 400 300\nwait 30\n" + kPress +
                                              "until 505 300 2E3E66 300\nwait 13\ncapture early.png\nwait 90\n"
                                              "capture whole.png\nend\n");
    EXPECT_TRUE(r.started && !r.timedOut) << r.Report();
    EXPECT_TRUE(IsConfigPage(r.Frame("config.png"))) << "no config page" << r.Report();
    CapturedFrame early = r.Frame("early.png"), whole = r.Frame("whole.png");
    if (!early.Valid() || !whole.Valid()) return {};
    return {early.CountBright(23, 416, 677, 150, 200), whole.CountBright(23, 416, 677, 150, 200)};
}

TEST(ConfigPageScenario, TheTextSpeedSliderChangesTheNextPagesReveal) {
    // The text-speed knob (row 6 at 320, 120) sits in the middle; its right
    // end shows the text at once.
    const Reveal normal = NextPage("config_speed_normal", "");
    const Reveal fast = NextPage("config_speed_fast", Drag(430, 700, 134));
    ASSERT_GT(normal.whole, 200) << "the next page has no text";
    EXPECT_EQ(normal.whole, fast.whole) << "the same page";
    EXPECT_LT(normal.early, normal.whole / 2) << "at normal speed the page is still being revealed";
    EXPECT_EQ(fast.early, fast.whole) << "at the fastest speed the page shows whole at once";
}

TEST(ConfigPageScenario, TheFullScreenButtonSwitchesTheSetting) {
    // Held over several frames, the full-screen button (row 45 at 430, 530) switches once.
    ScenarioResult r = PlayScenario("config_full_screen",
                                    kToFirstPage +
                                        "move 470 545\nwait 2\ndown 470 545\nwait 10\nup 470 545\nwait 10\n"
                                        "capture full.png\nend\n");
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    ASSERT_TRUE(IsConfigPage(r.Frame("config.png"))) << "no config page" << r.Report();
    EXPECT_TRUE(IsConfigPage(r.Frame("full.png"))) << "the page stays after the switch";
    std::ifstream in(r.gameDir / "system" / "system.dat", std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(data.size(), 4u) << r.Report();
    int32_t full = 0;
    std::memcpy(&full, data.data(), 4);
    EXPECT_EQ(1, full) << "the full-screen setting is kept for the next start";
    EXPECT_EQ(0, r.exitCode) << r.output;
}

}  // namespace
