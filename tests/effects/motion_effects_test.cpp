// The scrolls, zooms, the rotation and the earthquake frame by frame against
// models of where each pixel must come from, in every pixel format.
#include <cmath>

#include "effect_fixture.h"
#include "effects/earthquake.h"
#include "effects/effect_host.h"
#include "effects/rotate.h"
#include "effects/scroll_normal.h"
#include "effects/zoom_normal.h"
#include "platform/clock.h"
#include "screen_format.h"
#include "support/keep_rand_state.h"

namespace {

constexpr int W = 800, H = 600;

// Runs the effects with the clock already well advanced and one shared waiter. The resume flag of
// that waiter outlives an effect, so a test that starts several in a row clears it with
// SetResume(0) before it links the next one.
class MotionTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        // The earthquake counts its first step from a last step time of 0. With 10000 on the clock
        // that step is due on the first frame; near zero it would be held until 45 ms had passed.
        QmAdvanceTime(10000);  // a clock well past zero, as a running game has it
    }
    // Called after a Start that returned 1. It makes the effect skippable, so that Send can end it
    // early, and pauses the waiter that the effect is to resume.
    template <class E>
    void Link(E& effect) {
        effect.GetPauseLink()->SetWaiter(&m_Waiter);
        effect.SetSkippable(1);
        m_Waiter.SetPause(1);
    }
    bool Running(CEffect& e) { return m_Tasks.Exists(&e); }
    PauseLink m_Waiter;
};

// Where the scroll's window stands after t ms, from the line's formulas.
void ScrollModel(int x0, int y0, int x1, int y1, DWORD dur, DWORD t, int* px, int* py) {
    // The length is cut to whole pixels and must not be 0, since it divides the duration below;
    // the duration must not be 0 either.
    const double dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const DWORD dist = static_cast<DWORD>(std::sqrt(dx * dx + dy * dy));
    // One of the two rates usually truncates to 0 and is raised to 1. 800 pixels in 3000 ms give 3
    // ms a pixel and 1 pixel a tick, so at 128 ms k is 42 and the window has moved 42 pixels.
    DWORD mpp = dur / dist, ppt = dist / dur;
    if (!mpp) mpp = 1;
    if (!ppt) ppt = 1;
    const DWORD k = t / mpp;
    // With dx as the first argument the angle is measured from the y axis, so the sine gives the
    // share in x and the cosine the share in y. Both lengths are absolute; the direction comes
    // back through the sign factors below.
    const double a = std::atan2(dx, dy);
    const DWORD d = ppt * k;
    // Past the whole length the end point is taken as given, because truncation can stop short of
    // it. From (0, 300) to (300, 0) the length is 424, and 424 × 0.7071 = 299.8 gives only 299.
    if (k == 0) {
        *px = x0;
        *py = y0;
    } else if (d <= dist) {
        *px = x0 + static_cast<int>(std::sin(a) * d * (x0 > x1 ? -1 : 1));
        *py = y0 + static_cast<int>(std::cos(a) * d * (y0 > y1 ? -1 : 1));
    } else {
        *px = x1;
        *py = y1;
    }
}

// Counts sampled pixels of the destination that differ from the picture's window with its upper
// left at (X, Y); 0 means a match. The window must lie inside the picture.
int WindowMismatches(CDirectDrawSurface& dest, CDirectDrawSurface& pic, int X, int Y) {
    int n = 0;
    for (int y = 0; y < H; y += 3)
        for (int x = 0; x < W; x += 3) n += ScreenFormat::Raw(dest, x, y) != ScreenFormat::Raw(pic, x + X, y + Y);
    return n;
}

