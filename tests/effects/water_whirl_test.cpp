// The water rings and the whirl against models built from their table
// formulas, block by block, in every pixel format.
#include <cmath>
#include <vector>

#include "effect_fixture.h"
#include "effects/fade_water.h"
#include "effects/fade_whirl.h"
#include "platform/clock.h"
#include "screen_format.h"

namespace {

// Runs the two effects under a virtual clock and compares the screen with pictures computed here,
// so an expected frame depends on nothing but the source pictures and the elapsed time. The
// fixture links a started effect to a waiter and tells from the task list whether it still runs.
// WaterModel counts wrong pixels directly, while WhirlModel draws a work picture that a blend then
// finishes. The looping tests share one waiter, so its resume flag is put back to 0 after each
// round; a flag left at 1 would let the next round's check pass without the effect doing anything.
constexpr int W = 800, H = 600;
constexpr double kPi = 3.14159265358979323846;

class WaterWhirlTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        QmAdvanceTime(5000);
    }
    // Called after the effect's start and before its first frame. It marks the waiter as paused,
    // like a scene waiting for the effect, so the resume flag read later reports the effect's end.
    // The effect is also made skippable, which the click and key tests need.
    template <class E>
    void Link(E& effect) {
        effect.GetPauseLink()->SetWaiter(&m_Waiter);
        effect.SetSkippable(1);
        m_Waiter.SetPause(1);
    }
    // An effect counts as running as long as it is in the task list, so this is read after a frame
    // has given the effect its chance to leave.
    bool Running(CEffect& e) { return m_Tasks.Exists(&e); }
    PauseLink m_Waiter;
};

// The rippled picture: each 2 x 2 block copied from its row, shifted by the
// wave at its distance from the centre.
struct WaterModel {
    // One full sine wave in 1024 steps, lifted to the range 0 to 254: entry 0 is 127, entry 256 is
    // 254 and entry 768 is 0.
    int S[1024];
    // Holds the wave index of each pixel by its distance from the centre. Halving and then
    // multiplying by 32 makes 64 pixels one full turn of the table, so the rings lie 64 pixels
    // apart; the cut to a whole number comes before the 32, so the index moves in jumps of 32.
    std::vector<int> D;
    WaterModel() : D(W * H) {
        for (int i = 0; i < 1024; ++i) S[i] = static_cast<int>((std::sin(i * 2 * kPi / 1024) + 1.0) * 127.0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                D[y * W + x] = static_cast<int>(std::hypot(x - W / 2, y - H / 2) * 0.5) * 32;
    }
    // Turns a wave entry into a sideways shift in pixels. The division comes last and cuts toward
    // zero: strength 48 with entry 254 gives 48 * 126 / 255 = 23, and entry 128 gives no shift at
    // any strength.
    static int T(int s, int a) { return a * (s - 128) / 255; }
    // Mismatching pixels of dest against src rippled at strength a, position p.
    int Mismatches(CDirectDrawSurface& dest, CDirectDrawSurface& src, int a, int p) const {
        int n = 0;
        for (int y = 0; y < H; y += 2)
            for (int x = 0; x < W; x += 2) {
                // The mask keeps the sum inside the table, for a negative sum too: -1 & 1023 is
                // 1023. As p falls with time, the same wave entry is met at a larger distance, so
                // the rings travel outward.
                int sx = x + T(S[(D[y * W + x] + p) & 1023], a);
                // The limit is W - 2, not W - 1, because two pixels are read from sx on. A block
                // near the edge repeats the edge pixels instead of reading past the row.
                sx = sx < 0 ? 0 : (sx > W - 2 ? W - 2 : sx);
                // Counts single pixels, so one wrong block can add up to 4. Raw pixel values are
                // compared, which asks for an exact copy in each format.
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i)
                        n += ScreenFormat::Raw(dest, x + i, y + j) != ScreenFormat::Raw(src, sx + i, y + j);
            }
        return n;
    }
};

