// What a player hears from the start of a new game: the button's click on the
// title, then the first chapter's music. The mixed output is recorded.
#include <gtest/gtest.h>

#include "scenario_harness.h"

namespace {

TEST(ScenarioSound, TheNewGameButtonClicksOnceAndTheFirstChapterHasMusic) {
    ScenarioOptions options;
    options.recordAudio = true;
    // As in the first-page scenario: past the opening, the new-game button
    // (row 1 of def_title.csv), the date card, then the page with its music.
    ScenarioResult r = PlayScenario("sound_output",
                                    "wait 5\n"
                                    "click 400 300\n"
                                    "wait 45\n"
                                    "capture title.png\n"
                                    "click 660 320\n"
                                    "wait 90\n"
                                    "click 400 300\n"
                                    "wait 240\n"
                                    "capture page1.png\n"
                                    "end\n",
                                    90, options);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame title = r.Frame("title.png"), page = r.Frame("page1.png");
    ASSERT_TRUE(title.Valid() && title.Near(10, 10, 0xB9CEDD, 40)) << "no title picture" << r.Report();
    ASSERT_TRUE(page.Valid() && page.Near(10, 10, 0xB9CEDD, 12)) << "the game did not reach its first page" << r.Report();

    RecordedAudio audio = r.Audio();
    ASSERT_FALSE(audio.samples.empty()) << "nothing recorded";
    RecordedAudio::Sound s = audio.Analyse();
    // The music is panned; the interface sounds are mono, centred.
    EXPECT_GT(RecordedAudio::Ms(s.stereo), 2000.0) << "the chapter's music plays through the page";
    // se13a lasts 90 ms; the pointer's arrival on the button may start se04c
    // a frame before, which the click cuts short. A second click would add 90 ms.
    EXPECT_GT(RecordedAudio::Ms(s.centred), 60.0);
    EXPECT_LT(RecordedAudio::Ms(s.centred), 170.0);
    EXPECT_LT(s.firstCentred, s.firstStereo) << "the click comes before the music";
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace

namespace {

// The time of the first logged step whose text contains `what`, or -1.
long StepTime(const std::string& log, const std::string& what) {
    size_t at = log.find(what);
    if (at == std::string::npos) return -1;
    size_t line = log.rfind('\n', at);
    line = line == std::string::npos ? 0 : line + 1;
    size_t t = log.find("t=", line);
    return t == std::string::npos || t > at ? -1 : std::stol(log.substr(t + 2));
}

TEST(ScenarioSound, TheRecordingIsAsLongAsTheGameTimeItCoversAndTheMusicHasNoGaps) {
    ScenarioOptions options;
    options.recordAudio = true;
    ScenarioResult r = PlayScenario("sound_minute",
                                    "wait 5\n"
                                    "click 400 300\n"
                                    "wait 45\n"
                                    "click 660 320\n"
                                    "wait 90\n"
                                    "click 400 300\n"
                                    "wait 240\n"
                                    "capture page1.png\n"
                                    "wait 60000ms\n"
                                    "capture later.png\n"
                                    "end\n",
                                    120, options);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    long from = StepTime(r.log, "captured " + (r.gameDir / "captures" / "page1.png").string());
    long to = StepTime(r.log, "captured " + (r.gameDir / "captures" / "later.png").string());
    ASSERT_GT(from, 0) << r.log;
    ASSERT_GE(to - from, 60000) << r.log;
    // The output opens at the clock's start (100000 in virtual time) and
    // closes a frame or two after the end step.
    RecordedAudio audio = r.Audio();
    const double covered = (to - 100000) / 1000.0;
    EXPECT_GE(audio.Seconds(), covered - 0.034) << "recorded " << audio.Seconds() << " s of " << covered;
    EXPECT_LE(audio.Seconds(), covered + 0.1) << "recorded " << audio.Seconds() << " s of " << covered;
    // Frame i of the recording is the clock's 100000 + i / 44.1 ms: the
    // page's looping music (panned, so its channels differ) sounds in every
    // tenth of a second of the minute.
    int silentWindows = 0;
    for (long t = from; t + 100 <= to; t += 100) {
        size_t first = size_t(t - 100000) * RecordedAudio::kRate / 1000;
        size_t stereo = 0;
        for (size_t f = first; f < first + RecordedAudio::kRate / 10 && 2 * f + 1 < audio.samples.size(); ++f)
            if (audio.samples[2 * f] != audio.samples[2 * f + 1]) ++stereo;
        if (stereo == 0) {
            if (silentWindows++ < 5) ADD_FAILURE() << "no music at t=" << t;
        }
    }
    EXPECT_EQ(silentWindows, 0);
}

}  // namespace