// The model gives the expected window for a slanted line as well as a level one, and for motion to
// the left and upwards as well as to the right.
TEST_F(MotionTest, ScrollShowsTheWindowOfItsLineAtEachTick) {
    struct Line {
        int x0, y0, x1, y1;
        DWORD dur;
    } kLines[] = {{0, 0, 800, 0, 3000}, {400, 300, 0, 0, 500}, {0, 300, 300, 0, 1000}};
    for (uint32_t code : kEffectFormats) {
        SCOPED_TRACE(code);
        ScreenFormat fmt(code);
        auto pic = fmt.Pattern(1600, 900, 1);
        auto dest = fmt.Blank(W, H);
        auto game = fmt.Blank(W, H);
        for (const Line& l : kLines) {
            SCOPED_TRACE(l.dur);
            CScrollNormal scroll;
            // The scroll also leaves its end view on this surface, which is compared after the
            // end.
            scroll.SetGameScreen(game.get());
            ASSERT_EQ(1, scroll.Start(l.dur, l.x0, l.y0, l.x1, l.y1, dest.get(), pic.get(), 1));
            Link(scroll);
            EXPECT_EQ(1, TransitionFlag());
            DWORD t = 0;
            // The times add up to 0, 1, 8, 128 and 461 ms. The quickest line needs 500 ms, so each
            // scroll is still running after the loop, and a further whole duration carries it past
            // its end.
            for (DWORD step : {0u, 1u, 7u, 120u, 333u}) {
                t += step;
                FrameAfter(step);
                int X, Y;
                ScrollModel(l.x0, l.y0, l.x1, l.y1, l.dur, t, &X, &Y);
                EXPECT_EQ(0, WindowMismatches(*dest, *pic, X, Y)) << "at " << t << " ms";
            }
            EXPECT_TRUE(Running(scroll));
            FrameAfter(l.dur);
            EXPECT_FALSE(Running(scroll));
            EXPECT_EQ(0, WindowMismatches(*dest, *pic, l.x1, l.y1));
            EXPECT_EQ(0, WindowMismatches(*game, *pic, l.x1, l.y1)) << "the game screen keeps the end view";
            EXPECT_EQ(1, m_Waiter.IsResume());
            EXPECT_EQ(0, TransitionFlag());
            m_Waiter.SetResume(0);
            m_Receivers.Purge();  // the ended effect leaves the list before it goes
        }
    }
}

// 1000 ms over 300 pixels is 3 ms a pixel, with the pixels per tick raised from 0 to 1. 300 ms
// over the 600-800-1000 triangle turns that round: 3 pixels a tick, 1 ms a pixel. No frame runs,
// so the second end point may lie outside the picture.
TEST_F(MotionTest, ScrollRatesAndPointsThatCoincide) {
    auto pic = Flat(1, 2, 3, 1600, 600);
    auto dest = Flat(0, 0, 0);
    CScrollNormal scroll;
    ASSERT_EQ(1, scroll.Start(1000, 0, 0, 300, 0, dest.get(), pic.get(), 1));
    EXPECT_EQ(3u, scroll.GetLine().dwMsPerPixel);
    EXPECT_EQ(1u, scroll.GetLine().dwPixelsPerTick);
    m_Tasks.Unlink(&scroll);
    ASSERT_EQ(1, scroll.Start(300, 0, 0, 600, 800, dest.get(), pic.get(), 1));  // 1000 pixels
    EXPECT_EQ(1u, scroll.GetLine().dwMsPerPixel);
    EXPECT_EQ(3u, scroll.GetLine().dwPixelsPerTick);
    m_Tasks.Unlink(&scroll);
    // The two scrolls were unlinked and not run to their end, so the flag is put back by hand; the
    // check below then shows that a refused start does not raise it.
    SetTransitionRunningFlag(0);
    // The same point twice: nothing starts, nothing is listed, the flag stays.
    EXPECT_EQ(0, scroll.Start(1000, 5, 5, 5, 5, dest.get(), pic.get(), 1));
    EXPECT_FALSE(Running(scroll));
    EXPECT_EQ(0, TransitionFlag());
    CScrollNormal2 scroll2;
    EXPECT_EQ(0, scroll2.Start(1000, 5, 5, 5, 5, dest.get(), pic.get(), 1, 0, 0, nullptr));
    EXPECT_FALSE(Running(scroll2));
}