// Built on the first call and then shared, since filling it takes a square root for each of the
// 480000 pixels. It is const, so no test can disturb another through it.
const WaterModel& Water() {
    static const WaterModel model;
    return model;
}

TEST_F(WaterWhirlTest, TheWaterTablesFollowTheirFormulas) {
    CFadeWater water;
    EXPECT_EQ(127, water.Wave(0));
    EXPECT_EQ(254, water.Wave(256));
    EXPECT_EQ(0, water.Wave(768));
    EXPECT_EQ(0, water.Distance(W / 2, H / 2));
    // The corner lies 400 across and 300 down from the centre, so its distance is exactly 500 and
    // the entry is 250 * 32 = 8000. That is beyond the 1024 wave entries, hence the mask where the
    // two tables meet.
    EXPECT_EQ(static_cast<int>(500 * 0.5) * 32, water.Distance(0, 0));  // 500 pixels from the centre
    EXPECT_EQ(-128, water.Shift(0, 255));
    EXPECT_EQ(126, water.Shift(254, 255));
    EXPECT_EQ(0, water.Shift(200, 0));
    EXPECT_EQ(-6, water.Shift(0, 12));  // toward zero
    // The position falls by one each 10 ms and is cut toward zero: 9 ms gives -0.9, so 0, and 1205
    // ms gives -120.5, so -120.
    EXPECT_EQ(0, CFadeWater::WavePosition(9));
    EXPECT_EQ(-1, CFadeWater::WavePosition(10));
    EXPECT_EQ(-120, CFadeWater::WavePosition(1205));
}

TEST_F(WaterWhirlTest, RippleFramesFollowTheWaveOverTime) {
    for (uint32_t code : kEffectFormats) {
        SCOPED_TRACE(code);
        ScreenFormat fmt(code);
        auto src = fmt.Pattern(W, H, 21);
        auto dest = fmt.Blank(W, H);
        CFadeWater water;
        ASSERT_EQ(1, water.StartRipple(1200, 48, dest.get(), src.get(), 1));
        Link(water);
        EXPECT_EQ(1, TransitionFlag());
        DWORD t = 0;
        // The frames fall at 0, 15, 348 and 948 ms, which puts the wave at positions 0, -1, -34
        // and -94.
        for (DWORD step : {0u, 15u, 333u, 600u}) {
            t += step;
            FrameAfter(step);
            // The wave position is negative here: its index wraps into the table.
            EXPECT_EQ(0, Water().Mismatches(*dest, *src, 48, static_cast<int>(t * -0.1))) << "at " << t << " ms";
        }
        FrameAfter(1200 - t);
        EXPECT_TRUE(Running(water)) << "ends once the time is over, not at it";
        FrameAfter(1);
        EXPECT_FALSE(Running(water));
        EXPECT_EQ(0, Water().Mismatches(*dest, *src, 48, static_cast<int>(1201 * -0.1))) << "the last rippled frame stays";
        EXPECT_EQ(1, m_Waiter.IsResume());
        EXPECT_EQ(0, TransitionFlag());
        m_Waiter.SetResume(0);
        m_Receivers.Purge();  // the ended effect leaves the list before it goes
    }
}

TEST_F(WaterWhirlTest, RippleStrengthIsHeldToItsTable) {
    ScreenFormat fmt(8888);
    auto src = fmt.Pattern(W, H, 22);
    auto dest = fmt.Blank(W, H);
    // One value at the lower limit and one beyond each end: -40 must act as 0 and 300 as 255.
    for (int32_t strength : {0, -40, 300}) {
        SCOPED_TRACE(strength);
        CFadeWater water;
        ASSERT_EQ(1, water.StartRipple(500, strength, dest.get(), src.get(), 1));
        Link(water);
        FrameAfter(77);
        const int a = strength < 0 ? 0 : (strength > 255 ? 255 : strength);
        EXPECT_EQ(0, Water().Mismatches(*dest, *src, a, static_cast<int>(77 * -0.1)));
        if (a == 0) {
            EXPECT_EQ(0, ScreenFormat::Differing(*dest, *src)) << "strength 0 copies unshifted";
        }
        // The click ends the ripple at 77 of its 500 ms. Frame adds no time, so the end can come
        // from the click alone.
        Send(WM_LBUTTONUP);
        Frame();
        EXPECT_FALSE(Running(water));
        m_Waiter.SetResume(0);
        m_Receivers.Purge();  // the ended effect leaves the list before it goes
    }
}

