// The DRAW and EVENT rows of the motion, water, whirl and batch kinds: the
// script's arguments reach each effect's start, halved at half length, and a
// start that does not take leaves the scene running.
#include "effect_fixture.h"
#include "effects/earthquake.h"
#include "effects/fade_water.h"
#include "effects/rotate.h"
#include "effects/scroll_normal.h"
#include "effects/transition_kinds.h"
#include "effects/zoom_normal.h"
#include "platform/clock.h"
#include "support/keep_rand_state.h"

namespace {

class MotionKindsTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        QmAdvanceTime(10000);
    }
    EffectStartArgs Args(std::initializer_list<const char*> texts, std::initializer_list<int32_t> values) {
        EffectStartArgs a;
        int i = 0;
        for (const char* t : texts) a.pszArgs[i++] = t;
        i = 0;
        for (int32_t v : values) a.nValues[i++] = v;
        a.pScreen = m_pScreen.get();
        a.pOld = m_pOld.get();
        a.pNew = m_pNew.get();
        a.pEvent = m_pEvent.get();
        a.pScroll = m_pScroll.get();
        return a;
    }
    int Start(EffectCommand c, const char* kind, CEffect* e, const EffectStartArgs& a) {
        const TransitionKind* k = FindTransitionKind(c, kind);
        EXPECT_NE(nullptr, k);
        EXPECT_NE(nullptr, k->pfnStart) << kind << " has its starter";
        return StartTransitionKind(*k, e, a, &m_Scene);
    }
    std::unique_ptr<CDirectDrawSurface> m_pScreen = Flat(0, 0, 0), m_pOld = Flat(10, 0, 0), m_pNew = Flat(0, 10, 0),
                                        m_pEvent = Flat(0, 0, 10), m_pScroll = Flat(5, 5, 5, 1600, 600);
    PauseLink m_Scene;
};

TEST_F(MotionKindsTest, EveryKindOfThisGroupHasItsStarter) {
    for (const char* kind : {"ZOOM-NORMAL", "ZOOM-ROTATION", "FADE-WHIRL", "FADE-WATER", "SCROLL-NORMAL",
                             "SCROLL-NORMAL2", "BATCH-ANIM"})
        EXPECT_NE(nullptr, FindTransitionKind(EffectCommand::Draw, kind)->pfnStart) << kind;
    for (const char* kind : {"RIPPLE", "ROTATE", "EARTHQUAKE"})
        EXPECT_NE(nullptr, FindTransitionKind(EffectCommand::Event, kind)->pfnStart) << kind;
}

TEST_F(MotionKindsTest, TheEarthquakeTakesItsModeAndHalvedCount) {
    KeepRandState keep;  // both ways draws its side at random
    struct Case {
        const char* word;
        DWORD divisor;
        int32_t count;
        int frames;  // 17 a cycle
    } kCases[] = {{"X", 1, 2, 34}, {"y", 2, 5, 34}, {"both", 1, 1, 17}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.word);
        CEarthquake quake;
        EffectStartArgs a = Args({c.word, ""}, {-1, c.count});
        a.dwDivisor = c.divisor;
        ASSERT_EQ(1, Start(EffectCommand::Event, "EARTHQUAKE", &quake, a));
        EXPECT_EQ(1, m_Scene.IsPaused());
        EXPECT_EQ(1, quake.IsSkippable());
        int frames = 0;
        while (m_Tasks.Exists(&quake) && frames < 200) {
            FrameAfter(45);
            ++frames;
        }
        EXPECT_EQ(c.frames, frames);
        EXPECT_EQ(1, m_Scene.IsResume());
        m_Scene.SetResume(0);
        m_Scene.SetPause(0);
        m_Receivers.Purge();  // the ended effect leaves the list before it goes
    }
}

TEST_F(MotionKindsTest, RotationDirectionAndTime) {
    CRotate rot;
    EffectStartArgs a = Args({"watchr", ""}, {-1, 2000});
    a.dwDivisor = 2;  // half length: 1000 ms
    ASSERT_EQ(1, Start(EffectCommand::Event, "ROTATE", &rot, a));
    EXPECT_EQ(1u, rot.GetStepsPerTick());
    FrameAfter(1022);
    EXPECT_TRUE(m_Tasks.Exists(&rot));
    FrameAfter(1);
    EXPECT_FALSE(m_Tasks.Exists(&rot));
}

TEST_F(MotionKindsTest, StartsThatDoNotTakeLeaveTheSceneRunning) {
    CZoomNormal zoom;
    CZoomRotation zrot;
    CScrollNormal scroll;
    // Equal scales, and a scroll from a point to itself.
    EXPECT_EQ(0, Start(EffectCommand::Draw, "ZOOM-NORMAL", &zoom, Args({"", "", ""}, {1024, 1024, 500})));
    EXPECT_EQ(0, Start(EffectCommand::Draw, "ZOOM-ROTATION", &zrot, Args({"", "", ""}, {700, 700, 500})));
    EXPECT_EQ(0, Start(EffectCommand::Draw, "SCROLL-NORMAL", &scroll, Args({}, {30, 40, 30, 40, 1000})));
    EXPECT_EQ(0, m_Scene.IsPaused());
    EXPECT_FALSE(m_Tasks.Exists(&zoom));
    EXPECT_FALSE(m_Tasks.Exists(&zrot));
    EXPECT_FALSE(m_Tasks.Exists(&scroll));
}

TEST_F(MotionKindsTest, RippleTimeAndZoomScalesReachTheirEffects) {
    CFadeWater water;
    // An amplitude past the table is held to it (the effect's own tests show how).
    ASSERT_EQ(1, Start(EffectCommand::Event, "RIPPLE", &water, Args({"", ""}, {999, 300})));
    FrameAfter(300);
    EXPECT_TRUE(m_Tasks.Exists(&water));
    FrameAfter(1);
    EXPECT_FALSE(m_Tasks.Exists(&water));
    m_Scene.SetResume(0);
    m_Scene.SetPause(0);
    m_Receivers.Purge();  // the ended effect leaves the list before it goes
    CZoomNormal zoom;
    ASSERT_EQ(1, Start(EffectCommand::Draw, "ZOOM-NORMAL", &zoom, Args({"", "", ""}, {1024, 1280, 800})));
    EXPECT_EQ(1024.0f, zoom.GetScale().fFrom);
    EXPECT_EQ(1280.0f, zoom.GetScale().fTo);
    EXPECT_EQ(3u, zoom.GetScale().dwMsPerUnit);
    m_Tasks.Unlink(&zoom);
}

}  // namespace