TEST_F(MotionTest, ASkippedScrollShowsItsEndViewAtOnce) {
    auto pic = ScreenFormat(0).Pattern(1600, 600, 14);
    auto dest = Flat(0, 0, 0);
    CScrollNormal scroll;
    // At 3 ms a pixel the window would stand at x = 37 after the 111 ms of this test, so a view at
    // x = 800 can only come from the skip.
    ASSERT_EQ(1, scroll.Start(3000, 0, 0, 800, 0, dest.get(), pic.get(), 1));
    Link(scroll);
    FrameAfter(100);
    Send(WM_KEYUP, 'A');  // not a skip key
    FrameAfter(10);
    EXPECT_TRUE(Running(scroll));
    Send(WM_LBUTTONUP);
    FrameAfter(1);
    EXPECT_FALSE(Running(scroll));
    EXPECT_EQ(0, WindowMismatches(*dest, *pic, 800, 0));
    EXPECT_EQ(1, m_Waiter.IsResume());
}

// Overlay drawn opaque over the moving window, through the work surface.
TEST_F(MotionTest, TheSecondScrollLaysItsOverlayOnEveryFrame) {
    for (uint32_t code : kEffectFormats) {
        SCOPED_TRACE(code);
        ScreenFormat fmt(code);
        auto pic = fmt.Pattern(1600, 600, 2);
        auto overlay = fmt.Pattern(100, 80, 3);
        // A mask of 255 throughout makes the overlay opaque, so the expected pixels inside its
        // rectangle are its own raw values with nothing to blend.
        overlay->GetAlphaMask()->Fill(255);
        auto dest = fmt.Blank(W, H);
        CScrollNormal2 scroll;
        ASSERT_EQ(1, scroll.Start(2000, 800, 0, 0, 0, dest.get(), pic.get(), 1, 420, 40, overlay.get()));
        Link(scroll);
        DWORD t = 0;
        // The times are 0, 50, 751 and 2000 ms. 2000 / 800 is cut to 2 ms a pixel, so at 751 ms
        // the window is at 800 - 375 = 425, and at 2000 ms the scroll is past its 800 pixels and
        // ends. That last frame must carry the overlay too.
        for (DWORD step : {0u, 50u, 701u, 1249u}) {
            t += step;
            FrameAfter(step);
            int X, Y;
            ScrollModel(800, 0, 0, 0, 2000, t, &X, &Y);
            int bad = 0;
            for (int y = 0; y < H; y += 2)
                for (int x = 0; x < W; x += 2) {
                    // The overlay is 100x80 and keeps its place on the screen while the window
                    // moves behind it.
                    const bool in = x >= 420 && x < 520 && y >= 40 && y < 120;
                    const uint32_t want = in ? ScreenFormat::Raw(*overlay, x - 420, y - 40)
                                             : ScreenFormat::Raw(*pic, x + X, y + Y);
                    bad += ScreenFormat::Raw(*dest, x, y) != want;
                }
            EXPECT_EQ(0, bad) << "at " << t << " ms, format " << code;
        }
        EXPECT_FALSE(Running(scroll));
        EXPECT_EQ(1, m_Waiter.IsResume());
        m_Waiter.SetResume(0);
        m_Receivers.Purge();  // the ended effect leaves the list before it goes
    }
}

// The zooms: the model replays the same scales through the rotate blitter
// onto a copy of the screen as it was.
float ZoomModelScale(float from, float to, DWORD dur, DWORD t) {
    // The scales must differ, as the range divides the duration. From 1024 to 1280 in 800 ms a
    // unit takes 3 ms, so 93 ms give 31 units and a scale of 1055. The result is held at the final
    // scale in either direction.
    const double range = std::fabs(static_cast<double>(to) - from);
    DWORD mpu = static_cast<DWORD>(dur / range), upt = static_cast<DWORD>(range / dur);
    if (!mpu) mpu = 1;
    if (!upt) upt = 1;
    const double v = static_cast<double>(upt) * (t / mpu);
    if (to > from) return from + v >= to ? to : static_cast<float>(from + v);
    return from - v <= to ? to : static_cast<float>(from - v);
}

