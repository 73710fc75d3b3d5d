/*
 * Checks how an effect kind is found by command and name, how script numbers become durations and
 * limited table values, and how a found kind is started. The lookup and number tests need no
 * fixture, while the start tests use the effect fixture for its task list and frame clock. A start
 * that takes pauses the scene's link and sets the effect running until its last frame raises the
 * resume flag. A start that returns 0 must leave the scene unpaused, the effect without a waiter
 * and the task list without the effect.
 */
#include "effects/transition_kinds.h"

#include <cstring>

#include "effect_fixture.h"
#include "effects/fade_cross.h"

namespace {

TEST(TransitionKindsTest, EveryKindOfTheTwoCommandsHasItsRow) {
    struct Row {
        EffectCommand eCommand;
        const char* pszName;
        // Not unique across commands: FADE-WATER under Draw and RIPPLE under Event both carry 14,
        // so a row is identified by command and name together.
        int nEntry;
    };
    const Row kRows[] = {
        {EffectCommand::Draw, "FADE-CROSS", 9},     {EffectCommand::Draw, "WAIP-LINE", 6},
        {EffectCommand::Draw, "WAIP-CIRCLE", 7},    {EffectCommand::Draw, "FADE-BLIND", 6},
        {EffectCommand::Draw, "ZOOM-NORMAL", 16},   {EffectCommand::Draw, "ZOOM-ROTATION", 17},
        {EffectCommand::Draw, "FADE-RASTER", 18},   {EffectCommand::Draw, "FADE-WHIRL", 15},
        {EffectCommand::Draw, "FADE-ALPHA", 5},     {EffectCommand::Draw, "FADE-WATER", 14},
        {EffectCommand::Draw, "FADE-NOISE", 11},    {EffectCommand::Draw, "SCROLL-NORMAL", 12},
        {EffectCommand::Draw, "SCROLL-NORMAL2", 13}, {EffectCommand::Draw, "MASK_CROSS", 19},
        {EffectCommand::Draw, "MASK_MOVE", 20},     {EffectCommand::Draw, "BATCH-ANIM", 26},
        {EffectCommand::Event, "RIPPLE", 14},       {EffectCommand::Event, "ROTATE", 24},
        {EffectCommand::Event, "EARTHQUAKE", 25},   {EffectCommand::Event, "BLUR-ROTATION", 21},
        {EffectCommand::Event, "BLUR-NORMAL", 22},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.pszName);
        const TransitionKind* pKind = FindTransitionKind(row.eCommand, row.pszName);
        // Must be an ASSERT, because the next line reads through the pointer.
        ASSERT_NE(nullptr, pKind);
        EXPECT_EQ(row.nEntry, pKind->nEntry);
    }
}

TEST(TransitionKindsTest, NamesMatchWholeAndWithoutRegardToCase) {
    EXPECT_NE(nullptr, FindTransitionKind(EffectCommand::Draw, "fade-cross"));
    EXPECT_NE(nullptr, FindTransitionKind(EffectCommand::Draw, "Scroll-Normal2"));
    // One letter short and, next, one letter too many: a match on a prefix in either direction
    // would let one of them through.
    EXPECT_EQ(nullptr, FindTransitionKind(EffectCommand::Draw, "FADE-CROS"));
    EXPECT_EQ(nullptr, FindTransitionKind(EffectCommand::Draw, "FADE-CROSSX"));
    EXPECT_EQ(nullptr, FindTransitionKind(EffectCommand::Draw, ""));
    EXPECT_EQ(nullptr, FindTransitionKind(EffectCommand::Draw, "DIRECT"));
    // A kind of one command is not a kind of the other.
    EXPECT_EQ(nullptr, FindTransitionKind(EffectCommand::Event, "FADE-CROSS"));
    EXPECT_EQ(nullptr, FindTransitionKind(EffectCommand::Draw, "RIPPLE"));
}

