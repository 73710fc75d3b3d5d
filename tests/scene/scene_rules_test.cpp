// Small rules of the scene that stand on their own: timers, the volume model,
// choice-key movement, button hit tests and stored-name bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "scene/choice_keys.h"
#include "scene/scene_buttons.h"
#include "scene/scene_volume.h"
#include "scene/wait_timer.h"
#include "script/fixed_name.h"

namespace {

// Checks the scene's free functions on plain values, with no host, script or surface behind them.
// The clock, the mouse position, the button rows and the set of present choices are all passed in,
// so each edge can be hit exactly. The volume tests follow one chain: the mouse gives a master
// value, master and kind give a level, and the level gives an attenuation. Levels count downward
// in loudness, 0 being full and 100 silent.
TEST(WaitTimer, FiresStrictlyAfterItsDurationAndClears) {
    WaitTimer t{};
    EXPECT_EQ(CheckTimerAt(&t, 0), 0) << "inactive";
    StartTimerAt(&t, 100, 1000);
    EXPECT_EQ(CheckTimerAt(&t, 1099), 0);
    EXPECT_EQ(CheckTimerAt(&t, 1100), 0) << "exactly the duration is not more";
    EXPECT_EQ(CheckTimerAt(&t, 1101), 1);
    EXPECT_EQ(t.active, 0);
    EXPECT_EQ(CheckTimerAt(&t, 5000), 0);
    // Across the wrap of the millisecond clock.
    StartTimerAt(&t, 10, 0xFFFFFFF0u);
    // The elapsed time is an unsigned difference, so the wrap does no harm: 0xFFFFFFFA is 10 ms
    // after the start, which is not yet more than 10, and 5 is 21 ms after it.
    EXPECT_EQ(CheckTimerAt(&t, 0xFFFFFFFAu), 0);
    EXPECT_EQ(CheckTimerAt(&t, 5), 1);
}

// Durations are unsigned, so a script's -1 taken as it is would become a wait of about 49 days;
// negative numbers are raised to 0 instead.
TEST(WaitTimer, NegativeScriptNumbersMeanNone) {
    EXPECT_EQ(NonNegative(-1), 0u);
    EXPECT_EQ(NonNegative(-100000), 0u);
    EXPECT_EQ(NonNegative(0), 0u);
    EXPECT_EQ(NonNegative(1500), 1500u);
}

TEST(SceneVolume, ChannelLevelsAndAttenuation) {
    // The level is 100 less the product of what both settings leave, with the fraction dropped: 10
    // and 83 leave 15.3, and 84.7 becomes 84. Up to level 90 each step costs 30, from 91 on it
    // costs 100, hence the jump from -2700 to -9100.
    struct Case { int kind, master, level, attenuation; } cases[] = {
        {0, 0, 0, 0},           // both at 100 %
        {50, 0, 50, -1500},
        {0, 50, 50, -1500},
        {50, 50, 75, -2250},    // 50 % of 50 %
        {100, 0, 100, -10000},  // silent
        {10, 83, 84, -2520},    // 90 % under a 17 % master: 15.3 % left
        {90, 0, 90, -2700},
        {91, 0, 91, -9100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChannelLevel(c.kind, c.master), c.level) << c.kind << "/" << c.master;
        EXPECT_EQ(LevelToAttenuation(c.level), c.attenuation) << c.level;
    }
    // The channels checked are the ends of each range: 0 to 1 for music, 2 to 4 for effects, 5 to
    // 10 for voices.
    EXPECT_EQ(KindOfChannel(0), kChannelBgm);
    EXPECT_EQ(KindOfChannel(1), kChannelBgm);
    EXPECT_EQ(KindOfChannel(2), kChannelSe);
    EXPECT_EQ(KindOfChannel(4), kChannelSe);
    EXPECT_EQ(KindOfChannel(5), kChannelVoice);
    EXPECT_EQ(KindOfChannel(10), kChannelVoice);
}

// The percentage is the share of the way from the present attenuation to -7000: from -1000 the way
// is 6000, so 50 % gives -4000. Even a channel at full volume reaches -7000 at 100 %.
TEST(SceneVolume, DuckingSinksTowardMinus7000) {
    EXPECT_EQ(DuckedAttenuation(-1000, 50), -4000);
    EXPECT_EQ(DuckedAttenuation(-1000, 0), -1000);
    EXPECT_EQ(DuckedAttenuation(-1000, 100), -7000);
    EXPECT_EQ(DuckedAttenuation(0, 100), -7000);
    EXPECT_EQ(DuckedAttenuation(-150, 1), -150 - 68);  // (6850 / -100) truncates toward zero
}

// The second argument is the window frame's y, and the track begins 40 below it. The upper limit
// of 83 keeps the knob from silencing the sound altogether.
TEST(SceneVolume, KnobDragClampsToTheTrack) {
    EXPECT_EQ(MasterFromMouse(400 + 40, 400), 0);
    EXPECT_EQ(MasterFromMouse(400 + 40 + 30, 400), 30);
    EXPECT_EQ(MasterFromMouse(0, 400), 0) << "above the track: 100 %";
    EXPECT_EQ(MasterFromMouse(2000, 400), 83) << "below the track: 17 %";
}

// The search steps in the direction of the move, around the ring, until it meets a present choice,
// and gives up with the hover unchanged when there is none. The limit at 2 belongs to the upward
// wrap; moving down reaches 3 directly. A count of 0 has no ring to wrap around and must return at
// once.
TEST(ChoiceKeys, MovesWrapsAndSkipsAbsentChoices) {
    auto all = [](int) { return true; };
    struct Case {
        int hovered, move, count;
        std::set<int> present;
        int result;
    } cases[] = {
        {0, -1, 5, {0, 1, 2, 3, 4}, 2},  // Up from 0 wraps to 4, then is held at 2
        {1, -1, 5, {0, 1, 2, 3, 4}, 0},
        {4, 1, 5, {0, 1, 2, 3, 4}, 0},   // Down from the last wraps to 0
        {-1, 1, 3, {0, 1, 2}, 1},        // no hover: from choice 0
        {0, 1, 5, {0, 3}, 3},            // over absent 1 and 2
        {0, -1, 3, {0, 1}, 1},           // Up wraps to 2 (absent), then 1
        {2, 1, 4, {2}, 2},               // around the ring back to itself
        {1, 1, 5, {}, 1},                // nothing present: hover unchanged
        {-1, -1, 5, {}, -1},
        {0, 1, 0, {}, 0},                // no choices at all
        {3, 0, 5, {0, 1, 2, 3, 4}, 3},
    };
    for (const auto& c : cases) {
        auto present = [&](int i) { return c.present.count(i) > 0; };
        EXPECT_EQ(MoveChoiceHover(c.hovered, c.move, c.count, present), c.result)
            << c.hovered << " " << c.move << " " << c.count;
    }
    EXPECT_EQ(MoveChoiceHover(3, -1, 5, all), 2);
}

// Each button's hit row at its own place: row i at (i × 10, 0), 8 × 8.
ButtonRow RowAt(int i) { return ButtonRow{i * 10, 0, 0, 0, 8, 8}; }

// Each button owns five consecutive rows and is hit by the first of them, so the cases step from 4
// to 44 by fives. The first three state fields are the replay flag, the backlog count and the
// selection flag; each one alone is enough to take its button away.
TEST(SceneButtons, HitTestConditionsAndEdges) {
    auto rows = [](int i) { return RowAt(i); };
    const ButtonState base{};
    struct Case {
        int row;
        ButtonState state;
        int32_t expected;
    } cases[] = {
        {4, base, kButtonSave},
        {4, ButtonState{1, 0, 0, 0, 0, 0}, kButtonNone},  // replay
        {9, base, kButtonLoad},
        {14, base, kButtonNone},                          // empty backlog
        {14, ButtonState{0, 3, 0, 0, 0, 0}, kButtonBacklog},
        {19, base, kButtonSkip},
        {19, ButtonState{0, 0, 1, 0, 0, 0}, kButtonNone}, // selection shown
        {24, base, kButtonAuto},
        {29, base, kButtonTitle},
        {34, base, kButtonHide},
        {39, base, kButtonMuteAll},
        {44, base, kButtonKnob},
    };
    for (const auto& c : cases) EXPECT_EQ(HitTestButtonRows(rows, c.state, c.row * 10 + 4, 4), c.expected) << c.row;
}

TEST(SceneButtons, KnobFollowsTheMasterAndTrackIsTaller) {
    auto rows = [](int i) { return RowAt(i); };
    ButtonState s{};
    // At master 40 the knob covers y 40 to 48 and lies on the track, so the knob has to be tested
    // first or it could never be taken.
    s.master = 40;
    // Row 44 spans x 440..448; the knob moves down by the master volume.
    EXPECT_EQ(HitTestButtonRows(rows, s, 444, 44), kButtonKnob);
    EXPECT_EQ(HitTestButtonRows(rows, s, 444, 4), kButtonTrack) << "the track keeps the row's place";
    // The track is 8 + 83 = 91 high from y 0, so 90 is its last row.
    EXPECT_EQ(HitTestButtonRows(rows, s, 444, 90), kButtonTrack) << "height + 83";
    EXPECT_EQ(HitTestButtonRows(rows, s, 444, 91), kButtonNone);
    s.muteAll = 1;
    EXPECT_EQ(HitTestButtonRows(rows, s, 444, 44), kButtonNone);
    EXPECT_EQ(HitTestButtonRows(rows, s, 444, 4), kButtonNone);
    ButtonState drag{};
    drag.drag = 1;
    // During a drag the position no longer matters, so the knob stays held when the mouse leaves
    // the track.
    EXPECT_EQ(HitTestButtonRows(rows, drag, 0, 500), kButtonKnob);
    // Edges are outside: x > row x and x < row x + width.
    EXPECT_EQ(HitTestButtonRows(rows, ButtonState{}, 40, 4), kButtonNone);
    // With both edges outside, a row 8 wide at x 40 is hit from 41 to 47; the same holds for its
    // top edge at y 0.
    EXPECT_EQ(HitTestButtonRows(rows, ButtonState{}, 48, 4), kButtonNone);
    EXPECT_EQ(HitTestButtonRows(rows, ButtonState{}, 41, 1), kButtonSave);
    EXPECT_EQ(HitTestButtonRows(rows, ButtonState{}, 41, 0), kButtonNone);
}

// A button's help text is in the last of its five rows: save starts at row 4 and gives 8, the knob
// at 44 gives 48. A button that cannot be used in the given state has no help, shown by -1.
TEST(SceneButtons, HelpRows) {
    ButtonState replay{};
    replay.replay = 1;
    EXPECT_EQ(HelpRowOfButton(kButtonSave, ButtonState{}), 8);
    EXPECT_EQ(HelpRowOfButton(kButtonSave, replay), -1);
    EXPECT_EQ(HelpRowOfButton(kButtonBacklog, ButtonState{}), -1);
    EXPECT_EQ(HelpRowOfButton(11, ButtonState{}), 33);
    EXPECT_EQ(HelpRowOfButton(kButtonKnob, ButtonState{}), 48);
    EXPECT_EQ(HelpRowOfButton(kButtonNone, ButtonState{}), -1);
}

TEST(FixedName, RefusesWhatDoesNotFitAndTerminates) {
    char field[32];
    // Filling the field first proves that the terminator and the zero in the last byte come from
    // the copy.
    std::memset(field, 'x', sizeof field);
    EXPECT_TRUE(CopyFixedName(field, "bg01.bmp"));
    EXPECT_STREQ(field, "bg01.bmp");
    EXPECT_EQ(field[31], 0);
    // 31 characters and the terminator fill the 32 bytes exactly; one character more is refused
    // before anything is written.
    const char exact31[] = "0123456789012345678901234567890";
    EXPECT_TRUE(CopyFixedName(field, exact31));
    EXPECT_STREQ(field, exact31);
    const char long32[] = "01234567890123456789012345678901";
    EXPECT_FALSE(CopyFixedName(field, long32));
    EXPECT_STREQ(field, exact31) << "a refused name leaves the field as it was";
    EXPECT_FALSE(CopyFixedName(field, nullptr));
    EXPECT_TRUE(CopyFixedName(field, ""));
    EXPECT_STREQ(field, "");
}

// A plain name has no path in it: separators, a colon and two dots in a row are refused wherever
// they stand, as in "a..b.mpg". The check must step over two-byte characters as a whole, or the
// 0x5C in the second case would pass for a backslash.
TEST(FixedName, PlainFileNames) {
    struct Case { const char* name; bool plain; } cases[] = {
        {"op.mpg", true},
        {"\x83\x5C.mpg", true},  // a Shift-JIS character whose trail byte is a backslash
        {"", false},
        {"..", false},
        {"../op.mpg", false},
        {"a..b.mpg", false},
        {"Movie\\op.mpg", false},
        {"Movie/op.mpg", false},
        {"C:op.mpg", false},
        {"/etc/passwd", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPlainFileName(c.name, 260), c.plain) << c.name;
    }
    EXPECT_FALSE(IsPlainFileName("a\\b", 260));
    // The limit counts the terminator, so a limit of 8 admits seven characters.
    EXPECT_FALSE(IsPlainFileName("abcdefgh", 8)) << "bounded length";
    EXPECT_TRUE(IsPlainFileName("abcdefg", 8));
}

}  // namespace