TEST_F(MotionTest, ZoomFramesFollowTheScaleFromTheStartScreen) {
    struct Case {
        float from, to;
        DWORD dur;
    } kCases[] = {{1024, 1280, 800}, {1280, 1024, 600}, {512, 1024, 1000}};
    for (uint32_t code : kEffectFormats) {
        SCOPED_TRACE(code);
        ScreenFormat fmt(code);
        auto pic = fmt.Pattern(W, H, 4);
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.from);
            auto dest = fmt.Pattern(W, H, 5);  // the picture on screen when the zoom starts
            // The same seed gives the same pattern, so the model begins with the screen the zoom
            // finds. Pixels that a blit leaves alone can then still be compared.
            auto model = fmt.Pattern(W, H, 5);
            CZoomNormal zoom;
            ASSERT_EQ(1, zoom.Start(c.dur, c.from, c.to, dest.get(), pic.get(), 1));
            Link(zoom);
            Frame();  // k = 0: nothing drawn
            EXPECT_EQ(0, ScreenFormat::Differing(*dest, *model, 7));
            DWORD t = 0;
            // The times are 3, 93, 304 and 2304 ms. The last is beyond the end of each case, so
            // the model returns the final scale there and the zoom must have drawn it before it
            // left the task list.
            for (DWORD step : {3u, 90u, 211u, 2000u}) {
                t += step;
                FrameAfter(step);
                const float s = ZoomModelScale(c.from, c.to, c.dur, t);
                model->RotateBlt(0, 0, W / 2, H / 2, pic.get(), 0, s);
                EXPECT_EQ(0, ScreenFormat::Differing(*dest, *model)) << "at " << t << " ms, scale " << s;
            }
            EXPECT_FALSE(Running(zoom));
            EXPECT_EQ(1, m_Waiter.IsResume());
            m_Waiter.SetResume(0);
            m_Receivers.Purge();  // the ended effect leaves the list before it goes
        }
    }
}

TEST_F(MotionTest, ASkippedZoomShowsTheFinalScaleAtOnce) {
    ScreenFormat fmt(565);
    auto pic = fmt.Pattern(W, H, 6);
    auto dest = fmt.Blank(W, H);
    auto model = fmt.Blank(W, H);
    CZoomNormal zoom;
    ASSERT_EQ(1, zoom.Start(800, 1024, 1280, dest.get(), pic.get(), 1));
    Link(zoom);
    FrameAfter(30);
    // The comparison comes before another frame runs, so the picture can only have been drawn by
    // the message handler; the frame after it merely ends the zoom.
    Send(WM_RBUTTONUP);  // draws the final scale there and then
    model->RotateBlt(0, 0, W / 2, H / 2, pic.get(), 0, 1280.0f);
    EXPECT_EQ(0, ScreenFormat::Differing(*dest, *model, 3));
    FrameAfter(1);
    EXPECT_FALSE(Running(zoom));
    EXPECT_EQ(1, m_Waiter.IsResume());
}

// Equal scales leave no range to spread the duration over, so both kinds refuse with 0 before they
// are listed or raise the flag.
TEST_F(MotionTest, EqualScalesStartNothing) {
    auto pic = Flat(1, 2, 3), dest = Flat(0, 0, 0);
    CZoomNormal zoom;
    CZoomRotation zrot;
    EXPECT_EQ(0, zoom.Start(800, 1024, 1024, dest.get(), pic.get(), 1));
    EXPECT_EQ(0, zrot.Start(800, 700, 700, dest.get(), pic.get(), 1));
    EXPECT_FALSE(Running(zoom));
    EXPECT_FALSE(Running(zrot));
    EXPECT_EQ(0, TransitionFlag());
}

