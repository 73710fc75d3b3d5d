// The wipes and the tile pattern frame by frame against a model, in every
// pixel format: the staggered bands of WAIP-LINE and FADE-BLIND, the polar
// weights of WAIP-CIRCLE, and the tiles of the pattern sheet.
#include <algorithm>

#include "effects/fade_tile.h"
#include "effects/wipe_circle.h"
#include "effects/wipe_line.h"
#include "graphics/effect_table.h"
#include "transition_fixture.h"

namespace {

class WipeTest : public TransitionFixture {
protected:
    // The picture after every step up to s: line mode reveals band b's first
    // s - b + 1 lines; blind mode shows band b at alpha 16 (s - b) + 15,
    // from its 16th step on at 255.
    std::unique_ptr<CDirectDrawSurface> LineModel(int s, bool bVertical, bool bLineMode) {
        auto p = Picture();
        p->Blt(0, 0, W, H, m_pOld.get(), 0, 0, 0);
        const int nDim = bVertical ? H : W;
        // 800 columns make 50 bands. 600 rows make 38, the last of them only 8 lines high, and its
        // blits run past the lower edge of the picture.
        for (int b = 0; b * 16 < nDim; ++b) {
            const int j = s - b;
            // Band b starts at step b, so the bands after it still show the old picture.
            if (j < 0) continue;
            const int q = b * 16;
            if (bLineMode) {
                // At step 5 band 2 has j = 3 and shows 4 lines. From j = 15 on, the band is
                // complete and stays at 16.
                const int n = std::min(j + 1, 16);
                if (bVertical)
                    p->Blt(0, q, W, n, m_pNew.get(), 0, q, 0);
                else
                    p->Blt(q, 0, n, H, m_pNew.get(), q, 0, 0);
            } else {
                RECT rc;
                // At j = 5 the alpha is 95. Holding j at 15 stops it at 255, where the next step
                // would give 271.
                const DWORD a = 16 * std::min(j, 15) + 15;
                if (bVertical)
                    p->BlendBlt(&rc, m_pOld.get(), 0, q, W, 16, m_pNew.get(), 0, q, a);
                else
                    p->BlendBlt(&rc, m_pOld.get(), q, 0, 16, H, m_pNew.get(), q, 0, a);
            }
        }
        return p;
    }
};

TEST_P(WipeTest, WipeLineAndBlindFramesShowEveryBandsStage) {
    struct Case {
        const char* pszName;
        DWORD dwVertical, dwLineMode, dwDuration;
        // The step count is the size over 16, rounded down, plus 16: 800 / 16 + 16 = 66 and 600 /
        // 16 + 16 = 53. The duration is divided by it, so 106 ms over 53 steps gives 2 ms each.
        DWORD dwSteps, dwMsPerStep;
    } kCases[] = {
        {"line, columns", 0, 1, 660, 66, 10},
        {"line, rows", 1, 1, 530, 53, 10},
        {"blind, columns", 0, 0, 660, 66, 10},
        {"blind, rows", 1, 0, 106, 53, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CWipeLine wipe;
        ASSERT_EQ(1, wipe.Start(c.dwDuration, c.dwVertical, c.dwLineMode, m_pDest.get(), m_pOld.get(), m_pNew.get(),
                                1));
        EXPECT_EQ(c.dwSteps, wipe.GetStepCount());
        EXPECT_EQ(c.dwMsPerStep, wipe.GetMsPerStep());
        Link(&wipe);
        // The first frame starts the clock and shows the old picture untouched, although the model
        // for step 0 would already reveal a line of band 0.
        Frame();
        EXPECT_TRUE(Same(m_pDest.get(), m_pOld.get()));
        DWORD dwAt = 0;
        // Steps 2-4 and 6-29 come late: they are still drawn, in order.
        for (int s : {1, 5, 30, 49, 64}) {
            // FrameAfter moves the clock on by a difference, while s counts from the start. dwAt
            // keeps the time reached so far, so step 5 after step 1 advances 40 ms at 10 ms a
            // step.
            FrameAfter(c.dwMsPerStep * s - dwAt);
            dwAt = c.dwMsPerStep * s;
            auto expected = LineModel(s, c.dwVertical, c.dwLineMode);
            EXPECT_TRUE(Same(m_pDest.get(), expected.get())) << "step " << s;
            if (s == 5) {
                // The picture one step ahead has to differ, which shows that the comparison can
                // notice an error of a single step.
                auto broken = LineModel(s + 1, c.dwVertical, c.dwLineMode);
                EXPECT_FALSE(Same(m_pDest.get(), broken.get()));
            }
            // Stops short of the wipe's end: with 53 steps the loop leaves after 49, as step 64
            // would lie past it. With 66 steps it runs through 64.
            if (static_cast<DWORD>(s) >= c.dwSteps - 4) break;
        }
        // Goes to the last millisecond before the end, where the wipe must still be listed. For
        // 660 ms after step 64 that is 660 - 1 - 640 = 19 ms.
        FrameAfter(c.dwMsPerStep * c.dwSteps - 1 - dwAt);
        EXPECT_TRUE(Listed(&wipe));
        FrameAfter(1);
        EXPECT_FALSE(Listed(&wipe));
        EXPECT_TRUE(Same(m_pDest.get(), m_pNew.get()));
        EXPECT_EQ(1, m_Waiter.IsResume());
        // The waiter is shared by the cases, so its flag is cleared, or the next case would pass
        // on this one's resume.
        m_Waiter.SetResume(0);
    }
}

class WipeCircleTest : public WipeTest {
protected:
    void SetUp() override {
        WipeTest::SetUp();
        // The wipe and the model both read this global table, so it has to be built for the
        // screen's size before a wipe starts. TearDown frees it again so that it does not reach
        // other tests.
        g_EffectTable.Build(W, H);
    }
    void TearDown() override {
        g_EffectTable.Free();
        WipeTest::TearDown();
    }
    // One weight per 4 × 4 block from its upper left pixel: d = ring + t
    // (mode 0) or angle + t held to 0-1023 (mode 1); the ramp gives 0 below
    // 512 and (d − 512) / 2 from there.
    static std::vector<uint8_t> CircleModel(DWORD dwMode, int64_t t) {
        std::vector<uint8_t> v(800 * 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                // The pixel (5, 6) takes its value from (4, 4), index 4 * 800 + 4 = 3204, as do
                // the other fifteen of its block.
                const size_t i = static_cast<size_t>(y & ~3) * 800 + (x & ~3);
                // The sum is signed and 64 bits wide because t can be negative, and the clamp
                // below must see it as negative.
                int64_t d = (dwMode == 0 ? g_EffectTable.m_pRingMap[i] : g_EffectTable.m_pAngleMap[i]) + t;
                d = std::clamp<int64_t>(d, 0, 1023);
                v[static_cast<size_t>(y) * 800 + x] = static_cast<uint8_t>(d < 512 ? 0 : (d - 512) / 2);
            }
        return v;
    }
};

TEST_P(WipeCircleTest, WipeCircleFramesFollowThePolarMaps) {
    struct Case {
        const char* pszName;
        DWORD dwMode;
        // The angle mode starts 512 lower and so needs half as long again: at 1500 ms t is 1536 -
        // 512 = 1024, enough to lift even angle 0 to full weight. The ring mode reaches 1024 at
        // 1000 ms.
        DWORD dwEndMs;
    } kCases[] = {{"from the centre", 0, 1000}, {"along the angles", 1, 1500}, {"another mode is 0", 7, 1000}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // Anything but 1 is modelled as mode 0, which is what the case with mode 7 checks.
        const DWORD dwMode = c.dwMode == 1 ? 1 : 0;
        CWipeCircle wipe;
        ASSERT_EQ(1, wipe.Start(1000, c.dwMode, m_pDest.get(), m_pOld.get(), m_pNew.get(), 1));
        Link(&wipe);
        DWORD dwAt = 0;
        for (DWORD dwTick : {0u, 100u, 400u, 700u, 999u, 1300u}) {
            // The tick of 1300 ms is for the angle mode; the others have ended by then and leave
            // the loop here.
            if (dwTick >= c.dwEndMs) break;
            if (dwTick == 0)
                Frame();
            else
                FrameAfter(dwTick - dwAt);
            dwAt = dwTick;
            // At 400 ms t is 409 from the centre and -103 along the angles. The division comes
            // last so that the fraction is not lost early.
            int64_t t = static_cast<int64_t>(dwTick) * 1024 / 1000 - (dwMode ? 512 : 0);
            auto expected = Mixed(m_pOld.get(), m_pNew.get(), CircleModel(dwMode, t));
            EXPECT_TRUE(Same(m_pDest.get(), expected.get())) << dwTick << " ms";
            if (dwTick == 100 && dwMode == 1) {
                // t is still below 0: taken unsigned it would wrap and show the new picture.
                auto wrapped = Mixed(m_pOld.get(), m_pNew.get(), CircleModel(1, 1023));
                EXPECT_FALSE(Same(m_pDest.get(), wrapped.get()));
            }
            if (dwTick == 400) {
                // Adding 4 to t moves a weight on the ramp by 2, so even that small a timing error
                // has to show in the picture.
                auto broken = Mixed(m_pOld.get(), m_pNew.get(), CircleModel(dwMode, t + 4));
                EXPECT_FALSE(Same(m_pDest.get(), broken.get()));
            }
        }
        FrameAfter(c.dwEndMs - 1 - dwAt);
        EXPECT_TRUE(Listed(&wipe));
        FrameAfter(1);
        EXPECT_FALSE(Listed(&wipe));
        // The end is compared with a blend at weight 255 and not with the new picture itself, so
        // the rounding of the blend in a pixel format does not matter.
        auto full = Mixed(m_pOld.get(), m_pNew.get(), std::vector<uint8_t>(800 * 600, 255));
        EXPECT_TRUE(Same(m_pDest.get(), full.get())) << "every weight is 255 at the end";
        EXPECT_EQ(1, m_Waiter.IsResume());
        m_Waiter.SetResume(0);
    }
}

TEST_P(WipeCircleTest, ASkippedWipeCircleKeepsItsLastFrame) {
    CWipeCircle wipe;
    ASSERT_EQ(1, wipe.Start(1000, 0, m_pDest.get(), m_pOld.get(), m_pNew.get(), 1));
    Link(&wipe);
    Frame();
    FrameAfter(500);
    // The wipe draws into m_pDest, so the half-way frame is copied before the click that skips the
    // rest.
    auto last = Picture();
    last->Blt(0, 0, W, H, m_pDest.get(), 0, 0, 0);
    Send(WM_LBUTTONUP);
    FrameAfter(1);
    EXPECT_FALSE(Listed(&wipe));
    EXPECT_EQ(1, m_Waiter.IsResume());
    EXPECT_TRUE(Same(m_pDest.get(), last.get()));
    // Without this check, a wipe that jumped to the new picture early could pass for one that
    // stopped.
    EXPECT_FALSE(Same(m_pDest.get(), m_pNew.get()));
}

TEST_P(WipeTest, FadeTileFramesRepeatThePatternOverTheScreen) {
    // Tiles of 64 × 48 do not fit the screen evenly: the last column and row are cut.
    constexpr int kTw = 64, kTh = 48, kFrames = 4;
    std::vector<uint8_t> pattern = RandomPlane(kTw * kFrames, kTh, 11);
    CAlphaMask patternPlane;
    ASSERT_EQ(0, patternPlane.Create(kTw * kFrames, kTh));
    ASSERT_EQ(0, patternPlane.SetData(pattern.data(), static_cast<uint32_t>(pattern.size())));
    auto sheet = Random(12);
    std::vector<uint8_t> sheetAlpha = RandomPlane(W, H, 13);
    // The sheet's old mask is released before one of the screen's size is created in its place.
    sheet->GetAlphaMask()->Release();
    ASSERT_EQ(0, sheet->GetAlphaMask()->Create(W, H));
    ASSERT_EQ(0, sheet->GetAlphaMask()->SetData(sheetAlpha.data(), static_cast<uint32_t>(sheetAlpha.size())));

    // Finds the weight of a screen pixel in frame f. For f = 1 the pixel (70, 50) reads row 2,
    // column 64 + 6, index 2 * 256 + 70 = 582.
    auto weights = [&](int f) {
        std::vector<uint8_t> v(800 * 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                v[static_cast<size_t>(y) * 800 + x] =
                    pattern[static_cast<size_t>(y % kTh) * kTw * kFrames + f * kTw + x % kTw];
        return v;
    };
    // Sprite mode lays the sheet's tiles over the old picture, and the new picture plays no part
    // in it. The width and height are cut at the edges, so the tile at x = 768 is 32 wide.
    auto sprites = [&](int f) {
        auto p = Picture();
        p->Blt(0, 0, W, H, m_pOld.get(), 0, 0, 0);
        for (int y = 0; y < H; y += kTh)
            for (int x = 0; x < W; x += kTw)
                p->Blt(x, y, std::min(kTw, W - x), std::min(kTh, H - y), sheet.get(), kTw * f, 0, 2);
        return p;
    };
    for (DWORD dwSprite : {0u, 1u}) {
        SCOPED_TRACE(dwSprite ? "sprites" : "weights");
        CFadeTile tile;
        // 400 ms over 4 frames: one frame each 100 ms.
        ASSERT_EQ(1, tile.Start(400, m_pDest.get(), m_pOld.get(), m_pNew.get(), kFrames, kTw, kTh, dwSprite,
                                sheet.get(), &patternPlane, 1));
        Link(&tile);
        Frame();
        EXPECT_TRUE(Same(m_pDest.get(), m_pOld.get()));
        FrameAfter(100);
        auto expected = dwSprite ? sprites(1) : Mixed(m_pOld.get(), m_pNew.get(), weights(1));
        EXPECT_TRUE(Same(m_pDest.get(), expected.get()));
        auto broken = dwSprite ? sprites(2) : Mixed(m_pOld.get(), m_pNew.get(), weights(2));
        EXPECT_FALSE(Same(m_pDest.get(), broken.get()));
        // The clock now stands at 250 ms, in the middle of a frame's 100 ms, and the frame number
        // is rounded down to 2.
        FrameAfter(150);
        expected = dwSprite ? sprites(2) : Mixed(m_pOld.get(), m_pNew.get(), weights(2));
        EXPECT_TRUE(Same(m_pDest.get(), expected.get()));
        EXPECT_TRUE(Listed(&tile));
        // At 300 ms the last frame is drawn and the effect ends at once, without holding it for
        // the rest of the 400 ms.
        FrameAfter(50);
        EXPECT_FALSE(Listed(&tile));
        expected = dwSprite ? sprites(3) : Mixed(m_pOld.get(), m_pNew.get(), weights(3));
        EXPECT_TRUE(Same(m_pDest.get(), expected.get())) << "ends on its last pattern frame";
        EXPECT_EQ(1, m_Waiter.IsResume());
        m_Waiter.SetResume(0);
    }
}

INSTANTIATE_FOR_EVERY_FORMAT(WipeTest);
// A test suite is instantiated by its own name, so deriving from WipeTest does not give this one
// its pixel formats.
INSTANTIATE_FOR_EVERY_FORMAT(WipeCircleTest);

}  // namespace