TEST_F(WaterWhirlTest, FadeWaterCrossFadesUnderSwellingRings) {
    for (uint32_t code : kEffectFormats) {
        SCOPED_TRACE(code);
        ScreenFormat fmt(code);
        auto oldPic = fmt.Pattern(W, H, 23);
        auto newPic = fmt.Pattern(W, H, 24);
        auto dest = fmt.Pattern(W, H, 25);
        // Made with the same seed as dest, so it stands for the screen as it was before the effect
        // drew anything.
        auto before = fmt.Pattern(W, H, 25);
        auto blend = fmt.Blank(W, H);
        CFadeWater water;
        ASSERT_EQ(1, water.Start(1000, dest.get(), oldPic.get(), newPic.get(), 3, 1));
        Link(water);
        // With 3 ms a level, level 255 is reached after 765 ms, well before the 1000 ms that were
        // asked for.
        EXPECT_EQ(3u, water.GetMsPerLevel());
        EXPECT_EQ(1u, water.GetLevelsPerTick());
        Frame();  // k = 0 draws nothing
        EXPECT_EQ(0, ScreenFormat::Differing(*dest, *before, 5));
        DWORD t = 0;
        // The frames fall at 3, 303, 403 and 603 ms, that is at levels 1, 101, 134 and 201, so
        // both the swelling and the sinking half are covered.
        for (DWORD step : {3u, 300u, 100u, 200u}) {
            t += step;
            FrameAfter(step);
            const int level = static_cast<int>(t / 3) > 255 ? 255 : static_cast<int>(t / 3);
            RECT rc;
            blend->BlendBlt(&rc, oldPic.get(), 0, 0, W, H, newPic.get(), 0, 0, level);
            // The strength rises and falls with the fade: level 101 gives 202, level 134 gives 242
            // and level 201 gives 108. Levels 127 and 128 both give 254, so there is no jump at
            // the turn, and level 255 gives 0, which leaves the new picture unshifted.
            int strength = level < 128 ? 2 * level : 2 * (255 - level);
            EXPECT_EQ(0, Water().Mismatches(*dest, *blend, strength, static_cast<int>(t * -0.1)))
                << "at " << t << " ms, level " << level;
        }
        EXPECT_TRUE(Running(water));
        FrameAfter(765 - t);  // level 255: the new picture at strength 0
        EXPECT_FALSE(Running(water));
        EXPECT_EQ(0, ScreenFormat::Differing(*dest, *newPic));
        EXPECT_EQ(1, m_Waiter.IsResume());
        m_Waiter.SetResume(0);
        m_Receivers.Purge();  // the ended effect leaves the list before it goes
    }
}

TEST_F(WaterWhirlTest, AFadeWaterOfNoTimeEndsOnItsSecondUpdate) {
    auto oldPic = Flat(10, 10, 10), newPic = Flat(200, 100, 50), dest = Flat(0, 0, 0);
    CFadeWater water;
    ASSERT_EQ(1, water.Start(0, dest.get(), oldPic.get(), newPic.get(), 3, 1));
    Link(water);
    // With 256 levels a tick a single millisecond passes level 255, so the second update already
    // shows the new picture. The first comes at 0 ms, still at level 0, and must not end the
    // effect.
    EXPECT_EQ(256u, water.GetLevelsPerTick());
    Frame();
    EXPECT_TRUE(Running(water));
    FrameAfter(1);
    EXPECT_FALSE(Running(water));
    EXPECT_EQ(200, Red(dest.get(), 400, 300));
}

