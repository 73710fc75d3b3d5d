// Every kind of this family started from its script arguments through the
// table of kinds, as the scene starts it: when it ends under virtual time,
// that it wakes the scene and clears the transition flag, and that a click
// ends it at once.
#include <algorithm>
#include <cstdlib>

#include "effects/blur_normal.h"
#include "effects/blur_rotation.h"
#include "effects/fade_alpha.h"
#include "effects/fade_noise.h"
#include "effects/fade_raster.h"
#include "effects/mask_cross.h"
#include "effects/mask_move.h"
#include "effects/transition_kinds.h"
#include "effects/wipe_circle.h"
#include "effects/wipe_line.h"
#include "graphics/effect_table.h"
#include "transition_fixture.h"

namespace {

struct KindCase {
    const char* pszKind;
    EffectCommand eCommand;
    std::vector<const char*> args;  // after the kind
    DWORD dwDivisor;
    DWORD dwEndMs;       // the last frame comes this long after the start
    bool bEndsOnNew;     // the end step draws the new picture
};

const KindCase kKinds[] = {
    {"WAIP-LINE", EffectCommand::Draw, {"x", "660"}, 1, 660, true},        // 66 steps of 10 ms
    {"WAIP-LINE", EffectCommand::Draw, {"x", "660"}, 2, 330, true},        // half length: 5 ms a step
    {"FADE-BLIND", EffectCommand::Draw, {"y", "530"}, 1, 530, true},       // 53 steps of 10 ms
    {"WAIP-CIRCLE", EffectCommand::Draw, {"Inside", "800"}, 1, 800, false},
    {"WAIP-CIRCLE", EffectCommand::Draw, {"Outside", "800"}, 1, 1200, false},  // one and a half durations
    {"FADE-RASTER", EffectCommand::Draw, {"1000"}, 1, 765, true},          // three phases of 255 levels
    {"FADE-RASTER", EffectCommand::Draw, {"3"}, 1, 3, true},               // a third of 1 ms: a tick each
    {"FADE-ALPHA", EffectCommand::Draw, {"mask.bmp", "1024", "4096", "ON", "1200"}, 1, 1536, true},
    {"FADE-NOISE", EffectCommand::Draw, {"900"}, 1, 510, true},            // two halves of 255 levels
    {"FADE-NOISE", EffectCommand::Draw, {"1"}, 1, 2, true},                // a tick each half
    {"MASK_CROSS", EffectCommand::Draw, {"1200", "mask.bmp"}, 1, 1022, true},   // 511 steps of 2 ms
    {"MASK_CROSS", EffectCommand::Draw, {"100", "mask.bmp"}, 1, 103, true},     // 5 steps a ms
    {"MASK_MOVE", EffectCommand::Draw, {"1000", "mask.bmp", "right"}, 1, 900, true},  // 300 steps of 3 ms
    {"MASK_MOVE", EffectCommand::Draw, {"1000", "mask.bmp", "top"}, 1, 900, true},    // 225 steps of 4 ms
    {"BLUR-ROTATION", EffectCommand::Event, {"ON", "1024", "1536", "4", "900"}, 1, 512, false},
    {"BLUR-ROTATION", EffectCommand::Event, {"ON", "-300", "200", "999", "500"}, 1, 500, false},
    {"BLUR-NORMAL", EffectCommand::Event, {"x", "4", "60"}, 1, 80, false},     // 80 pixels, one a ms
    {"BLUR-NORMAL", EffectCommand::Event, {"y", "-5", "100"}, 1, 60, false},   // 60 pixels
};

class TransitionTimingTest : public TransitionFixture {
protected:
    void SetUp() override {
        TransitionFixture::SetUp();
        g_EffectTable.Build(W, H);
        MakeArchive({{"mask.bmp", 320, 240, RandomPlane(320, 240, 5)}});
    }
    void TearDown() override {
        g_EffectTable.Free();
        TransitionFixture::TearDown();
    }
    static std::unique_ptr<CEffect> Make(const char* pszKind) {
        const std::string k = pszKind;
        if (k == "WAIP-LINE" || k == "FADE-BLIND") return std::make_unique<CWipeLine>();
        if (k == "WAIP-CIRCLE") return std::make_unique<CWipeCircle>();
        if (k == "FADE-RASTER") return std::make_unique<CFadeRaster>();
        if (k == "FADE-ALPHA") return std::make_unique<CFadeAlpha>();
        if (k == "FADE-NOISE") return std::make_unique<CFadeNoise>();
        if (k == "MASK_CROSS") return std::make_unique<CMaskCross>();
        if (k == "MASK_MOVE") return std::make_unique<CMaskMove>();
        if (k == "BLUR-ROTATION") return std::make_unique<CBlurRotation>();
        return std::make_unique<CBlurNormal>();
    }
    EffectStartArgs Args(const KindCase& c) {
        EffectStartArgs a;
        for (size_t i = 0; i < c.args.size(); ++i) {
            a.pszArgs[i] = c.args[i];
            a.nValues[i] = std::atoi(c.args[i]);
        }
        a.dwDivisor = c.dwDivisor;
        a.pScreen = m_pDest.get();
        a.pOld = m_pOld.get();
        a.pNew = m_pNew.get();
        a.pEvent = m_pOld.get();
        a.pPictures = m_pArchive.get();
        return a;
    }
    // Starts the kind for the scene's link, as the dispatcher does.
    void StartKind(const KindCase& c, CEffect* pEffect) {
        TransitionKind* pKind = FindTransitionKind(c.eCommand, c.pszKind);
        ASSERT_NE(nullptr, pKind);
        ASSERT_NE(nullptr, pKind->pfnStart) << "the kind has its starter";
        ASSERT_EQ(1, StartTransitionKind(*pKind, pEffect, Args(c), &m_Waiter));
        EXPECT_EQ(1, m_Waiter.IsPaused());
        EXPECT_EQ(1, TransitionFlag());
    }
};

TEST_P(TransitionTimingTest, EachKindEndsOnTimeAndWakesTheScene) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(std::string(c.pszKind) + " " + c.args.front() + " d=" + std::to_string(c.dwDivisor));
        auto pEffect = Make(c.pszKind);
        m_pDest->Blt(0, 0, W, H, m_pOld.get(), 0, 0, 0);
        StartKind(c, pEffect.get());
        Frame();
        // Frames every 15 ms (every ms for the shortest), as a display
        // would give them; the phases of the raster and the noise end on
        // multiples of 15.
        const DWORD dwStep = c.dwEndMs < 30 ? 1 : 15;
        for (DWORD t = 0; t + 1 < c.dwEndMs;) {
            const DWORD dwNext = std::min(t + dwStep, c.dwEndMs - 1);
            FrameAfter(dwNext - t);
            t = dwNext;
        }
        EXPECT_TRUE(Listed(pEffect.get())) << "still running 1 ms before the end";
        EXPECT_EQ(0, m_Waiter.IsResume());
        FrameAfter(1);
        EXPECT_FALSE(Listed(pEffect.get()));
        EXPECT_EQ(1, m_Waiter.IsResume());
        EXPECT_EQ(0, TransitionFlag());
        if (c.bEndsOnNew) {
            EXPECT_TRUE(Same(m_pDest.get(), m_pNew.get()));
        }
        m_Waiter.SetResume(0);
        m_Waiter.SetPause(0);
        Send(WM_NULL);  // the ended effect's receiver leaves the list
    }
}

