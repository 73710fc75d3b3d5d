// The whole-picture effects frame by frame against a model, in every pixel
// format: the two blurs with their feedback through software images, the
// dissolve through grey noise and the rows shifted by the raster wave.
#include <cmath>
#include <cstring>

#include "effects/blur_normal.h"
#include "effects/blur_rotation.h"
#include "effects/fade_noise.h"
#include "effects/fade_raster.h"
#include "graphics/dib.h"
#include "transition_fixture.h"

namespace {

// Each test rebuilds the expected frame with the same blits the effect relies on and compares it
// with the destination in the pixel format under test. The clock moves by chosen steps, so the
// level, angle or shift of a frame follows from the elapsed milliseconds. The effect must be
// linked and given one frame at time zero before the steps begin.
class WholePictureTest : public TransitionFixture {
protected:
    // What the screen shows of a software image.
    std::unique_ptr<CDirectDrawSurface> Shown(CDIB* pImage) {
        // The software images have 24 bits, so they are converted to the tested format before
        // comparing; the caller owns the returned surface.
        auto p = Picture();
        EXPECT_EQ(0, p->CopyFromDIB(pImage));
        return p;
    }
    static void MakeImage(CDIB* pImage, CDirectDrawSurface* pFrom) {
        // g_bMMX is a global that the blits share. It is saved and put back so that building a
        // model image leaves it as it was for the effect.
        const uint32_t uMmx = g_bMMX;
        ASSERT_EQ(0, pImage->Create(W, H, 1, 24));
        ASSERT_EQ(0, pImage->CopyFromSurface(pFrom));
        g_bMMX = uMmx;
    }
};

// ---- BLUR-ROTATION --------------------------------------------------------

TEST_P(WholePictureTest, BlurRotationFramesTurnZoomAndKeepATrail) {
    struct Case {
        const char* pszName;
        float fFrom, fTo;
        DWORD dwAlpha, dwRotate;
    } kCases[] = {
        {"turning, alpha 64", 1000.0f, 1400.0f, 64, 1},  // the angle passes 1023 and starts again at 0
        {"zoom only, alpha 300 held to 255", 1024.0f, 1424.0f, 300, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CBlurRotation blur;
        // 400 units over 400 ms: one a ms.
        ASSERT_EQ(1, blur.Start(400, c.fFrom, c.fTo, m_pDest.get(), m_pOld.get(), c.dwAlpha, c.dwRotate, 1));
        EXPECT_EQ(1u, blur.GetMsPerUnit());
        EXPECT_EQ(1u, blur.GetUnitsPerTick());
        Link(&blur);
        // The first frame, at time zero, shows the old picture unchanged and fixes the moment from
        // which the later ticks count.
        Frame();
        EXPECT_TRUE(Same(m_pDest.get(), m_pOld.get()));
        // The model's two accumulated images, taken in turn.
        CDIB a, b, turned, picture;
        MakeImage(&a, m_pOld.get());
        MakeImage(&b, m_pOld.get());
        {
            // The effect's turning image starts blank: a zoom below 1 leaves its edges black.
            const uint32_t uMmx = g_bMMX;
            ASSERT_EQ(0, turned.Create(W, H, 1, 24));
            g_bMMX = uMmx;
        }
        // The turn starts from this untouched picture each time, so errors of rotation do not add
        // up; the trail comes from the blend alone.
        MakeImage(&picture, m_pOld.get());
        CDIB* pPrev = &a;
        CDIB* pNext = &b;
        const DWORD dwAlpha = c.dwAlpha > 255 ? 255 : c.dwAlpha;
        DWORD dwAt = 0;
        // From 1000, tick 23 gives angle 1023 and tick 24 gives angle 0, the two sides of the
        // wrap. Tick 399 is the last one before the end.
        for (DWORD k : {5u, 23u, 24u, 60u, 399u}) {
            FrameAfter(k - dwAt);
            dwAt = k;
            const float fScale = c.fFrom + static_cast<float>(k);
            // The angle is the whole part of the scale within a circle of 1024 steps, so turning
            // and zooming advance together: scale 1060 gives angle 36.
            const int nAngle = c.dwRotate ? static_cast<int>(fScale) % 1024 : 0;
            // This has to come before the real model step, while pPrev and turned still hold the
            // state of the previous frame.
            if (k == 60) {
                // The same frame turned one step further must not match.
                CDIB wrongTurn, wrongNext;
                MakeImage(&wrongTurn, m_pOld.get());
                MakeImage(&wrongNext, m_pOld.get());
                // Starting from a copy of turned keeps the parts that the rotation does not cover
                // the same, so a mismatch can come from the changed step alone.
                wrongTurn.Blt(0, 0, W, H, &turned, 0, 0, 0);
                // One step is one unit of angle when the case turns, and one unit of scale when it
                // only zooms.
                wrongTurn.RotateBlt(0, 0, 400, 300, &picture, (nAngle + 1) & 1023, fScale + (c.dwRotate ? 0 : 1));
                RECT rc;
                wrongNext.BlendBlt(&rc, pPrev, 0, 0, W, H, &wrongTurn, 0, 0, dwAlpha);
                EXPECT_FALSE(Same(m_pDest.get(), Shown(&wrongNext).get()));
            }
            // turned is not cleared between frames: whatever this blit does not cover stays from
            // the frame before, and the model has to carry it along.
            turned.RotateBlt(0, 0, 400, 300, &picture, nAngle, fScale);
            RECT rc;
            pNext->BlendBlt(&rc, pPrev, 0, 0, W, H, &turned, 0, 0, dwAlpha);
            EXPECT_TRUE(Same(m_pDest.get(), Shown(pNext).get())) << "tick " << k;
            // The image just made becomes the input of the next frame. This feedback is the trail,
            // so a skipped or repeated model step would spoil the later comparisons.
            std::swap(pPrev, pNext);
        }
        // A copy is needed because the destination itself is what the closing tick might change.
        auto last = Picture();
        last->Blt(0, 0, W, H, m_pDest.get(), 0, 0, 0);
        EXPECT_TRUE(Listed(&blur));
        FrameAfter(1);  // the scale reaches "to"
        EXPECT_FALSE(Listed(&blur));
        EXPECT_TRUE(Same(m_pDest.get(), last.get())) << "the last frame stays";
        EXPECT_EQ(1, m_Waiter.IsResume());
        // The waiter is shared by the cases, so its resume mark is cleared or the next case would
        // pass on the old one.
        m_Waiter.SetResume(0);
    }
    CBlurRotation blur;
    // With equal scales there is no distance to spread the 400 ms over, and the start is refused.
    EXPECT_EQ(0, blur.Start(400, 1024.0f, 1024.0f, m_pDest.get(), m_pOld.get(), 64, 1, 1)) << "equal scales";
    EXPECT_FALSE(Listed(&blur));
}

// ---- BLUR-NORMAL ----------------------------------------------------------

TEST_P(WholePictureTest, BlurNormalFramesSmearAlongTheAxis) {
    struct Case {
        const char* pszName;
        DWORD dwVertical, dwAlpha;
        // The shift in pixels at which the blur ends. At one pixel a ms that is 80 or 60 ms, well
        // before the 1000 ms duration.
        int nLimit;
    } kCases[] = {{"horizontal", 0, 100, 80}, {"vertical, alpha 999 held to 255", 1, 999, 60}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CBlurNormal blur;
        // 100 tens of ms: 1000 ms, one pixel a ms.
        ASSERT_EQ(1, blur.Start(100, m_pDest.get(), m_pOld.get(), c.dwVertical, c.dwAlpha, 1));
        EXPECT_EQ(1000u, blur.GetDuration());
        EXPECT_EQ(1u, blur.GetMsPerPixel());
        EXPECT_EQ(1u, blur.GetPixelsPerTick());
        Link(&blur);
        Frame();
        EXPECT_TRUE(Same(m_pDest.get(), m_pOld.get()));
        CDIB img[3];
        // The three images all begin as the old picture, so the first frames blend it with itself,
        // shifted.
        for (CDIB& i : img) MakeImage(&i, m_pOld.get());
        const DWORD dwAlpha = c.dwAlpha > 255 ? 255 : c.dwAlpha;
        int nPhase = 0;
        DWORD dwAt = 0;
        // The shift follows the clock while the turn of the images follows the frames drawn: going
        // from 4 to 20 moves the shift by 16 but the order by one place.
        for (DWORD d : {3u, 4u, 20u, 21u, 22u, static_cast<DWORD>(c.nLimit - 1)}) {
            FrameAfter(d - dwAt);
            dwAt = d;
            // P, Q, R take turns: (1, 2, 3), (3, 1, 2), (2, 3, 1).
            static const int kOrder[3][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};
            CDIB& P = img[kOrder[nPhase][0]];
            CDIB& Q = img[kOrder[nPhase][1]];
            CDIB& R = img[kOrder[nPhase][2]];
            const int dx = c.dwVertical ? 0 : static_cast<int>(d), dy = c.dwVertical ? static_cast<int>(d) : 0;
            RECT rc;
            // Q is made from P and from R moved back by d; then R is overwritten from Q and from P
            // moved forward by d. The order cannot be swapped, since the first blend needs the old
            // R. The strip of R that the second blend leaves out keeps its earlier content.
            Q.BlendBlt(&rc, &P, 0, 0, W - dx, H - dy, &R, dx, dy, dwAlpha);
            R.BlendBlt(&rc, &Q, dx, dy, W - dx, H - dy, &P, 0, 0, dwAlpha);
            EXPECT_TRUE(Same(m_pDest.get(), Shown(&R).get())) << "d " << d;
            if (d == 20) {
                EXPECT_FALSE(Same(m_pDest.get(), Shown(&Q).get())) << "the frame is R, not Q";
            }
            // In the next order the R of this frame takes the place of P, as in (1, 2, 3) then (3,
            // 1, 2), so each result feeds the following frame.
            nPhase = (nPhase + 1) % 3;
        }
        EXPECT_TRUE(Listed(&blur));
        FrameAfter(1);
        EXPECT_FALSE(Listed(&blur)) << "ends at the limit";
        m_Waiter.SetResume(0);
    }
}

// ---- FADE-NOISE -----------------------------------------------------------

TEST_P(WholePictureTest, FadeNoiseFramesDissolveThroughFreshGreyNoise) {
    // Left, top, width and height: the effect covers columns 100 to 599 and rows 50 to 449.
    const int32_t kRect[4] = {100, 50, 500, 400};
    for (const int32_t* pRect : {static_cast<const int32_t*>(nullptr), kRect}) {
        SCOPED_TRACE(pRect ? "rectangle" : "whole screen");
        const int32_t* r = pRect ? pRect : nullptr;
        const int rx = r ? r[0] : 0, ry = r ? r[1] : 0, rw = r ? r[2] : W, rh = r ? r[3] : H;
        CFadeNoise noise;
        // 1000 ms: two halves of 500 ms, one level a ms.
        ASSERT_EQ(1, noise.Start(1000, m_pDest.get(), m_pOld.get(), m_pNew.get(), 1, pRect));
        EXPECT_EQ(1u, noise.GetMsPerLevel());
        EXPECT_EQ(1u, noise.GetLevelsPerTick());
        Link(&noise);
        Frame();
        EXPECT_TRUE(Same(m_pDest.get(), m_pOld.get()));
        // Holds a copy of the last noise, because GetNoise() gives the effect's own surface, which
        // is filled anew for the next frame.
        auto previousNoise = Picture();
        DWORD dwAt = 0;
        // The first half reaches level 255 at 255 ms; the second starts there.
        for (DWORD dwTick : {40u, 200u, 254u, 255u, 255u + 60u, 255u + 254u}) {
            FrameAfter(dwTick - dwAt);
            dwAt = dwTick;
            // Tick 255 belongs to both halves: its frame is still the first half's blend at level
            // 255, but the phase has already moved on once it is drawn. Hence "> 255" here and ">=
            // 255" for the phase.
            const bool bSecond = dwTick > 255;
            // The second half counts from zero again, so tick 315 is level 60.
            const DWORD dwLevel = bSecond ? dwTick - 255 : dwTick;
            EXPECT_EQ(dwTick >= 255 ? 1 : 0, noise.GetPhase());
            // Outside the rectangle the frame keeps what it had (the old picture).
            auto expected = Picture();
            expected->Blt(0, 0, W, H, m_pOld.get(), 0, 0, 0);
            RECT rc;
            if (!bSecond)
                expected->BlendBlt(&rc, m_pOld.get(), rx, ry, rw, rh, noise.GetNoise(), rx, ry, dwLevel);
            else
                expected->BlendBlt(&rc, noise.GetNoise(), rx, ry, rw, rh, m_pNew.get(), rx, ry, dwLevel);
            EXPECT_TRUE(Same(m_pDest.get(), expected.get())) << dwTick;
            // Fresh noise each frame.
            EXPECT_FALSE(Same(noise.GetNoise(), previousNoise.get()));
            previousNoise->Blt(0, 0, W, H, noise.GetNoise(), 0, 0, 0);
        }
        // Grey: the channels of a noise pixel agree.
        {
            const uint8_t* p = noise.GetNoise()->Lock() + 123 * noise.GetNoise()->GetPitch() + 77 * Bpp();
            uint32_t v = 0;
            // Only the bytes of one pixel are copied and the rest of v stays zero. In 565 green
            // has six bits, so red and blue alone are compared. In 555 the factor 0x421 repeats a
            // five-bit value in the three channels, as 3 gives 0xC63, and the mask drops the
            // unused top bit.
            std::memcpy(&v, p, Bpp());
            noise.GetNoise()->Unlock();
            if (m_uFormat == 565)
                EXPECT_EQ((v >> 11) & 31, v & 31);
            else if (m_uFormat == 555)
                EXPECT_EQ(((v >> 10) & 31) * 0x421u, v & 0x7FFF);
            else
                EXPECT_TRUE((v & 0xFF) == ((v >> 8) & 0xFF) && (v & 0xFF) == ((v >> 16) & 0xFF)) << v;
        }
        EXPECT_TRUE(Listed(&noise));
        FrameAfter(1);  // level 255 of the second half
        EXPECT_FALSE(Listed(&noise));
        auto end = Picture();
        // The old picture goes down first and the new one over the rectangle, which for the whole
        // screen covers it entirely.
        end->Blt(0, 0, W, H, m_pOld.get(), 0, 0, 0);
        end->Blt(rx, ry, rw, rh, m_pNew.get(), rx, ry, 0);
        EXPECT_TRUE(Same(m_pDest.get(), end.get())) << "the new picture inside the rectangle, the old one outside";
        m_Waiter.SetResume(0);
    }
}

// ---- FADE-RASTER ----------------------------------------------------------

TEST(FadeRasterTable, TheWaveShiftsBothWaysByItsHeight) {
    // One wave spans 256 rows, so row 64 is the crest, 128 the middle and 192 the trough. At row
    // 32 the sine is about 0.707, which makes 70.7 of height 100 and is cut to 70; row 160 gives
    // -70 and not -71.
    CFadeRaster raster;
    EXPECT_EQ(0, raster.Offset(255, 0));
    EXPECT_EQ(255, raster.Offset(255, 64)) << "the crest is the whole height";
    EXPECT_EQ(-255, raster.Offset(255, 192)) << "the lower half shifts to the left";
    EXPECT_EQ(70, raster.Offset(100, 32)) << "truncated toward zero";
    EXPECT_EQ(-70, raster.Offset(100, 160));
    EXPECT_EQ(0, raster.Offset(0, 64));
}

TEST_P(WholePictureTest, FadeRasterFramesShiftRowsRiseCrossAndFall) {
    CFadeRaster raster;
    // 768 ms: thirds of 256 ms, one level a ms.
    ASSERT_EQ(1, raster.Start(768, m_pDest.get(), m_pOld.get(), m_pNew.get(), 2, 1));
    EXPECT_EQ(256u, raster.GetThird());
    EXPECT_EQ(1u, raster.GetMsPerLevel());
    Link(&raster);
    Frame();
    EXPECT_TRUE(Same(m_pDest.get(), m_pOld.get()));

    // Row y of the frame is row y of the source moved right by the wave's
    // offset at height a, row (k + y) mod 256, wrapping round.
    auto shifted = [&](CDirectDrawSurface* pSource, int a, DWORD k, int nError) {
        auto p = Picture();
        const uint8_t* s = pSource->Lock();
        uint8_t* d = p->Lock();
        for (int y = 0; y < H; ++y) {
            // Adding k moves the wave up by one row for each level, and the remainder repeats it
            // down the picture.
            const int j = static_cast<int>((k + y) % 256);
            const float fWave = std::sin(static_cast<float>(j) * 0.024543673f) * static_cast<float>(a);
            // The cast cuts toward zero, as the effect's table does. nError moves the row sideways
            // by whole pixels, for the check that a wrong offset is noticed.
            const int o = static_cast<int>(fWave) + nError;
            for (int x = 0; x < W; ++x) {
                // The remainder of a negative number is negative in C++, so W is added and the
                // remainder taken again. With o = 255, x = 0 reads column W - 255.
                const int sx = ((x - o) % W + W) % W;
                std::memcpy(d + y * p->GetPitch() + x * Bpp(), s + y * pSource->GetPitch() + sx * Bpp(), Bpp());
            }
        }
        p->Unlock();
        pSource->Unlock();
        return p;
    };
    // k is the level within the current phase and starts again at each change. The wave's height
    // is k while rising, 255 while crossing and 255 - k while falling, so k = 30 in the fall gives
    // 225.
    struct Tick {
        DWORD dwAdvance;
        uint8_t nPhase;  // before the frame
        int nAmplitude;
        DWORD k;
    } kTicks[] = {
        {100, CFadeRaster::kRising, 100, 100},
        {155, CFadeRaster::kRising, 255, 255},    // to the cross-fade
        {50, CFadeRaster::kCrossing, 255, 50},
        {205, CFadeRaster::kCrossing, 255, 255},  // to the fall
        {30, CFadeRaster::kFalling, 225, 30},
        {224, CFadeRaster::kFalling, 1, 254},
    };
    for (const Tick& t : kTicks) {
        SCOPED_TRACE(t.k);
        // The phase is read before the tick, because the frame that reaches level 255 already
        // switches to the next one.
        EXPECT_EQ(t.nPhase, raster.GetPhase());
        FrameAfter(t.dwAdvance);
        std::unique_ptr<CDirectDrawSurface> source;
        CDirectDrawSurface* pSource = t.nPhase == CFadeRaster::kRising ? m_pOld.get() : m_pNew.get();
        if (t.nPhase == CFadeRaster::kCrossing) {
            source = Picture();
            RECT rc;
            // While crossing, the two pictures are blended first and the result is shifted, so
            // both move with the same wave.
            source->BlendBlt(&rc, m_pOld.get(), 0, 0, W, H, m_pNew.get(), 0, 0, t.k);
            pSource = source.get();
        }
        EXPECT_TRUE(Same(m_pDest.get(), shifted(pSource, t.nAmplitude, t.k, 0).get()));
        // A wave one row further on must give a different picture; otherwise the comparison above
        // would prove nothing about its position.
        if (t.k == 100) {
            EXPECT_FALSE(Same(m_pDest.get(), shifted(pSource, t.nAmplitude, t.k + 1, 0).get()));
        }
        // In the same way, an offset wrong by a single pixel must show.
        if (t.k == 50) {
            EXPECT_FALSE(Same(m_pDest.get(), shifted(pSource, t.nAmplitude, t.k, 1).get()));
        }
    }
    EXPECT_TRUE(Listed(&raster));
    // Level 255 of the fall brings the wave's height to 0, which leaves the new picture unshifted.
    FrameAfter(1);
    EXPECT_FALSE(Listed(&raster));
    EXPECT_TRUE(Same(m_pDest.get(), m_pNew.get()));
    EXPECT_EQ(1, m_Waiter.IsResume());
}

// The TEST_P cases run once for each pixel format; FadeRasterTable is a plain TEST without
// surfaces and runs once.
INSTANTIATE_FOR_EVERY_FORMAT(WholePictureTest);

}  // namespace