// The whirl: every block of the work picture taken from the old picture at
// its offset from the centre turned by r * t / 256 steps, then the new
// picture faded over it.
struct WhirlModel {
    // Sine and cosine scaled by 1024 and cut to whole numbers, so the model turns offsets in
    // integers alone. An angle step is 1/1024 of a turn.
    int sine[1024], cosine[1024];
    WhirlModel() {
        for (int i = 0; i < 1024; ++i) {
            sine[i] = static_cast<int>(std::sin(i * 2 * kPi / 1024) * 1024);
            cosine[i] = static_cast<int>(std::cos(i * 2 * kPi / 1024) * 1024);
        }
    }
    // Here t is the effect's scaled time, where 1024 stands for the whole duration, not
    // milliseconds. A block 256 pixels from the centre turns by t steps, and one 128 pixels out by
    // half as many, which makes the twist.
    void Draw(CDirectDrawSurface& out, CDirectDrawSurface& src, uint64_t t) const {
        for (int by = 0; by < H; by += 2)
            for (int bx = 0; bx < W; bx += 2) {
                const int x = bx - W / 2, y = by - H / 2;
                const int r = static_cast<int>(std::sqrt(static_cast<double>(x * x + y * y)));
                // The product needs 64 bits: a corner has r = 500, and 500 * 10000000 is already
                // more than 32 bits hold. The remainder is taken after the division by 256, as the
                // other order would give other angles.
                const int n = static_cast<int>((static_cast<uint64_t>(r) * t / 256) % 1024);
                // Each term is divided on its own, and both cuts go toward zero. Two terms of 1.5
                // give 1 + 1 = 2, where one division of their sum would give 3, so joining them
                // would change the picture.
                int sx = x * cosine[n] / 1024 + y * sine[n] / 1024 + W / 2;
                int sy = y * cosine[n] / 1024 - x * sine[n] / 1024 + H / 2;
                // One wrap is enough, because a turned offset is at most 500 long: sx lies between
                // -100 and 900, and -100 becomes 698. The result never passes W - 2, so the second
                // pixel of the block is still inside.
                if (sx < 1) sx += W - 2;
                else if (sx >= W - 2) sx -= W - 2;
                if (sy < 1) sy += H - 2;
                else if (sy >= H - 2) sy -= H - 2;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i)
                        ScreenFormat::Put(out, bx + i, by + j, ScreenFormat::Raw(src, sx + i, sy + j));
            }
    }
};

TEST_F(WaterWhirlTest, WhirlFramesTwistTheOldPictureUnderTheNew) {
    const WhirlModel model;
    for (uint32_t code : kEffectFormats) {
        SCOPED_TRACE(code);
        ScreenFormat fmt(code);
        auto oldPic = fmt.Pattern(W, H, 26);
        auto newPic = fmt.Pattern(W, H, 27);
        auto dest = fmt.Blank(W, H);
        auto work = fmt.Blank(W, H);
        auto expect = fmt.Blank(W, H);
        CFadeWhirl whirl;
        ASSERT_EQ(1, whirl.Start(1000, dest.get(), oldPic.get(), newPic.get(), 1));
        Link(whirl);
        DWORD t = 0;
        // The frames fall at 0, 40, 300 and 700 ms: scaled times 0, 40, 307 and 716, and alphas 0,
        // 10, 76 and 179.
        for (DWORD step : {0u, 40u, 260u, 400u}) {
            t += step;
            FrameAfter(step);
            const unsigned ts = t * 1024 / 1000;
            const unsigned alpha = ts / 4 > 255 ? 255 : ts / 4;
            model.Draw(*work, *oldPic, ts);
            if (ts == 0) {
                // t = 0 whirls nothing, but for the outer ring of blocks, which
                // the wrap rule (below 1, or from width - 2 on) takes from the
                // other side.
                int moved = 0;
                for (int y = 2; y < H - 2; ++y)
                    for (int x = 2; x < W - 2; ++x) moved += ScreenFormat::Raw(*work, x, y) != ScreenFormat::Raw(*oldPic, x, y);
                EXPECT_EQ(0, moved);
                EXPECT_EQ(ScreenFormat::Raw(*oldPic, 798, 10), ScreenFormat::Raw(*work, 0, 10));
                EXPECT_EQ(ScreenFormat::Raw(*oldPic, 0, 10), ScreenFormat::Raw(*work, 798, 10));
            }
            RECT rc;
            expect->BlendBlt(&rc, work.get(), 0, 0, W, H, newPic.get(), 0, 0, alpha);
            EXPECT_EQ(0, ScreenFormat::Differing(*dest, *expect)) << "at " << t << " ms";
        }
        EXPECT_TRUE(Running(whirl));
        // The t in the notes here is the scaled time, not the variable. 996 ms gives 996 * 1024 /
        // 1000 = 1019, and one more millisecond gives 1020, so a whirl of 1000 ms ends at 997.
        FrameAfter(996 - t);  // t = 1019: alpha 254
        EXPECT_TRUE(Running(whirl));
        FrameAfter(1);  // t = 1020: alpha 255, the new picture
        EXPECT_FALSE(Running(whirl));
        EXPECT_EQ(0, ScreenFormat::Differing(*dest, *newPic));
        EXPECT_EQ(1, m_Waiter.IsResume());
        EXPECT_EQ(0, TransitionFlag());
        m_Waiter.SetResume(0);
        m_Receivers.Purge();  // the ended effect leaves the list before it goes
    }
}

