// The mask and wipe transitions as a player meets them on the demo game's
// straight route: the staggered columns at the first character's entrance,
// the mask cross into the post office, the blinds as its keeper appears,
// the zoomed mask over the letter, the noise back at the counter, the raster
// wave into the night and the circle that opens the map.
// Each is caught in frames taken every few frames across its DRAW: one of
// them shows neither the old nor the new picture, and the frames after its
// end show the new picture and stay on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario_harness.h"

namespace {

// From the start to New Game and to the first page, shown whole.
const std::string kToFirstPage =
    "wait 5\n"
    "click 400 300\n"
    "wait 45\n"
    "click 660 320\n"
    "wait 213\n";
// A click in the scene, the button held a few frames as a hand does.
std::string Press(int x = 400, int y = 300) {
    return "down " + std::to_string(x) + " " + std::to_string(y) + "\nwait 3\nup " + std::to_string(x) + " " +
           std::to_string(y) + "\n";
}
// count captures named prefix0.png ... every `every` frames.
std::string Burst(const std::string& prefix, int count, int every) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "capture " + prefix + std::to_string(i) + ".png\nwait " + std::to_string(every) + "\n";
    return s;
}

// Pixels that differ above the message window (rows 0-359), where only the
// pictures are.
int Differ(const CapturedFrame& a, const CapturedFrame& b) {
    int n = 0;
    for (int y = 0; y < 360; y += 2)
        for (int x = 0; x < 800; x += 2) n += a.At(x, y) != b.At(x, y);
    return n;
}


// Checks one transition's frames: the first shows the old picture, a later
// one neither picture, and from the end on every frame the new one.
// Frames may differ by up to `tolerance` pixels without counting as a change
// (weather that starts over the new picture).
void ExpectTransition(const ScenarioResult& r, const std::string& prefix, int count, int tolerance = 0) {
    SCOPED_TRACE(prefix);
    std::vector<CapturedFrame> f;
    for (int i = 0; i < count; ++i) {
        f.push_back(r.Frame(prefix + std::to_string(i) + ".png"));
        ASSERT_TRUE(f.back().Valid()) << "frame " << i << r.Report();
    }
    const CapturedFrame& oldPicture = f.front();
    const CapturedFrame& newPicture = f.back();
    ASSERT_GT(Differ(oldPicture, newPicture), 2000) << "the DRAW changed the picture" << r.Report();
    int mid = -1;
    for (int i = 1; i + 1 < count && mid < 0; ++i)
        if (Differ(f[i], oldPicture) > 500 && Differ(f[i], newPicture) > 500) mid = i;
    EXPECT_GE(mid, 1) << "a frame mid-transition shows neither picture";
    // The last frame that still changes is the end; every frame after it is the new picture.
    int last = 0;
    for (int i = 1; i < count; ++i)
        if (Differ(f[i], f[i - 1]) > tolerance) last = i;
    EXPECT_GT(last, mid) << "the transition went on after its middle frame";
    EXPECT_LT(last, count - 2) << "the transition ended within the frames taken";
    for (int i = last; i < count; ++i) EXPECT_LE(Differ(f[i], newPicture), tolerance) << "frame " << i;
}

TEST(TransitionsScenario, WipesMasksAndNoisePlayOnTheStraightRoute) {
    std::string steps = kToFirstPage;
    // Page 1 → WAIP-LINE x, 600 ms: 18 frames.
    steps += Press() + Burst("wipe", 18, 2);
    // Seven pages to the first choice; the first answer goes straight to the post office.
    for (int i = 0; i < 7; ++i) steps += "wait 80\n" + Press();
    steps += "wait 80\nmove 100 432\nwait 5\n" + Press(100, 432);
    // Its answer page; the meeting page; then the music fades out for 1.5 s and
    // MASK_CROSS, 1200 ms (36 frames) opens the post office.
    steps += "wait 80\n" + Press() + "wait 80\n" + Press() + "wait 30\n" + Burst("cross", 32, 3);
    // Its first page → FADE-BLIND y, 800 ms (24 frames) as the keeper appears.
    steps += "wait 60\n" + Press() + Burst("blind", 20, 2);
    // Three pages at the counter (cross-fades, the zoom and the shake between
    // them, with time for the zoom and the shake to play out); then the
    // letter is read: FADE-ALPHA, the radial mask zoomed from 1 to 4 times
    // its size, 1536 ms (46 frames).
    steps += "wait 100\n" + Press() + "wait 100\n" + Press() + "wait 100\n" + Press() + "wait 240\n" + Press() +
             Burst("alpha", 40, 2);
    // The letter's second page; back at the post office, FADE-NOISE, 900 ms (27 frames).
    steps += "wait 60\n" + Press() + "wait 100\n" + Press() + Burst("noise", 24, 2);
    // To the night: the date card (about two seconds), then FADE-RASTER, 1000 ms.
    steps += "wait 100\n" + Press() + "wait 84\n" + Burst("raster", 30, 2);
    // The snow page, the rain page, the dark road; then WAIP-CIRCLE Inside,
    // 800 ms, opens the map.
    steps += "wait 60\n" + Press() + "wait 100\n" + Press() + "wait 100\n" + Press() + Burst("circle", 20, 2);
    // The map asks the way: the shore (the lower region, clicked above the
    // message window) slides MASK_MOVE, 1000 ms (30 frames), in from the right.
    steps += "wait 60\n" + Press() + "wait 30\nmove 560 380\nwait 5\n" + Press(560, 380) + Burst("move", 24, 2) +
             "end\n";
    ScenarioResult r = PlayScenario("transitions_first", steps, 240);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    ExpectTransition(r, "wipe", 18);
    ExpectTransition(r, "cross", 32);
    ExpectTransition(r, "blind", 20);
    ExpectTransition(r, "alpha", 40);
    ExpectTransition(r, "noise", 24);
    // Snow starts to fall over the night as soon as the wave has gone.
    ExpectTransition(r, "raster", 30, 3000);
    ExpectTransition(r, "circle", 20);
    ExpectTransition(r, "move", 24);
    EXPECT_EQ(0, r.exitCode) << r.output;
}

}  // namespace
