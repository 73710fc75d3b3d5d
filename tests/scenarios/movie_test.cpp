// Movies as a player meets them on the demo game: the opening movie between
// the title's wait and its menu, cut short by a click, heard on the sound
// output; and the movie a script plays in the middle of the story, after
// which the story goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scenario_harness.h"

namespace {

// The top-left corner of the title picture (the morning sky).
constexpr uint32_t kSky = 0xB9CEDD;

// Pixels (every other one) that differ by more than the tolerance.
int Differing(const CapturedFrame& a, const CapturedFrame& b, int tolerance = 16) {
    int n = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) {
            uint32_t p = a.At(x, y), q = b.At(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}

TEST(MovieScenario, TheOpeningMoviePlaysAfterTheLogoWaitThenTheMenuFadesIn) {
    // The wait is 2 s, the movie 4 s, the menu's fade 500 ms.
    ScenarioResult r = PlayScenario("movie_opening",
                                    "wait 1000ms\n"
                                    "capture wait.png\n"
                                    "wait 1400ms\n"
                                    "capture m1.png\n"
                                    "wait 1300ms\n"
                                    "capture m2.png\n"
                                    "wait 1300ms\n"
                                    "capture m3.png\n"
                                    "wait 2700ms\n"
                                    "move 10 10\n"
                                    "wait 4\n"
                                    "capture menu.png\n"
                                    "end\n",
                                    60);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame wait = r.Frame("wait.png"), menu = r.Frame("menu.png");
    CapturedFrame m[3] = {r.Frame("m1.png"), r.Frame("m2.png"), r.Frame("m3.png")};
    ASSERT_TRUE(wait.Valid() && menu.Valid() && m[0].Valid() && m[1].Valid() && m[2].Valid()) << r.Report();
    ASSERT_TRUE(wait.Near(10, 10, 0xFFFFFF, 8)) << "the logo wait shows the white start" << r.Report();
    for (const CapturedFrame& f : m) {
        EXPECT_GT(Differing(f, wait), 50000) << "a movie picture, not the wait";
        EXPECT_GT(Differing(f, menu), 20000) << "a movie picture, not the menu";
    }
    // Night turns to morning: the pictures change as the movie goes on.
    EXPECT_GT(Differing(m[0], m[1]), 10000);
    EXPECT_GT(Differing(m[1], m[2]), 10000);
    EXPECT_TRUE(menu.Near(10, 10, kSky, 40)) << "the title picture after the movie" << r.Report();
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(MovieScenario, AClickDuringTheOpeningMovieEndsItAtOnce) {
    ScenarioResult r = PlayScenario("movie_click",
                                    "wait 3000ms\n"
                                    "capture during.png\n"
                                    "click 400 300\n"
                                    "wait 700ms           # the menu's 500 ms fade, not 3 s more of movie\n"
                                    "move 10 10\n"
                                    "wait 4\n"
                                    "capture menu.png\n"
                                    "end\n",
                                    60);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame during = r.Frame("during.png"), menu = r.Frame("menu.png");
    ASSERT_TRUE(during.Valid() && menu.Valid()) << r.Report();
    ASSERT_FALSE(during.Near(10, 10, kSky, 40)) << "the movie was playing" << r.Report();
    EXPECT_TRUE(menu.Near(10, 10, kSky, 40)) << std::hex << menu.At(10, 10) << r.Report();
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(MovieScenario, TheMoviesSoundIsOnTheOutputWithItsBeeps) {
    ScenarioOptions options;
    options.recordAudio = true;
    // To the movie's end and into the menu's fade, which is silent.
    ScenarioResult r = PlayScenario("movie_sound", "wait 6300ms\nend\n", 60, options);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    RecordedAudio audio = r.Audio();
    ASSERT_FALSE(audio.samples.empty()) << "nothing recorded" << r.Report();
    // The movie's soft pad runs through it, with a loud 2 kHz beep once a second.
    struct Burst {
        size_t first = 0, last = 0, crossings = 0;
    };
    // The sound in order, without the silence the virtual clock pads it with.
    std::vector<int16_t> left;
    for (size_t i = 0; i + 1 < audio.samples.size(); i += 2)
        if (audio.samples[i] || audio.samples[i + 1]) left.push_back(audio.samples[i]);
    EXPECT_NEAR(double(left.size()) / RecordedAudio::kRate, 4.0, 0.1) << "the movie's four seconds";
    std::vector<Burst> bursts;
    const size_t frames = left.size();
    for (size_t i = 0; i < frames; ++i) {
        int16_t l = left[i];
        if (std::abs(int(l)) < 14000) continue;
        if (bursts.empty() || i - bursts.back().last > 4410) bursts.push_back({i, i, 0});
        bursts.back().last = i;
    }
    for (Burst& b : bursts)
        for (size_t i = b.first + 1; i <= b.last; ++i)
            b.crossings += (left[i] >= 0) != (left[i - 1] >= 0);
    ASSERT_EQ(bursts.size(), 4u) << "four beeps";
    for (const Burst& b : bursts) {
        double ms = RecordedAudio::Ms(b.last - b.first);
        EXPECT_GT(ms, 60.0);
        EXPECT_LT(ms, 100.0);
        EXPECT_NEAR(b.crossings / (2 * ms / 1000), 2000.0, 150.0);
    }
    // A second apart, as in the movie.
    for (size_t i = 1; i < bursts.size(); ++i)
        EXPECT_NEAR(RecordedAudio::Ms(bursts[i].first - bursts[i - 1].first), 1000.0, 5.0);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The new game, the first choice's detour over the hill (choice 2), its three
// pages, and the movie the detour plays at its end; then the story goes on.
const std::string kToDetourEnd =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n"
    "wait 63\n"
    "wait 150\n"
    "down 400 300\nwait 3\nup 400 300\nwait 120\n"
    "down 400 300\nwait 3\nup 400 300\nwait 120\n"
    "down 400 300\nwait 3\nup 400 300\nwait 120\n"
    "down 400 300\nwait 3\nup 400 300\nwait 120\n"
    "down 400 300\nwait 3\nup 400 300\nwait 120\n"
    "down 400 300\nwait 3\nup 400 300\nwait 120\n"
    "down 400 300\nwait 3\nup 400 300\nwait 120\n"
    "down 400 300\nwait 3\nup 400 300\nwait 120\n"
    "move 80 466\nwait 5\ndown 80 466\nwait 3\nup 80 466\nwait 150\n"
    "down 400 300\nwait 3\nup 400 300\nwait 150\n"
    "down 400 300\nwait 3\nup 400 300\nwait 150\n"
    "capture before.png\n";

TEST(MovieScenario, AMovieOfTheScriptPlaysAndTheStoryGoesOnAfterIt) {
    ScenarioResult r = PlayScenario("movie_script",
                                    kToDetourEnd +
                                        "down 400 300\nwait 3\nup 400 300\n"
                                        "wait 15\n"
                                        "capture m1.png\n"
                                        "wait 40\n"
                                        "capture m2.png\n"
                                        "wait 40\n"
                                        "capture m3.png\n"
                                        "wait 150          # the rest of the movie, then the next page\n"
                                        "capture story.png\n"
                                        "end\n",
                                    120);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame before = r.Frame("before.png"), story = r.Frame("story.png");
    CapturedFrame m[3] = {r.Frame("m1.png"), r.Frame("m2.png"), r.Frame("m3.png")};
    ASSERT_TRUE(before.Valid() && story.Valid() && m[0].Valid() && m[1].Valid() && m[2].Valid()) << r.Report();
    // The detour's last page has text in its window.
    ASSERT_GT(before.CountBright(23, 424, 677, 24, 200), 0) << "the detour's last page was not reached" << r.Report();
    for (const CapturedFrame& f : m) EXPECT_GT(Differing(f, before), 50000) << "the movie over the scene";
    EXPECT_GT(Differing(m[0], m[1]), 10000) << "the movie's pictures change";
    EXPECT_GT(Differing(m[1], m[2]), 10000);
    // Back in the story: the scene again, and the next page's text.
    EXPECT_GT(Differing(story, m[2]), 50000);
    EXPECT_GT(story.CountBright(23, 424, 677, 24, 200), 0) << "the page after the movie" << r.Report();
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
