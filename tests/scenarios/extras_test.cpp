// The extras as a player reaches them on the demo game: the story read to its
// end marks pictures and a scene as seen and the game as cleared; the next
// start of the game shows the title's extras buttons, a gallery of the
// pictures seen with its viewer, a scene replay that ends on the extras
// screen with heroine tabs, and from there the title's menu again.
#include <gtest/gtest.h>

#include <string>

#include "scenario_harness.h"

namespace {

std::string Press(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "move " + at + "\nwait 5\ndown " + at + "\nwait 3\nup " + at + "\n";
}

// New game, Ctrl to the first choice, "straight to the post office" (so the
// detour's wide moor picture stays unseen), Enter to the map, the hill, and
// Enter to the end of the story; then the game is closed, which writes the
// system data.
std::string StoryToItsEnd() {
    std::string s = "wait 5\nclick 400 300\nwait 45\nclick 660 320\nwait 213\n"
                    "keydown CONTROL\nwait 300\nkeyup CONTROL\n" + Press(80, 436) + "wait 30\n";
    // Each page waits out its transitions: a key during one only ends it.
    for (int i = 0; i < 25; ++i) s += "key RETURN\nwait 100\n";
    s += Press(220, 270) + "wait 30\n";
    for (int i = 0; i < 45; ++i) s += "key RETURN\nwait 100\n";
    return s + "end\n";
}

// The system folder the story left, for the runs that start after it.
ScenarioResult ReadTheStory(const std::string& test) {
    ScenarioResult r = PlayScenario(test + "_story", StoryToItsEnd(), 240);
    return r;
}

const std::string kToMenu = "wait 5\nclick 400 300\nwait 60\ncapture title.png\n";

int Differing(const CapturedFrame& a, const CapturedFrame& b, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; j += 2)
        for (int i = x; i < x + w; i += 2) n += a.At(i, j) != b.At(i, j);
    return n;
}

// The share of the rectangle's pixels that have its top-left colour.
double Flat(const CapturedFrame& f, int x, int y, int w, int h) {
    int same = 0, all = 0;
    for (int j = y; j < y + h; j += 2)
        for (int i = x; i < x + w; i += 2, ++all) same += f.At(i, j) == f.At(x + 2, y + 2);
    return double(same) / all;
}

// The gallery's thumbnail places (def_omake.csv rows 35 to 38).
const int kThumbX[] = {80, 320, 560, 80}, kThumbY[] = {106, 106, 106, 326};

#define REQUIRE_STORY(story)                                                                          \
    ASSERT_PLAYED(story);                                                                             \
    ASSERT_FALSE((story).timedOut) << (story).Report();                                               \
    ASSERT_TRUE((story).HasFile("system/system.dat")) << "the story left no system data" << (story).Report()