TEST_F(MotionTest, ZoomRotationTurnsWithTheScaleAndEndsUnturned) {
    for (uint32_t code : kEffectFormats) {
        SCOPED_TRACE(code);
        ScreenFormat fmt(code);
        auto pic = fmt.Pattern(W, H, 7);
        for (float to : {1024.0f, 1300.0f}) {
            auto dest = fmt.Pattern(W, H, 8);
            auto model = fmt.Pattern(W, H, 8);
            CZoomRotation zrot;
            ASSERT_EQ(1, zrot.Start(1000, 512, to, dest.get(), pic.get(), 1));
            Link(zrot);
            Frame();  // k = 0: the picture itself
            EXPECT_EQ(0, ScreenFormat::Differing(*dest, *pic, 5));
            DWORD t = 0;
            // The times are 1, 151 and 450 ms at one unit a ms, for both final scales. The scales
            // are therefore 513, 663 and 962, and the angle is the same number, as it is still
            // below 1024.
            for (DWORD step : {1u, 150u, 299u}) {
                t += step;
                FrameAfter(step);
                const float s = ZoomModelScale(512, to, 1000, t);
                model->RotateBlt(0, 0, W / 2, H / 2, pic.get(), static_cast<int>(s) & 1023, s);
                EXPECT_EQ(0, ScreenFormat::Differing(*dest, *model)) << "at " << t << " ms";
            }
            FrameAfter(5000);
            EXPECT_FALSE(Running(zrot));
            // The end is a case of its own: a scale of 1300 would by the running rule give angle
            // 1300 - 1024 = 276, but the last picture must stand upright.
            model->RotateBlt(0, 0, W / 2, H / 2, pic.get(), 0, to);
            EXPECT_EQ(0, ScreenFormat::Differing(*dest, *model)) << "the final scale, angle 0";
            m_Waiter.SetResume(0);
            m_Receivers.Purge();  // the ended effect leaves the list before it goes
        }
    }
}

TEST_F(MotionTest, RotateTurnsOnceAndEndsOnThePicture) {
    for (uint32_t code : kEffectFormats) {
        SCOPED_TRACE(code);
        ScreenFormat fmt(code);
        auto pic = fmt.Pattern(W, H, 9);
        for (DWORD cw : {0u, 1u}) {
            auto dest = fmt.Pattern(W, H, 10);
            auto model = fmt.Pattern(W, H, 10);
            CRotate rot;
            ASSERT_EQ(1, rot.Start(1000, cw, dest.get(), pic.get(), 1));
            Link(rot);
            // With both rates at 1 the elapsed ms are also the step, which lets the model below
            // use t as the angle.
            EXPECT_EQ(1u, rot.GetMsPerStep());
            EXPECT_EQ(1u, rot.GetStepsPerTick());
            Frame();
            EXPECT_EQ(0, ScreenFormat::Differing(*dest, *pic, 5));
            DWORD t = 0;
            for (DWORD step : {1u, 255u, 300u}) {
                t += step;
                FrameAfter(step);
                // Clockwise counts down from a whole turn: at 556 ms the angle is 1024 - 556 =
                // 468. The other way it is t itself.
                const int angle = cw ? (1024 - static_cast<int>(t)) & 1023 : static_cast<int>(t);
                model->RotateBlt(0, 0, W / 2, H / 2, pic.get(), angle, 1024.0f);
                EXPECT_EQ(0, ScreenFormat::Differing(*dest, *model)) << "at " << t << " ms";
            }
            // Brings the clock to 1022 ms, the last one at which the rotation still runs. Step
            // 1023 ends it, so a duration of 1000 really lasts 1023 ms.
            FrameAfter(1023 - t - 1);
            EXPECT_TRUE(Running(rot));
            FrameAfter(1);
            EXPECT_FALSE(Running(rot));
            EXPECT_EQ(0, ScreenFormat::Differing(*dest, *pic));
            EXPECT_EQ(1, m_Waiter.IsResume());
            m_Waiter.SetResume(0);
            m_Receivers.Purge();  // the ended effect leaves the list before it goes
        }
    }
}

