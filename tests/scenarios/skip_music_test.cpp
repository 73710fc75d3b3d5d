// Skipping with Ctrl held from the first chapter into the third: the third
// chapter's music plays, and loops, while the player stays on its map.
#include <gtest/gtest.h>

#include <string>

#include "scenario_harness.h"

namespace {

// New game, Ctrl held to the first choice (skip stops there), the first
// choice taken, Ctrl held again to the map of chapter 3, where skip stops.
const std::string kSkipToTheMap =
    "wait 5\nclick 400 300\nwait 45\nclick 660 320\nwait 200\n"
    "keydown CONTROL\nwait 300\nkeyup CONTROL\nwait 10\n"
    "move 100 431\nwait 5\ndown 100 431\nwait 3\nup 100 431\nwait 10\n"
    "keydown CONTROL\nwait 1800\nkeyup CONTROL\nwait 30\ncapture map.png\n";

double MusicMs(const ScenarioResult& r) { return RecordedAudio::Ms(r.Audio().Analyse().stereo); }

TEST(SkipMusicScenario, TheThirdChapterHasMusicAfterASkipAndItLoops) {
    ScenarioOptions options;
    options.recordAudio = true;
    ScenarioResult there = PlayScenario("skip_music_there", kSkipToTheMap + "end\n", 120, options);
    ScenarioResult stayed = PlayScenario("skip_music_stayed", kSkipToTheMap + "wait 75000ms\nend\n", 120, options);
    ASSERT_PLAYED(there);
    ASSERT_PLAYED(stayed);
    ASSERT_FALSE(there.timedOut || stayed.timedOut) << there.Report() << stayed.Report();
    // The map of chapter 3: a picture of paper, no sky.
    CapturedFrame map = stayed.Frame("map.png");
    ASSERT_TRUE(map.Valid()) << stayed.Report();
    ASSERT_FALSE(map.Near(10, 10, 0xB9CEDD, 12)) << "the skip did not leave the first chapter" << stayed.Report();
    // 75 seconds on the map: the 30-second music of chapter 3 plays through
    // twice and goes on.
    EXPECT_GT(MusicMs(stayed) - MusicMs(there), 74000.0)
        << "music for " << MusicMs(stayed) - MusicMs(there) << " ms of the 75 s on the map";
}

}  // namespace
