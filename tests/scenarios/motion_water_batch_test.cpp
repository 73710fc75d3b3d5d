// The demo's scrolls, zooms, rotation, earthquake, water, whirl, ripple and
// batch animation as a player meets them: each shows moving frames between
// the picture before and the picture after, ends on the picture the script
// composed, and the candle's last frame stays as the background, also
// after a save and a load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scenario_harness.h"

namespace {

const std::string kToFirstChoice = [] {
    std::string s =
        "wait 5\n"
        "click 400 300\n"
        "wait 45\n"
        "click 660 320        # new game\n"
        "wait 63\n"
        "wait 150\n";
    for (int i = 0; i < 8; ++i) s += "down 400 300\nwait 3\nup 400 300\nwait 120\n";
    return s + "capture choice.png\n";
}();
// A click on the page, as a hand does it; it must never land while an
// effect runs, or it would cut the effect short.
const std::string kPress = "down 400 300\nwait 3\nup 400 300\n";

std::string Pick(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "move " + at + "\nwait 5\ndown " + at + "\nwait 3\nup " + at + "\n";
}

// Pixels (every other one) of the area above the message window that differ
// by more than the tolerance in some channel.
int Differing(const CapturedFrame& a, const CapturedFrame& b, int tolerance = 8, int y1 = 400) {
    int n = 0;
    for (int y = 0; y < y1; y += 2)
        for (int x = 0; x < 800; x += 2) {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            for (int s = 0; s < 24; s += 8)
                if (std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF)) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}

// The scroll's mid frame is the end view moved: the shift (1 to 799) at
// which the rows above the window line up best, and how many of the
// compared pixels then match.
int BestShift(const CapturedFrame& mid, const CapturedFrame& end, int* matched, int* compared) {
    int best = -1;
    double bestShare = 0;
    for (int d = 40; d < 760; ++d) {
        int same = 0, all = 0;
        for (int y = 20; y < 400; y += 19)
            for (int x = 800 - d; x < 800; x += 3) {
                ++all;
                same += mid.At(x, y) == end.At(x + d - 800, y);
            }
        const double share = double(same) / all;
        if (share > bestShare) {
            bestShare = share;
            best = d;
            *matched = same;
            *compared = all;
        }
    }
    return best;
}

TEST(MotionWaterBatchScenario, TheDetourScrollsAcrossTheMoorAndBack) {
    const std::string steps = kToFirstChoice + Pick(80, 466) +
                              "wait 1500ms\ncapture scroll_mid.png\n"
                              "wait 150\ncapture scroll_end.png\n" +
                              kPress + "wait 150\n" + kPress +
                              "wait 1000ms\ncapture scroll2_mid.png\n"
                              "wait 150\ncapture scroll2_end.png\nend\n";
    ScenarioResult r = PlayScenario("motion_scroll", steps, 180);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    CapturedFrame choice = r.Frame("choice.png"), mid = r.Frame("scroll_mid.png"), end = r.Frame("scroll_end.png"),
                  mid2 = r.Frame("scroll2_mid.png"), end2 = r.Frame("scroll2_end.png");
    ASSERT_TRUE(choice.Valid() && mid.Valid() && end.Valid() && mid2.Valid() && end2.Valid()) << r.Report();
    ASSERT_GT(choice.CountBright(23, 424, 677, 24, 200), 0) << "the game did not reach its first choice" << r.Report();
    EXPECT_GT(Differing(choice, mid), 5000) << "the moor replaced the hill";
    EXPECT_GT(Differing(mid, end), 5000) << "half way, not at the end";
    // Half way along 800 pixels the window stands near 400: the mid frame is
    // the end view moved by that much.
    int matched = 0, compared = 1;
    const int shift = BestShift(mid, end, &matched, &compared);
    EXPECT_GT(matched, compared * 95 / 100) << "shift " << shift;
    EXPECT_GE(shift, 340);
    EXPECT_LE(shift, 460);
    // The second scroll goes back to the start with the overlay held still:
    // its end view is the first scroll's start, and the overlay stands at
    // (420, 40) on both its frames.
    EXPECT_GT(Differing(mid2, end2), 2000) << "the moor moves under the overlay";
    int overlayDiffers = 0;
    for (int y = 120; y < 380; y += 4)
        for (int x = 540; x < 700; x += 4) overlayDiffers += mid2.At(x, y) != end2.At(x, y);
    // (its soft edge lets a little of the moving moor through)
    EXPECT_LT(overlayDiffers, 100) << "the overlay does not move";
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The straight road to the post office, the map's forest, the lighthouse.
std::string ToLighthouse(bool forest) {
    std::string s = kToFirstChoice + Pick(80, 436) + "wait 150\n";
    for (int i = 0; i < 14; ++i) {
        s += kPress;
        if (i == 5) {
            // ZOOM-NORMAL over 800 ms, then the earthquake of five cycles.
            s += "wait 300ms\ncapture zoom_mid.png\n"
                 "wait 520ms\ncapture zoom_end.png\n"
                 "wait 60ms\ncapture quake_mid.png\n";
        }
        // The earthquake holds the page for four seconds more.
        s += i == 5 ? "wait 150\nwait 150\n" : "wait 150\n";
        if (i == 4) s += "capture zoom_before.png\n";
    }
    s += "capture map.png\n" + Pick(forest ? 540 : 220, forest ? 220 : 270) +
         "wait 500ms\ncapture fade_mid.png\nwait 150\ncapture fade_end.png\nwait 60\ncapture fade_later.png\n";
    return s;
}

TEST(MotionWaterBatchScenario, ZoomShakeWaterRotationAndTheCandle) {
    const std::string steps =
        ToLighthouse(true) + kPress +
        "wait 300ms\ncapture zrot_mid.png\nwait 150\ncapture zrot_end.png\n" + kPress +
        // The candle: four frames at 160, 320, 480 and 640 ms, twice; then the ripple.
        "wait 100ms\ncapture batch_0.png\nwait 300ms\ncapture batch_2.png\nwait 200ms\ncapture batch_3.png\n"
        "wait 1200ms\ncapture ripple_mid.png\n"
        "wait 150\ncapture still.png\n"
        "key S\nwait 40\nclick 595 116\nwait 20\nrclick 400 300\nwait 40\n"
        "key L\nwait 40\nclick 595 116\nwait 25\n"
        "move 600 180\nwait 2\nclick 600 180        # yes: the load asks first\nwait 90\ncapture loaded.png\n" +
        kPress + "wait 150\n" + kPress + "wait 150\n" + kPress +
        "wait 1\ncapture rotate_start.png\nwait 400ms\ncapture rotate_mid.png\nwait 150\ncapture rotate_end.png\nend\n";
    ScenarioResult r = PlayScenario("motion_lighthouse", steps, 240);
    ASSERT_PLAYED(r);
    ASSERT_FALSE(r.timedOut) << r.Report();
    auto F = [&](const char* name) {
        CapturedFrame f = r.Frame(name);
        EXPECT_TRUE(f.Valid()) << name;
        return f;
    };
    CapturedFrame map = F("map.png");
    ASSERT_TRUE(map.Valid() && map.Near(100, 40, 0xEADCB8, 24)) << "the game did not reach the map" << r.Report();

    // ZOOM-NORMAL: neither the room before nor the zoomed room after.
    CapturedFrame zoomBefore = F("zoom_before.png"), zoomMid = F("zoom_mid.png"), zoomEnd = F("zoom_end.png"),
                  quake = F("quake_mid.png");
    EXPECT_GT(Differing(zoomBefore, zoomMid), 2000);
    EXPECT_GT(Differing(zoomMid, zoomEnd), 2000);
    // The earthquake shakes the still picture; once over, the page shows it unshaken.
    EXPECT_GT(Differing(quake, zoomEnd), 2000) << "shaken";

    // FADE-WATER: rings between the map and the dusk.
    CapturedFrame waterMid = F("fade_mid.png"), waterEnd = F("fade_end.png"), waterLater = F("fade_later.png");
    EXPECT_GT(Differing(map, waterMid), 5000);
    EXPECT_GT(Differing(waterMid, waterEnd), 5000);
    EXPECT_EQ(0, Differing(waterEnd, waterLater, 0)) << "the dusk stays";

    // ZOOM-ROTATION: turning, then the lantern room unturned.
    CapturedFrame zrotMid = F("zrot_mid.png"), zrotEnd = F("zrot_end.png");
    EXPECT_GT(Differing(waterEnd, zrotMid), 5000);
    EXPECT_GT(Differing(zrotMid, zrotEnd), 5000);

    // BATCH-ANIM: the frames change; the last is the background once the
    // animation and the ripple after it are over, and after a save and a load.
    CapturedFrame b0 = F("batch_0.png"), b2 = F("batch_2.png"), b3 = F("batch_3.png");
    EXPECT_GT(Differing(zrotEnd, b0), 5000);
    EXPECT_GT(Differing(b0, b2, 8), 20) << "the flame moves";
    EXPECT_GT(Differing(b2, b3, 8), 20);
    CapturedFrame ripple = F("ripple_mid.png"), still = F("still.png"), loaded = F("loaded.png");
    EXPECT_EQ(0, Differing(b3, still)) << "the last frame is the background";
    EXPECT_GT(Differing(ripple, still), 2000) << "the ripple moves the still picture";
    EXPECT_EQ(0, Differing(still, loaded)) << "the loaded game shows the last frame" << r.log;

    // ROTATE turns the negative of the candle (FILTER-REVERS) about the
    // centre, so the centre keeps the negative of the colour the plain
    // picture shows there afterwards.
    CapturedFrame rs = F("rotate_start.png"), rm = F("rotate_mid.png"), re = F("rotate_end.png");
    EXPECT_GT(Differing(rs, rm), 5000);
    EXPECT_GT(Differing(rm, re), 5000);
    EXPECT_TRUE(rm.Near(400, 300, 0xFFFFFF ^ re.At(400, 300), 8)) << std::hex << rm.At(400, 300) << " " << re.At(400, 300);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(MotionWaterBatchScenario, TheHillWhirlsIntoTheSameDusk) {
    ScenarioResult hill = PlayScenario("motion_whirl", ToLighthouse(false) + "end\n", 180);
    ScenarioResult forest = PlayScenario("motion_water", ToLighthouse(true) + "end\n", 180);
    ASSERT_PLAYED(hill);
    ASSERT_FALSE(hill.timedOut) << hill.Report();
    ASSERT_FALSE(forest.timedOut) << forest.Report();
    CapturedFrame map = hill.Frame("map.png"), mid = hill.Frame("fade_mid.png"), end = hill.Frame("fade_end.png"),
                  waterEnd = forest.Frame("fade_end.png");
    ASSERT_TRUE(map.Valid() && mid.Valid() && end.Valid() && waterEnd.Valid()) << hill.Report();
    ASSERT_TRUE(map.Near(100, 40, 0xEADCB8, 24)) << "the game did not reach the map" << hill.Report();
    EXPECT_GT(Differing(map, mid), 5000);
    EXPECT_GT(Differing(mid, end), 5000);
    // Both roads end on the dusk the script loads: the same picture above the window.
    EXPECT_EQ(0, Differing(end, waterEnd)) << "the whirl ends on the new picture";
}

}  // namespace