// A turn has 1024 steps, and results are kept within 0 to 1023: 1024 wraps to 0, 1300 to 276 and
// -1 to 1023.
TEST_F(MotionTest, AnglesStayInsideTheTurn) {
    EXPECT_EQ(0, CRotate::AngleAt(0, 1));  // clockwise step 0 is 1024, one whole turn
    EXPECT_EQ(1023, CRotate::AngleAt(1, 1));
    EXPECT_EQ(1, CRotate::AngleAt(1023, 1));
    EXPECT_EQ(300, CRotate::AngleAt(300, 0));
    EXPECT_EQ(0, CZoomRotation::AngleOf(1024.0f));
    EXPECT_EQ(276, CZoomRotation::AngleOf(1300.0f));
    EXPECT_EQ(1023, CZoomRotation::AngleOf(-1.0f));
}

TEST_F(MotionTest, ASkippedRotationShowsThePictureUnturned) {
    auto pic = ScreenFormat(0).Pattern(W, H, 11);
    auto dest = Flat(0, 0, 0);
    CRotate rot;
    ASSERT_EQ(1, rot.Start(1000, 1, dest.get(), pic.get(), 1));
    Link(rot);
    // Elapsed time counts from Start and not from the first frame, so this first frame already
    // shows a turned picture.
    FrameAfter(200);
    EXPECT_NE(0, ScreenFormat::Differing(*dest, *pic, 5));
    Send(WM_KEYUP, 13);
    FrameAfter(1);
    EXPECT_FALSE(Running(rot));
    EXPECT_EQ(0, ScreenFormat::Differing(*dest, *pic));
}

// The earthquake: the source moved by (dx, dy), the uncovered strips black.
int QuakeMismatches(CDirectDrawSurface& dest, CDirectDrawSurface& src, uint32_t black, int dx, int dy) {
    // A positive dx moves the picture to the right, so the pixel at x comes from x - dx. With dx =
    // 20 the columns 0 to 19 have no source and must be black; with dx = -20 it is the columns 780
    // to 799.
    int n = 0;
    for (int y = 0; y < H; y += 2)
        for (int x = 0; x < W; x += 2) {
            const int sx = x - dx, sy = y - dy;
            const bool uncovered = sx < 0 || sx >= W || sy < 0 || sy >= H;
            n += ScreenFormat::Raw(dest, x, y) != (uncovered ? black : ScreenFormat::Raw(src, sx, sy));
        }
    return n;
}

TEST_F(MotionTest, EarthquakeShakesWithShrinkingAmplitude) {
    // Each amplitude serves an even and an odd step, which pull opposite ways. From step 16 on it
    // is 0.
    const int kAmp[17] = {20, 20, 15, 15, 10, 10, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0};
    for (int s = 0; s < 17; ++s) EXPECT_EQ(kAmp[s], CEarthquake::Amplitude(s));
    EXPECT_EQ(0, CEarthquake::Amplitude(100));
    for (uint32_t code : kEffectFormats) {
        SCOPED_TRACE(code);
        ScreenFormat fmt(code);
        auto src = fmt.Pattern(W, H, 12);
        auto dest = fmt.Blank(W, H);
        // Black is drawn through the format under test and read back, so the model compares raw
        // values without knowing how each format stores it.
        auto black = fmt.Blank(1, 1);
        black->FillRect(0, 0, 1, 1, 0, 0, 0);
        const uint32_t kBlack = ScreenFormat::Raw(*black, 0, 0);
        for (DWORD mode : {0u, 1u}) {
            CEarthquake quake;
            ASSERT_EQ(1, quake.Start(mode, 1, dest.get(), src.get(), 1));
            Link(quake);
            // Step 0 lasts one frame (the last step time starts at 0); every
            // later step 45 ms.
            Frame();
            for (int step = 0; step <= 16; ++step) {
                const int a = kAmp[step];
                // Even steps move by +a and odd ones by -a: step 2 is +15, step 3 is -15. Mode 0
                // puts the shift in x, mode 1 in y.
                const int d = (step & 1) ? -a : a;
                EXPECT_EQ(0, QuakeMismatches(*dest, *src, kBlack, mode == 0 ? d : 0, mode == 1 ? d : 0))
                    << "mode " << mode << " step " << step;
                if (step < 16) {
                    // GetStep already names the next step once one has been drawn. A frame 44 ms
                    // later must leave it unchanged; the ms after that makes the next step due,
                    // which the following pass of the loop compares.
                    FrameAfter(44);
                    EXPECT_EQ(step + 1, quake.GetStep()) << "redrawn, not yet due";
                    FrameAfter(1);
                }
            }
            // Step 16, when due, ends the one cycle.
            EXPECT_FALSE(Running(quake)) << "one cycle";
            EXPECT_EQ(0, ScreenFormat::Differing(*dest, *src)) << "step 16 is unshaken";
            m_Waiter.SetResume(0);
            m_Receivers.Purge();  // the ended effect leaves the list before it goes
        }
    }
}