TEST_F(WaterWhirlTest, AWhirlFarPastItsEndStillFollowsTheModel) {
    // A time step this large takes the loop that multiplies in 64 bits.
    const WhirlModel model;
    ScreenFormat fmt(565);
    auto oldPic = fmt.Pattern(W, H, 28);
    auto out = fmt.Blank(W, H), expect = fmt.Blank(W, H);
    CFadeWhirl whirl;
    for (DWORD t : {10000000u, 123456789u}) {
        // Drawn directly, with no start, link or clock, because surfaces and time are all passed
        // in. No frame of a running whirl would reach times like these.
        whirl.DrawWhirl(out.get(), oldPic.get(), t);
        model.Draw(*expect, *oldPic, t);
        EXPECT_EQ(0, ScreenFormat::Differing(*out, *expect)) << t;
    }
}

TEST_F(WaterWhirlTest, SkippedWaterAndWhirlEndAtOnce) {
    // Flat pictures will do, as this test looks at when the effects end and not at what they draw.
    auto oldPic = Flat(10, 10, 10), newPic = Flat(200, 100, 50), dest = Flat(0, 0, 0);
    CFadeWhirl whirl;
    ASSERT_EQ(1, whirl.Start(1000, dest.get(), oldPic.get(), newPic.get(), 1));
    Link(whirl);
    FrameAfter(100);
    Send(WM_KEYUP, 13);
    FrameAfter(1);
    EXPECT_FALSE(Running(whirl));
    EXPECT_EQ(1, m_Waiter.IsResume());
    m_Waiter.SetResume(0);
    m_Receivers.Purge();  // the ended effect leaves the list before it goes
    CFadeWater water;
    ASSERT_EQ(1, water.Start(1000, dest.get(), oldPic.get(), newPic.get(), 3, 1));
    Link(water);
    FrameAfter(100);
    // The same click is tried with skipping off and then on, at about a tenth of the duration, so
    // the running time cannot be what ends the effect.
    water.SetSkippable(0);
    Send(WM_LBUTTONUP);
    FrameAfter(1);
    EXPECT_TRUE(Running(water)) << "not skippable";
    water.SetSkippable(1);
    // A new click is sent after skipping is allowed again, so the test does not settle whether the
    // refused one is remembered.
    Send(WM_LBUTTONUP);
    FrameAfter(1);
    EXPECT_FALSE(Running(water));
    EXPECT_EQ(1, m_Waiter.IsResume());
}

}  // namespace
