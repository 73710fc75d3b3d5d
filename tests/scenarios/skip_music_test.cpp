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

// The time of the logged step that contains `what`, or -1.
long StepTime(const std::string& log, const std::string& what) {
    const size_t at = log.find(what);
    if (at == std::string::npos) return -1;
    const size_t line = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    const size_t t = log.find("t=", line);
    return t == std::string::npos || t > at ? -1 : std::stol(log.substr(t + 2));
}

TEST(SkipMusicScenario, TheThirdChapterHasMusicAfterASkipAndItLoops) {
    ScenarioOptions options;
    options.recordAudio = true;
    ScenarioResult r = PlayScenario("skip_music_stayed", kSkipToTheMap + "wait 75000ms\nend\n", 120, options);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    // The map of chapter 3: a picture of paper, no sky.
    CapturedFrame map = r.Frame("map.png");
    ASSERT_TRUE(map.Valid()) << r.Report();
    ASSERT_FALSE(map.Near(10, 10, 0xB9CEDD, 12)) << "the skip did not leave the first chapter" << r.Report();
    // 75 seconds on the map: the 30-second music of chapter 3 plays through
    // twice and goes on. The recording holds exactly the game's time from
    // the clock's start (100000 ms), so the map's minute and a quarter is
    // found in it by the time the map was captured.
    const long onMap = StepTime(r.log, "map.png");
    ASSERT_GT(onMap, 100000) << r.log;
    const RecordedAudio audio = r.Audio();
    const size_t first = static_cast<size_t>(onMap - 100000) * RecordedAudio::kRate / 1000;
    const size_t frames = 75 * static_cast<size_t>(RecordedAudio::kRate);
    ASSERT_GE(audio.samples.size() / 2, first + frames) << "the recording ends before the map's 75 s";
    size_t music = 0;
    for (size_t f = first; f < first + frames; ++f)
        if (audio.samples[2 * f] != audio.samples[2 * f + 1]) ++music;
    EXPECT_GT(RecordedAudio::Ms(music), 74000.0) << "music for " << RecordedAudio::Ms(music) << " ms of the 75 s on the map";
}

}  // namespace
