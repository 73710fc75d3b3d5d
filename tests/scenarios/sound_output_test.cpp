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