TEST_P(TransitionTimingTest, AClickEndsEachKindAtTheNextUpdate) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(std::string(c.pszKind) + " " + c.args.front());
        if (c.dwEndMs < 3) continue;  // over before a click could come
        auto pEffect = Make(c.pszKind);
        StartKind(c, pEffect.get());
        Frame();
        FrameAfter(c.dwEndMs / 3 + 1);
        ASSERT_TRUE(Listed(pEffect.get()));
        auto last = Picture();
        last->Blt(0, 0, W, H, m_pDest.get(), 0, 0, 0);
        Send(WM_LBUTTONUP);
        FrameAfter(1);
        EXPECT_FALSE(Listed(pEffect.get()));
        EXPECT_EQ(1, m_Waiter.IsResume());
        EXPECT_EQ(0, TransitionFlag());
        // Those that draw a final picture show the new one; the others keep
        // their last frame (the noise reaches the new picture only by running out).
        const bool bNewOnSkip = c.bEndsOnNew && std::string(c.pszKind) != "FADE-NOISE";
        EXPECT_TRUE(Same(m_pDest.get(), bNewOnSkip ? m_pNew.get() : last.get()));
        m_Waiter.SetResume(0);
        m_Waiter.SetPause(0);
        Send(WM_NULL);
    }
}

TEST_P(TransitionTimingTest, KindsThatCannotStartLeaveTheSceneRunning) {
    const KindCase kRefused[] = {
        {"FADE-ALPHA", EffectCommand::Draw, {"none.bmp", "0", "1024", "ON", "500"}, 1, 0, true},
        {"FADE-ALPHA", EffectCommand::Draw, {"mask.bmp", "512", "512", "ON", "500"}, 1, 0, true},
        {"MASK_CROSS", EffectCommand::Draw, {"500", "none.bmp"}, 1, 0, true},
        {"MASK_MOVE", EffectCommand::Draw, {"500", ""}, 1, 0, true},
        {"BLUR-ROTATION", EffectCommand::Event, {"ON", "1024", "1024", "4", "900"}, 1, 0, false},
    };
    for (const KindCase& c : kRefused) {
        SCOPED_TRACE(std::string(c.pszKind) + " " + c.args.front());
        auto pEffect = Make(c.pszKind);
        EXPECT_EQ(0, StartTransitionKind(*FindTransitionKind(c.eCommand, c.pszKind), pEffect.get(), Args(c),
                                         &m_Waiter));
        EXPECT_EQ(0, m_Waiter.IsPaused());
        EXPECT_FALSE(Listed(pEffect.get()));
        EXPECT_EQ(0, TransitionFlag());
    }
}

// Timing does not depend on the pixel format.
INSTANTIATE_TEST_SUITE_P(Dib, TransitionTimingTest, ::testing::Values(0u), FormatName);

}  // namespace