TEST(ExtrasScenario, AfterTheStoryTheGalleryShowsThePicturesSeenAndItsViewer) {
    const ScenarioResult story = ReadTheStory("extras_gallery");
    REQUIRE_STORY(story);
    const ScenarioResult fresh = PlayScenario("extras_gallery_fresh", kToMenu + "end\n");
    ScenarioOptions options;
    options.filesFrom = story.gameDir;
    const std::string steps = kToMenu + Press(660, 458) + "wait 60\ncapture gallery.png\n" + Press(400, 166) +
                              "wait 60\ncapture viewer.png\ndown 400 300\nwait 3\nup 400 300\nwait 60\n"
                              "capture list.png\nrclick 400 300\nwait 90\ncapture menu.png\n" + Press(660, 458) +
                              "wait 60\ncapture again.png\nkey T\nwait 90\ncapture keyed.png\nend\n";
    const ScenarioResult r = PlayScenario("extras_gallery", steps, 120, options);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    const CapturedFrame before = fresh.Frame("title.png"), title = r.Frame("title.png");
    ASSERT_TRUE(before.Valid() && title.Valid()) << "the title was not reached" << r.Report() << fresh.Report();
    // The cleared game shows both extras buttons in their available look.
    EXPECT_GT(Differing(before, title, 560, 438, 200, 40), 200) << "gallery button";
    EXPECT_GT(Differing(before, title, 560, 484, 200, 40), 200) << "scene replay button";
    EXPECT_EQ(Differing(before, title, 560, 392, 200, 40), 0) << "config button";

    const CapturedFrame gallery = r.Frame("gallery.png");
    ASSERT_TRUE(gallery.Valid() && Differing(title, gallery, 0, 0, 800, 600) > 10000)
        << "the gallery did not open" << r.Report();
    // The letter, the lantern and the map were seen and are shown; the wide
    // moor of the detour was not, and its place shows only the locked picture.
    for (int k : {0, 1, 3}) EXPECT_LT(Flat(gallery, kThumbX[k], kThumbY[k], 160, 120), 0.5) << "slot " << k;
    EXPECT_GT(Flat(gallery, kThumbX[2], kThumbY[2], 160, 120), 0.7) << "the unseen picture is hidden";

    // The lantern's thumbnail opens the viewer on the whole picture; a click
    // after its only seen picture gives the list back.
    const CapturedFrame viewer = r.Frame("viewer.png"), list = r.Frame("list.png");
    ASSERT_TRUE(viewer.Valid() && list.Valid()) << r.Report();
    EXPECT_GT(Differing(gallery, viewer, 0, 0, 800, 600), 30000) << "the viewer shows the picture";
    EXPECT_EQ(Differing(gallery, list, kThumbX[0], kThumbY[0], 160, 120), 0) << "the list is back";
    EXPECT_EQ(Differing(gallery, list, kThumbX[3], kThumbY[3], 160, 120), 0);
    // A right click leaves for the title's menu.
    EXPECT_EQ(Differing(title, r.Frame("menu.png"), 560, 300, 200, 270), 0) << "back at the title's menu";
    // So does T, without a question.
    EXPECT_EQ(Differing(gallery, r.Frame("again.png"), 80, 106, 640, 340), 0) << "the gallery opened again";
    // (the pointer rests on the gallery button, which shows its hover look)
    EXPECT_EQ(Differing(title, r.Frame("keyed.png"), 560, 300, 200, 132), 0) << "T returned to the menu";
    EXPECT_EQ(Differing(title, r.Frame("keyed.png"), 560, 484, 200, 86), 0) << "T returned to the menu";
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(ExtrasScenario, AReplayEndsOnTheHeroineTabScreenWhichSwitchesAndLeadsToTheTitle) {
    const ScenarioResult story = ReadTheStory("extras_replay");
    REQUIRE_STORY(story);
    ScenarioOptions options;
    options.filesFrom = story.gameDir;
    std::string steps = kToMenu + Press(660, 504) + "wait 60\ncapture memory.png\n" + Press(400, 166) +
                        "wait 120\ncapture replay.png\n";
    for (int i = 0; i < 4; ++i) steps += "key RETURN\nwait 60\n";
    steps += "wait 60\ncapture omake.png\n" + Press(119, 554) + "wait 60\ncapture tab.png\n" + Press(630, 572) +
             "wait 60\ncapture replaymode.png\n" + Press(518, 572) + "wait 60\ncapture musicmode.png\n" +
             Press(744, 572) + "wait 120\ncapture back.png\nend\n";
    const ScenarioResult r = PlayScenario("extras_replay", steps, 120, options);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    const CapturedFrame title = r.Frame("title.png"), memory = r.Frame("memory.png"), replay = r.Frame("replay.png");
    ASSERT_TRUE(title.Valid() && memory.Valid() && replay.Valid()) << r.Report();
    ASSERT_GT(Differing(title, memory, 0, 0, 800, 600), 10000) << "the scene replay screen did not open";
    // Its three scenes were read in the story: each slot shows its picture.
    for (int k = 0; k < 3; ++k) EXPECT_LT(Flat(memory, kThumbX[k], kThumbY[k], 160, 120), 0.5) << "scene " << k;
    // The lantern scene plays in the game scene: its picture with the message window.
    EXPECT_GT(Differing(memory, replay, 0, 0, 800, 400), 30000) << "the replay did not start";
    EXPECT_GT(replay.CountBright(23, 416, 677, 60, 200), 50) << "the replay's first page";

    // At its end the extras screen opens, on heroine 0's pictures.
    const CapturedFrame omake = r.Frame("omake.png"), tab = r.Frame("tab.png");
    const CapturedFrame replayMode = r.Frame("replaymode.png"), musicMode = r.Frame("musicmode.png");
    ASSERT_TRUE(omake.Valid() && tab.Valid() && replayMode.Valid() && musicMode.Valid()) << r.Report();
    ASSERT_GT(Differing(replay, omake, 0, 0, 800, 600), 30000) << "the extras screen did not open" << r.Report();
    EXPECT_LT(Flat(omake, 21, 70, 125, 94), 0.5) << "heroine 0's first picture";
    // The second heroine's tab: her strip, and no pictures of heroine 0.
    EXPECT_GT(Differing(omake, tab, 556, 56, 244, 440), 2000) << "the heroine's strip changes";
    EXPECT_GT(Differing(omake, tab, 21, 70, 125, 94), 1000) << "the grid changes";
    // The replay mode and the music mode, which shows its selected row 18.
    EXPECT_GT(Differing(tab, replayMode, 0, 0, 800, 60), 500) << "the mode's title";
    EXPECT_GT(Differing(replayMode, musicMode, 420, 255, 308, 28), 1000) << "music row 18 selected";
    // Back ends on the title's menu, whose player is no longer stuck.
    EXPECT_EQ(Differing(title, r.Frame("back.png"), 560, 300, 200, 225), 0) << "back at the title's menu";
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