TEST(TransitionKindsTest, DurationsAndTableValuesFromTheScript) {
    EffectStartArgs args;
    const int32_t kValues[] = {1000, -1, 7, 300, 2, -5};
    for (int i = 0; i < 6; ++i) args.nValues[i] = kValues[i];
    args.dwDivisor = 2;
    EXPECT_EQ(500u, args.Scaled(0));
    EXPECT_EQ(0u, args.Scaled(1));  // a missing number is -1, never a huge duration
    // The division drops the remainder: 7 / 2 gives 3.
    EXPECT_EQ(3u, args.Scaled(2));
    args.dwDivisor = 1;
    EXPECT_EQ(7u, args.Scaled(2));
    // Both limits are inclusive: 300 comes down to 255, 2 stays at its upper limit of 2, and -5
    // rises to 0.
    EXPECT_EQ(255, args.Clamped(3, 0, 255));
    EXPECT_EQ(2, args.Clamped(4, 0, 2));
    EXPECT_EQ(0, args.Clamped(5, 0, 2));
    args.pszArgs[0] = "inside";
    EXPECT_TRUE(args.ArgIs(0, "Inside"));
    EXPECT_FALSE(args.ArgIs(0, "Insid"));
    EXPECT_TRUE(args.ArgIs(7, ""));  // an argument not given is empty
}

class StartKindTest : public EffectFixture {};

int RefusingStart(CEffect*, const EffectStartArgs&) { return 0; }

TEST_F(StartKindTest, AKindThatCannotStartLeavesNobodyWaiting) {
    CFadeCross fade;
    PauseLink scene;
    EffectStartArgs args;
    const TransitionKind kMissing = {"FADE-WHIRL", EffectCommand::Draw, 15, nullptr};
    const TransitionKind kRefused = {"ZOOM-NORMAL", EffectCommand::Draw, 16, RefusingStart};
    // No screen to fade on (args give no pictures): the cross-fade refuses too.
    const TransitionKind* pCross = FindTransitionKind(EffectCommand::Draw, "FADE-CROSS");
    // The same effect and scene go through all three passes, so a pause or waiter left behind by
    // one refusal would show at once.
    for (const TransitionKind* pKind : {&kMissing, &kRefused, pCross}) {
        SCOPED_TRACE(pKind->pszName);
        EXPECT_EQ(0, StartTransitionKind(*pKind, &fade, args, &scene));
        EXPECT_EQ(0, scene.IsPaused());
        EXPECT_EQ(nullptr, fade.GetPauseLink()->GetWaiter());
        EXPECT_FALSE(m_Tasks.Exists(&fade));
    }
}

TEST_F(StartKindTest, FadeCrossRunsAtTheDividedLengthAndWakesTheScene) {
    auto pScreen = Flat(0, 0, 0);
    auto pOld = Flat(10, 10, 10);
    auto pNew = Flat(200, 200, 200);
    CFadeCross fade;
    // Cleared first so that the 1 checked after the start can only come from the start itself.
    fade.SetSkippable(0);
    PauseLink scene;
    EffectStartArgs args;
    args.pszArgs[0] = "1000";
    args.nValues[0] = 1000;
    args.dwDivisor = 2;  // half-length effects: 500 ms, over after 255 ms
    args.pScreen = pScreen.get();
    args.pOld = pOld.get();
    args.pNew = pNew.get();
    const TransitionKind* pKind = FindTransitionKind(EffectCommand::Draw, "FADE-CROSS");
    ASSERT_NE(nullptr, pKind);
    ASSERT_EQ(1, StartTransitionKind(*pKind, &fade, args, &scene));
    EXPECT_EQ(1, scene.IsPaused());
    EXPECT_EQ(1, fade.IsSkippable());
    EXPECT_EQ(1, TransitionFlag());
    Frame();
    // The screen began at 0, so 10 shows that the first frame already draws the old picture.
    EXPECT_EQ(10, Red(pScreen.get(), 5, 5));
    // At 254 ms the scene still waits, and one more millisecond ends the fade, which pins the end
    // exactly.
    FrameAfter(254);
    EXPECT_EQ(0, scene.IsResume());
    FrameAfter(1);
    EXPECT_EQ(1, scene.IsResume());
    // The last frame is the new picture's full 200, not a mix that stops just short of it.
    EXPECT_EQ(200, Red(pScreen.get(), 5, 5));
    EXPECT_EQ(0, TransitionFlag());
}

}  // namespace
