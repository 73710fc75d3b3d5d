// The mask transitions frame by frame against a model of their weights, in
// every pixel format: the zoomed and spun mask, the two halves of the mask
// cross, and the sliding mask with its filled sides.
#include <cmath>

#include "effects/fade_alpha.h"
#include "effects/mask_cross.h"
#include "effects/mask_move.h"
#include "effects/mask_picture.h"
#include "effects/transition_kinds.h"
#include "graphics/mmx.h"
#include "transition_fixture.h"

namespace {

class MaskTransitionTest : public TransitionFixture {
protected:
    void SetUp() override {
        TransitionFixture::SetUp();
        m_Full = RandomPlane(W, H, 7);
        m_Small = RandomPlane(300, 200, 8);
        m_Odd = RandomPlane(201, 99, 9);
        MakeArchive({{"full.bmp", W, H, m_Full}, {"small.bmp", 300, 200, m_Small}, {"odd.bmp", 201, 99, m_Odd}});
    }
    // The mask as the screen sees it: its picture at the upper left, 0 beyond.
    static uint8_t Fitted(const std::vector<uint8_t>& m, int mw, int mh, int x, int y) {
        return (x >= 0 && y >= 0 && x < mw && y < mh) ? m[static_cast<size_t>(y) * mw + x] : 0;
    }
    std::vector<uint8_t> m_Full, m_Small, m_Odd;
};

// ---- FADE-ALPHA -----------------------------------------------------------

struct ZoomCase {
    const char* pszName;
    float fFrom, fTo;
    DWORD dwDuration, dwRotate;
    DWORD dwMsPerUnit, dwUnitsPerTick;
    DWORD dwEndMs;            // the scale reaches "to" then
    DWORD adwTicks[2];        // ms of two middle frames
};

// The work plane a frame of FADE-ALPHA draws: the mask turned by the elapsed
// ms and scaled by from ± units × k, its centre on the screen's centre.
std::vector<uint8_t> ZoomModel(CAlphaMask* pMask, const ZoomCase& c, DWORD dwElapsed, int nAngleError = 0) {
    DWORD k = dwElapsed / c.dwMsPerUnit;
    float fScale = c.fFrom < c.fTo ? c.fFrom + c.dwUnitsPerTick * k : c.fFrom - c.dwUnitsPerTick * k;
    int nAngle = c.dwRotate ? static_cast<int>(dwElapsed % 1024) + nAngleError : 0;
    CAlphaMask plane;
    plane.Create(800, 600);
    int mw = pMask->GetWidth(), mh = pMask->GetHeight();
    plane.RotateBlt(400 - mw / 2, 300 - mh / 2, mw / 2, mh / 2, pMask, nAngle & 1023, fScale);
    return std::vector<uint8_t>(plane.GetData(), plane.GetData() + 800 * 600);
}

TEST_P(MaskTransitionTest, FadeAlphaFramesFollowTheZoomedAndSpunMask) {
    const ZoomCase kCases[] = {
        // range 1536 over 1000 ms: one unit a ms; turns one step a ms.
        {"growing, spun", 512.0f, 2048.0f, 1000, 1, 1, 1, 1536, {300, 1100}},
        // range 1024 over 500 ms: two units a ms.
        {"shrinking", 2048.0f, 1024.0f, 500, 0, 1, 2, 512, {100, 400}},
        // range 2 over 1000 ms: each whole scale held for 500 ms.
        {"slow", 1024.0f, 1026.0f, 1000, 1, 500, 1, 1000, {600, 999}},
    };
    CAlphaMask mask;
    ASSERT_EQ(0, mask.Read("odd.bmp", m_pArchive.get()));
    for (const ZoomCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CFadeAlpha fade;
        ASSERT_EQ(1, fade.Start(c.dwDuration, "odd.bmp", c.fFrom, c.fTo, m_pDest.get(), m_pOld.get(), m_pNew.get(),
                                c.dwRotate, 1, m_pArchive.get()));
        EXPECT_EQ(c.dwMsPerUnit, fade.GetMsPerUnit());
        EXPECT_EQ(c.dwUnitsPerTick, fade.GetUnitsPerTick());
        Link(&fade);
        const bool bGrowing = c.fFrom < c.fTo;
        CDirectDrawSurface* pFirst = bGrowing ? m_pOld.get() : m_pNew.get();
        CDirectDrawSurface* pSecond = bGrowing ? m_pNew.get() : m_pOld.get();
        Frame();
        EXPECT_TRUE(Same(m_pDest.get(), pFirst)) << "the first tick shows the first picture whole";
        DWORD dwAt = 0;
        for (DWORD dwTick : c.adwTicks) {
            FrameAfter(dwTick - dwAt);
            dwAt = dwTick;
            auto expected = Mixed(pFirst, pSecond, ZoomModel(&mask, c, dwTick));
            EXPECT_TRUE(Same(m_pDest.get(), expected.get())) << dwTick << " ms";
            auto broken = c.dwRotate ? Mixed(pFirst, pSecond, ZoomModel(&mask, c, dwTick, 1))
                                     : Mixed(pFirst, pSecond, ZoomModel(&mask, c, dwTick + c.dwMsPerUnit));
            EXPECT_FALSE(Same(m_pDest.get(), broken.get())) << "a model one step off must not match";
        }
        FrameAfter(c.dwEndMs - 1 - dwAt);
        EXPECT_TRUE(Listed(&fade));
        FrameAfter(1);
        EXPECT_FALSE(Listed(&fade));
        EXPECT_TRUE(Same(m_pDest.get(), m_pNew.get())) << "ends on the new picture";
        EXPECT_EQ(1, m_Waiter.IsResume());
        m_Waiter.SetResume(0);
    }
}

TEST_P(MaskTransitionTest, FadeAlphaWithEqualScalesOrNoMaskStartsNothing) {
    CFadeAlpha fade;
    EXPECT_EQ(0, fade.Start(1000, "odd.bmp", 1024.0f, 1024.0f, m_pDest.get(), m_pOld.get(), m_pNew.get(), 0, 1,
                            m_pArchive.get()));
    EXPECT_EQ(0, fade.Start(1000, "none.bmp", 0.0f, 1024.0f, m_pDest.get(), m_pOld.get(), m_pNew.get(), 0, 1,
                            m_pArchive.get()));
    EXPECT_EQ(0, fade.Start(1000, "", 0.0f, 1024.0f, m_pDest.get(), m_pOld.get(), m_pNew.get(), 0, 1,
                            m_pArchive.get()));
    EXPECT_FALSE(Listed(&fade));
    EXPECT_EQ(0, TransitionFlag());
}

// ---- MASK_CROSS -----------------------------------------------------------

// The weight of mask value m at step s: first half m × s in 256ths (MMX) or
// m × s / 255 through the product tables; second half from m up to 255.
uint8_t CrossModel(int m, int s, bool bMmx) {
    if (s < 256) return static_cast<uint8_t>(bMmx ? (m * s) >> 8 : (m * s) / 255);
    int t = s - 256;
    if (bMmx) return static_cast<uint8_t>(std::min(255, (255 * t + m * (256 - t)) >> 8));
    return static_cast<uint8_t>(m - (m * t) / 255 + t);
}

std::vector<uint8_t> CrossPlane(const std::vector<uint8_t>& mask, int mw, int mh, int s, bool bMmx) {
    std::vector<uint8_t> v(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            int m = (x < mw && y < mh) ? mask[static_cast<size_t>(y) * mw + x] : 0;
            v[static_cast<size_t>(y) * 800 + x] = CrossModel(m, s, bMmx);
        }
    return v;
}

TEST_P(MaskTransitionTest, MaskCrossFramesRiseThroughTheMaskInTwoHalves) {
    struct Case {
        const char* pszMask;
        int mw, mh;
        const std::vector<uint8_t>* pMask;
    } kMasks[] = {{"full.bmp", W, H, &m_Full}, {"small.bmp", 300, 200, &m_Small}};
    const uint32_t uSavedMmx = g_bMMX;
    for (uint32_t uMmx : {0u, 1u}) {
        for (const Case& c : kMasks) {
            SCOPED_TRACE(std::string(c.pszMask) + (uMmx ? " with MMX" : " with tables"));
            CMaskCross cross;
            // 1024 ms: 2 ms a step, one step a tick.
            ASSERT_EQ(1, cross.Start(1024, c.pszMask, m_pDest.get(), m_pOld.get(), m_pNew.get(), 1,
                                     m_pArchive.get()));
            EXPECT_EQ(2u, cross.GetMsPerStep());
            EXPECT_EQ(1u, cross.GetStepsPerTick());
            // After the start: every new picture runs the processor test again.
            g_bMMX = uMmx;
            Link(&cross);
            Frame();
            FrameAfter(1);
            EXPECT_TRUE(Same(m_pDest.get(), m_pOld.get())) << "k = 0 shows the old picture";
            DWORD dwAt = 1;
            for (int s : {1, 100, 255, 256, 350, 510}) {
                FrameAfter(2 * s - dwAt);
                dwAt = 2 * s;
                auto expected = Mixed(m_pOld.get(), m_pNew.get(), CrossPlane(*c.pMask, c.mw, c.mh, s, uMmx));
                EXPECT_TRUE(Same(m_pDest.get(), expected.get())) << "step " << s;
                if (s == 100 || s == 350) {
                    auto broken = Mixed(m_pOld.get(), m_pNew.get(), CrossPlane(*c.pMask, c.mw, c.mh, s + 1, uMmx));
                    EXPECT_FALSE(Same(m_pDest.get(), broken.get())) << "a model one step on must not match";
                }
            }
            EXPECT_TRUE(Listed(&cross));
            FrameAfter(2);  // step 511
            EXPECT_FALSE(Listed(&cross));
            EXPECT_TRUE(Same(m_pDest.get(), m_pNew.get()));
            EXPECT_EQ(1, m_Waiter.IsResume());
            m_Waiter.SetResume(0);
        }
    }
    g_bMMX = uSavedMmx;
}

// ---- MASK_MOVE ------------------------------------------------------------

// The weight at (x, y) with the mask's screen-size rectangle at offset o
// along the direction of motion: 255 on the side it has passed, 0 on the
// side it has not reached, the fitted mask inside.
std::vector<uint8_t> MoveModel(const std::vector<uint8_t>& mask, int mw, int mh, DWORD dwDirection, int s) {
    std::vector<uint8_t> v(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            int mx = x, my = y, behind = 0;
            switch (dwDirection) {
                case 0: mx = x - (8 * s - 800); behind = mx < 0 ? 1 : (mx >= 800 ? -1 : 0); break;
                case 1: my = y - (8 * s - 600); behind = my < 0 ? 1 : (my >= 600 ? -1 : 0); break;
                case 2: mx = x - (800 - 8 * s); behind = mx >= 800 ? 1 : (mx < 0 ? -1 : 0); break;
                default: my = y - (600 - 8 * s); behind = my >= 600 ? 1 : (my < 0 ? -1 : 0); break;
            }
            uint8_t w = behind > 0 ? 255 : 0;
            if (behind == 0) w = (mx < mw && my < mh) ? mask[static_cast<size_t>(my) * mw + mx] : 0;
            v[static_cast<size_t>(y) * 800 + x] = w;
        }
    return v;
}

TEST_P(MaskTransitionTest, MaskMoveFramesSlideTheMaskAcrossAsTheWipesEdge) {
    struct Case {
        DWORD dwDirection;
        const char* pszMask;
        int mw, mh;
        const std::vector<uint8_t>* pMask;
        DWORD dwExtent, dwMsPerStep;
    } kCases[] = {
        {0, "full.bmp", W, H, &m_Full, 300, 3},
        {1, "small.bmp", 300, 200, &m_Small, 225, 4},
        {2, "full.bmp", W, H, &m_Full, 300, 3},
        {3, "full.bmp", W, H, &m_Full, 225, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dwDirection);
        CMaskMove move;
        ASSERT_EQ(1, move.Start(1000, c.pszMask, m_pDest.get(), m_pOld.get(), m_pNew.get(), c.dwDirection, 1,
                                m_pArchive.get()));
        EXPECT_EQ(c.dwExtent, move.GetExtent());
        EXPECT_EQ(c.dwMsPerStep, move.GetMsPerStep());
        Link(&move);
        Frame();
        EXPECT_TRUE(Same(m_pDest.get(), m_pOld.get()));
        DWORD dwAt = 0;
        // Entering, whole on the screen, leaving, gone past.
        for (int s : {1, 37, static_cast<int>(c.dwExtent) / 3, 130, 210}) {
            if (static_cast<DWORD>(s) >= c.dwExtent) continue;
            FrameAfter(c.dwMsPerStep * s - dwAt);
            dwAt = c.dwMsPerStep * s;
            auto expected = Mixed(m_pOld.get(), m_pNew.get(), MoveModel(*c.pMask, c.mw, c.mh, c.dwDirection, s));
            EXPECT_TRUE(Same(m_pDest.get(), expected.get())) << "step " << s;
            if (s == static_cast<int>(c.dwExtent) / 3) {
                auto broken =
                    Mixed(m_pOld.get(), m_pNew.get(), MoveModel(*c.pMask, c.mw, c.mh, c.dwDirection, s + 1));
                EXPECT_FALSE(Same(m_pDest.get(), broken.get()));
            }
        }
        FrameAfter(c.dwMsPerStep * c.dwExtent - 1 - dwAt);
        EXPECT_TRUE(Listed(&move));
        FrameAfter(1);
        EXPECT_FALSE(Listed(&move));
        EXPECT_TRUE(Same(m_pDest.get(), m_pNew.get()));
        m_Waiter.SetResume(0);
    }
}

TEST_P(MaskTransitionTest, MaskTransitionsWithoutTheirMaskOrWithABadDirectionStartNothing) {
    CMaskMove move;
    EXPECT_EQ(0, move.Start(1000, "full.bmp", m_pDest.get(), m_pOld.get(), m_pNew.get(), 4, 1, m_pArchive.get()));
    EXPECT_EQ(0, move.Start(1000, "none.bmp", m_pDest.get(), m_pOld.get(), m_pNew.get(), 0, 1, m_pArchive.get()));
    CMaskCross cross;
    EXPECT_EQ(0, cross.Start(1000, "none.bmp", m_pDest.get(), m_pOld.get(), m_pNew.get(), 1, m_pArchive.get()));
    EXPECT_FALSE(Listed(&move));
    EXPECT_FALSE(Listed(&cross));
    EXPECT_EQ(0, TransitionFlag());

    // Through the table of kinds: nothing waits, so the scene shows the new picture at once.
    int nCount = 0;
    GetTransitionKinds(&nCount);
    EffectStartArgs args;
    args.pScreen = m_pDest.get();
    args.pOld = m_pOld.get();
    args.pNew = m_pNew.get();
    args.pPictures = m_pArchive.get();
    args.pszArgs[0] = "1000";
    args.nValues[0] = 1000;
    args.pszArgs[1] = "missing.bmp";
    PauseLink scene;
    EXPECT_EQ(0, StartTransitionKind(*FindTransitionKind(EffectCommand::Draw, "MASK_CROSS"), &cross, args, &scene));
    EXPECT_EQ(0, StartTransitionKind(*FindTransitionKind(EffectCommand::Draw, "MASK_MOVE"), &move, args, &scene));
    EXPECT_EQ(0, scene.IsPaused());
    EXPECT_EQ(nullptr, cross.GetPauseLink()->GetWaiter());
}

INSTANTIATE_FOR_EVERY_FORMAT(MaskTransitionTest);

}  // namespace