TEST_F(MotionTest, EarthquakeBothWaysDrawsItsSideEachFrame) {
    KeepRandState keep;
    auto src = ScreenFormat(0).Pattern(W, H, 13);
    auto dest = Flat(0, 0, 0);
    BYTE rgb[3];
    Pixel(dest.get(), 0, 0, rgb);
    const uint32_t kBlack = 0;
    CEarthquake quake;
    ASSERT_EQ(1, quake.Start(2, 1, dest.get(), src.get(), 1));
    Link(quake);
    for (int frame = 0; frame < 6; ++frame) {
        // Read before the frame, because drawing a due step moves the count on.
        const int step = quake.GetStep();
        // Looks ahead at the random number that picks the horizontal side, then puts the state
        // back so that the quake draws the same number. Taking the state anew on each pass keeps
        // the model in step however many numbers a frame uses.
        const uint32_t state = CrtRandGetState();
        const int sign = (CrtRand() & 1) ? -1 : 1;
        CrtRandSetState(state);
        // The first step is due at once; after that 45 ms make each frame a new step.
        FrameAfter(frame == 0 ? 0 : 45);
        const int a = CEarthquake::Amplitude(step);
        // The vertical side follows the step alone, while the horizontal one is also turned by the
        // random sign. At step 1 with sign -1 the shift is +20 in x and -20 in y.
        const int dx = (step & 1) ? -sign * a : sign * a, dy = (step & 1) ? -a : a;
        EXPECT_EQ(0, QuakeMismatches(*dest, *src, kBlack, dx, dy)) << "step " << step;
    }
}

TEST_F(MotionTest, EarthquakeCyclesAndItsSkip) {
    auto src = Flat(9, 9, 9), dest = Flat(0, 0, 0);
    // Counts of 0 and below are taken as one cycle.
    for (int32_t cycles : {0, -3, 1, 3}) {
        SCOPED_TRACE(cycles);
        CEarthquake quake;
        ASSERT_EQ(1, quake.Start(0, cycles, dest.get(), src.get(), 1));
        Link(quake);
        Frame();
        int frames = 1;
        // Frame() has already drawn step 0, so one cycle takes 16 more passes, and three cycles
        // come to 51 frames in all. The limit of 1000 stops the loop if a quake never ends.
        while (Running(quake) && frames < 1000) {
            FrameAfter(45);
            ++frames;
        }
        // A cycle is 17 steps; step 16 ends it on its first due frame.
        EXPECT_EQ((cycles > 0 ? cycles : 1) * 17, frames);
        EXPECT_EQ(1, m_Waiter.IsResume());
        m_Waiter.SetResume(0);
        m_Receivers.Purge();  // the ended effect leaves the list before it goes
    }
    CEarthquake quake;
    // Five cycles would need 85 frames, so an end 1 ms after the click is due to the skip.
    ASSERT_EQ(1, quake.Start(0, 5, dest.get(), src.get(), 1));
    Link(quake);
    Frame();
    Send(WM_LBUTTONUP);
    FrameAfter(1);
    EXPECT_FALSE(Running(quake));
    EXPECT_EQ(0, TransitionFlag());
    EXPECT_EQ(1, m_Waiter.IsResume());
}

}  // namespace
