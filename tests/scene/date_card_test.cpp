/*
 * Runs the date card and the date selection as tasks on simulated frames, and checks them by state
 * number, by sampled pixels and by the glyphs asked of a stub source. A fake host lends both the
 * same screen, font and cross-fade, and records each fade time and the last variable set. A test
 * opens one of them with a waiting scene link behind it, steps frames of chosen length, sends
 * input between them, and reads the scene's resume flag to see that control came back. The
 * selection's fixture builds on the card's, so both share that screen, host and scene.
 */
#include "scene/date_card.h"
#include "scene/date_select.h"

#include <string>

#include "../effects/effect_fixture.h"
#include "../graphics/font_draw_test_support.h"
#include "effects/fade_cross.h"
#include "graphics/font_draw.h"
#include "platform/codepage.h"

namespace {

// The running game in small: one screen, the shared cross-fade, a
// rasteriser whose ink is known, and the two switches.
class FakeDateHost : public CDateHost {
public:
    CDirectDrawSurface* Screen() override { return screen; }
    int StartFade(DWORD ms, CDirectDrawSurface* dest, CDirectDrawSurface* from, CDirectDrawSurface* to,
                  PauseLink* waiter) override {
        // Noted before the start is tried, so a refused fade is listed as well.
        fadeMs.push_back(ms);
        if (fade.Start(ms, dest, from, to, 1, nullptr) != 1) return 0;
        // Linked only once the fade has started, so a refused one returns 0 with the waiter
        // untouched.
        fade.GetPauseLink()->SetWaiter(waiter);
        // Lets a click cut the fade short, which the click test relies on.
        fade.SetSkippable(1);
        return 1;
    }
    CFontDraw* Font() override { return font; }
    int IsDateSkip() override { return dateSkip; }
    int IsSkipMode() override { return skipMode; }
    void SetVariable(const char* name, int32_t value) override {
        variable = name;
        value_ = value;
    }

    CDirectDrawSurface* screen = nullptr;
    CFontDraw* font = nullptr;
    CFadeCross fade;
    // In the order asked: first the fade in, then the fade back.
    std::vector<DWORD> fadeMs;
    int dateSkip = 0;
    int skipMode = 0;
    std::string variable;
    // Outside everything SelectionValue is expected to give (-1 and 0 to 11), so a value written
    // by the selection stands out.
    int32_t value_ = -100;
};

// Holds the card together with all it borrows. The host keeps plain pointers to the screen and the
// font, so both must be set before a card is opened.
class DateCardTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        // Red, green and blue all differ from each other and from black or white paper, so a test
        // can tell the restored screen from the card.
        m_pScreen = Flat(10, 200, 30);
        m_Host.screen = m_pScreen.get();
        m_Font.SetGlyphSource(&m_Glyphs);
        ASSERT_TRUE(m_Font.CreateWorkDIB());
        m_Host.font = &m_Font;
    }
    void TearDown() override {
        // The screen goes before the base fixture is taken down; the host's pointer to it is dead
        // from here on.
        m_pScreen.reset();
        EffectFixture::TearDown();
    }
    // As the scene opens it: the screen kept as the background, the scene waiting.
    void Open(int month, int day, int weekday, int white) {
        m_Card.Open();
        m_Card.SetDate(month, day, weekday, white);
        m_Card.SetBackground(m_pScreen.get());
        m_Card.GetPauseLink()->SetWaiter(&m_Scene);
        // Paused with the resume flag cleared, so a later IsResume of 1 can only have been set
        // during the run.
        m_Scene.SetPause(1);
        m_Scene.SetResume(0);
    }
    // The task list decides, not the state number: the card has ended when it is no longer listed.
    bool Running() { return m_Tasks.Exists(&m_Card); }
    // Frames of `ms` until the card ends or `limit` frames pass; the time it took.
    DWORD RunToEnd(DWORD ms = 10, int limit = 2000) {
        // The limit keeps a card that never ends from hanging the test, so callers check Running()
        // as well. With frames of 1 ms the returned time is also the number of frames.
        DWORD total = 0;
        for (int i = 0; i < limit && Running(); ++i) {
            FrameAfter(ms);
            total += ms;
        }
        return total;
    }
    // Stops quietly at the limit or when the card ends, so a test that depends on the state must
    // assert it afterwards. For the card, 2 is the first fade, 3 the hold and 4 the fade back.
    void RunUntilState(int state, int limit = 500) {
        for (int i = 0; i < limit && Running() && m_Card.GetState() != state; ++i) FrameAfter(10);
    }

    std::unique_ptr<CDirectDrawSurface> m_pScreen;
    StubGlyphs m_Glyphs;
    CFontDraw m_Font;
    FakeDateHost m_Host;
    CDateCard m_Card{&m_Host};
    PauseLink m_Scene;
};

TEST_F(DateCardTest, FadesToTheCardHoldsASecondAndFadesBackToTheScreenAsItWas) {
    Open(8, 1, 3, 0);
    RunUntilState(3);
    ASSERT_EQ(3, m_Card.GetState());
    // The card is on the screen: black paper.
    EXPECT_EQ(0, Red(m_pScreen.get(), 5, 5));
    EXPECT_EQ(0, m_Scene.IsResume());
    // 990 ms is still inside the one-second hold; the 20 ms after it make 1010 and end it.
    FrameAfter(990);
    EXPECT_EQ(3, m_Card.GetState());
    FrameAfter(20);
    EXPECT_EQ(4, m_Card.GetState());
    RunToEnd();
    EXPECT_FALSE(Running());
    EXPECT_EQ(1, m_Scene.IsResume());
    // 10 and 30 are the red and blue SetUp filled the screen with.
    EXPECT_EQ(10, Red(m_pScreen.get(), 5, 5));
    EXPECT_EQ(30, Blue(m_pScreen.get(), 5, 5));
    EXPECT_EQ((std::vector<DWORD>{1000, 1000}), m_Host.fadeMs);
    // Reused: a second date runs the same way.
    m_Host.fadeMs.clear();
    // Same object, opened again with the other paper colour; Open clears the scene's resume flag,
    // so the check below is about this run.
    Open(9, 2, 0, 1);
    RunToEnd();
    EXPECT_EQ(1, m_Scene.IsResume());
    EXPECT_EQ(2u, m_Host.fadeMs.size());
}

TEST_F(DateCardTest, DateSkipOrSkipModeTakesTheTimeOut) {
    struct Case {
        const char* name;
        int dateSkip, skipMode;
    };
    const Case kCases[] = {{"date skip", 1, 0}, {"skip mode", 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_Host.dateSkip = c.dateSkip;
        m_Host.skipMode = c.skipMode;
        m_Host.fadeMs.clear();
        Open(8, 1, 3, 0);
        // Only the frames the steps take, no hold.
        EXPECT_LE(RunToEnd(1), 20u);
        EXPECT_FALSE(Running());
        // Both fades are still asked for, but with no length.
        EXPECT_EQ((std::vector<DWORD>{0, 0}), m_Host.fadeMs);
        EXPECT_EQ(1, m_Scene.IsResume());
    }
}

TEST_F(DateCardTest, AClickInAFadeCutsTheFadeButOnlyAClickInTheHoldEndsTheHold) {
    Open(8, 1, 3, 0);
    // Two frames bring the card from its opening into the first fade.
    FrameAfter(10);
    FrameAfter(10);
    ASSERT_EQ(2, m_Card.GetState());
    // In the first fade the card is paused and lets the click on to the fade.
    Send(WM_LBUTTONUP);
    EXPECT_EQ(0, m_Card.IsClicked());
    FrameAfter(10);
    FrameAfter(10);
    EXPECT_EQ(3, m_Card.GetState());
    // The hold goes on until its second is up or a click comes.
    FrameAfter(500);
    EXPECT_EQ(3, m_Card.GetState());
    // Releasing Enter counts as a click here, just like the left button; only half of the second
    // has passed.
    Send(WM_KEYUP, VK_RETURN);
    EXPECT_EQ(1, m_Card.IsClicked());
    FrameAfter(10);
    EXPECT_EQ(4, m_Card.GetState());
    FrameAfter(10);
    // Uncut, a fade of 1000 ms would need 100 frames of 10 ms; here ten frames are the limit and
    // 40 ms the most allowed.
    Send(WM_LBUTTONUP);
    // The second fade was cut short: the card ends within a few frames.
    EXPECT_LE(RunToEnd(10, 10), 40u);
    EXPECT_FALSE(Running());
}

// Being taken and ending the hold are separate: a released space is consumed, so it goes no
// further, yet counts no click. Presses and the right button are left to others.
TEST_F(DateCardTest, TakesEveryKeyReleaseButOnlyEnterOrALeftReleaseEndsTheHold) {
    struct Case {
        const char* name;
        UINT msg;
        WPARAM key;
        LRESULT consumed;
        int clicks;
    };
    const Case kCases[] = {
        {"left release", WM_LBUTTONUP, 0, 1, 1},  {"Enter released", WM_KEYUP, VK_RETURN, 1, 1},
        {"space released", WM_KEYUP, ' ', 1, 0},  {"right release", WM_RBUTTONUP, 0, 0, 0},
        {"left press", WM_LBUTTONDOWN, 0, 0, 0},  {"Enter pressed", WM_KEYDOWN, VK_RETURN, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Opening again must also clear the click: the space case follows two cases that set it
        // and expects 0.
        Open(8, 1, 3, 0);
        RunUntilState(3);
        // Handed straight to the card, so the return value is its own answer and not that of
        // another receiver.
        EXPECT_EQ(c.consumed, m_Card.WndProc(nullptr, c.msg, c.key, 0));
        EXPECT_EQ(c.clicks, m_Card.IsClicked());
        RunToEnd();
    }
}

// The ink of one character: a full double-size cell.
constexpr int kCell = 48;

TEST_F(DateCardTest, DrawsTheDateAndWeekdayCharacterByCharacterInTheCardsColours) {
    const std::string month = SJ("月");
    const std::string weekday = SJ("曜");
    // Only these two signs are given ink, so each sampled pixel tells where one known character
    // landed.
    m_Glyphs.ink[month] = StubGlyphs::Block(0, 0, 2 * kCell, 2 * kCell);
    m_Glyphs.ink[weekday] = StubGlyphs::Block(0, 0, 2 * kCell, 2 * kCell);
    struct Case {
        const char* name;
        int month, day, weekday, white;
        int paper, ink;
        const char* text;
    };
    // "%2d" pads one digit with a half-width space, so the month sign stays at 288.
    const Case kCases[] = {
        {"one-digit month, black", 8, 1, 3, 0, 0, 255, " 8月 1日水曜日"},
        {"two-digit month, white", 12, 25, 6, 1, 255, 0, "12月25日土曜日"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The glyph calls pile up across cases; without this the text of the first would lead the
        // second.
        m_Glyphs.calls.clear();
        auto target = Flat(90, 90, 90);
        // Rendering needs no open card: the date is set and drawn straight onto a separate
        // surface.
        m_Card.SetDate(c.month, c.day, c.weekday, c.white);
        m_Card.Render(target.get());
        std::string drawn;
        for (const auto& call : m_Glyphs.calls) drawn += call.ch;
        EXPECT_EQ(std::string(SJ(c.text)), drawn);
        EXPECT_EQ(c.paper, Red(target.get(), 5, 5));
        EXPECT_EQ(c.paper, Red(target.get(), 799, 599));
        // The month sign at 240 + 2 * 24, the weekday sign at 264 + 48.
        EXPECT_EQ(c.ink, Red(target.get(), 288 + 24, 180 + 24));
        EXPECT_EQ(c.paper, Red(target.get(), 288 - 4, 180 + 24));
        EXPECT_EQ(c.ink, Red(target.get(), 312 + 24, 230 + 24));
        EXPECT_EQ(c.paper, Red(target.get(), 312 - 4, 230 + 24));
    }
}

// The weekday comes from the story's variables (a day of 0 gives -1): a
// number outside the week draws no name instead of reading past the table.
TEST_F(DateCardTest, AWeekdayOutsideTheWeekDrawsNoName) {
    // Just below the week, just above it (0 to 6 are valid), and far beyond.
    for (int weekday : {-1, 7, 1000}) {
        SCOPED_TRACE(weekday);
        m_Glyphs.calls.clear();
        auto target = Flat(0, 0, 0);
        m_Card.SetDate(0, 0, weekday, 0);
        m_Card.Render(target.get());
        std::string drawn;
        for (const auto& call : m_Glyphs.calls) drawn += call.ch;
        // The date itself is still drawn in full; only the name is left out.
        EXPECT_EQ(std::string(SJ(" 0月 0日")), drawn);
    }
    EXPECT_EQ(nullptr, DateWeekdayName(-1));
    EXPECT_EQ(std::string(SJ("日曜日")), DateWeekdayName(0));
}

TEST_F(DateCardTest, AHugeDateStillFitsItsText) {
    auto target = Flat(0, 0, 0);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. Month
    // and day then take 11 and 10 characters instead of the usual two each.
    m_Card.SetDate(-2147483647 - 1, 2147483647, 0, 0);
    m_Card.Render(target.get());
    std::string drawn;
    for (const auto& call : m_Glyphs.calls) drawn += call.ch;
    EXPECT_EQ(std::string(SJ("-2147483648月2147483647日日曜日")), drawn);
}

// --- the date selection --------------------------------------------------------

class DateSelectTest : public DateCardTest {
protected:
    void SetUp() override {
        DateCardTest::SetUp();
        // Start() adds the task directly, so the surfaces it draws with have to exist beforehand.
        for (CDirectDrawSurface& p : m_Select.m_aSurface) p.Create(800, 600, 2048);
    }
    // Leaves the selection's state alone, so a test may set m_nState, m_nBlinkMode or the enabled
    // entries first and start from there.
    void Start() {
        m_Tasks.AddTask(&m_Select, 0x80000000u);
        m_Receivers.Add(&m_Select, 0);
        m_Select.GetPauseLink()->SetPause(0);
        m_Select.GetPauseLink()->SetWaiter(&m_Scene);
        m_Scene.SetPause(1);
        m_Scene.SetResume(0);
    }
    // Hides the card's Running, which is not virtual: the inherited RunToEnd and RunUntilState
    // would still watch m_Card, so the selection's tests use RunUntil or loops of their own.
    bool Running() { return m_Tasks.Exists(&m_Select); }
    void RunUntil(int state, int limit = 300) {
        for (int i = 0; i < limit && Running() && m_Select.m_nState != state; ++i) FrameAfter(10);
    }
    // Passes the message along the receivers in list order, skipping removed and paused ones,
    // until one returns nonzero. The position is packed into the last parameter, as Windows does
    // for mouse messages.
    void Mouse(UINT msg, int x, int y) {
        for (int i = 0; i < m_Receivers.GetCount(); ++i) {
            CMsgReceiver* p = m_Receivers.GetAt(i);
            if (p->m_bRemoved || p->m_bPaused) continue;
            if (p->WndProc(nullptr, msg, 0, MAKELPARAM(x, y)) != 0) break;
        }
    }

    CDateSelect m_Select{&m_Host};
};

TEST_F(DateSelectTest, HitTestFindsEnabledEntriesAndTheButtonByTheirBands) {
    // Disabled entries are never hit, so all are switched on before the bands are probed.
    for (int i = 0; i < CDateSelect::kEntries; ++i) m_Select.m_anEntryEnabled[i] = 1;
    m_Select.m_nButtonEnabled = 1;
    struct Case {
        int x, y, hit;
    };
    const Case kCases[] = {
        {500, 162, 1},  {500, 174, 1}, {500, 175, 0}, {500, 177, 2},  {500, 223, 3},
        {500, 224, 0},  {500, 225, 4}, {500, 240, 0}, {500, 241, 5},  {500, 272, 0},
        {500, 335, 10}, {500, 336, 0}, {474, 170, 0}, {475, 170, 1},  {563, 170, 1},
        {564, 170, 0},  {439, 373, 12}, {567, 407, 12}, {438, 380, 0}, {500, 372, 0},
        {500, 408, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(c.hit, m_Select.HitTest(c.x, c.y));
    }
    // Entries are numbered from 1 in a hit but stored from 0, so this is entry 1. The point (500,
    // 170) lies in its band, 162 to 174, and now gives 0.
    m_Select.m_anEntryEnabled[0] = 0;
    m_Select.m_nButtonEnabled = 0;
    EXPECT_EQ(0, m_Select.HitTest(500, 170));
    EXPECT_EQ(0, m_Select.HitTest(500, 380));
}

TEST_F(DateSelectTest, AChosenEntryFadesBackAndSetsItsSelection) {
    // Entries 1 and 2 give 0 and 1; from 3 to 11 the value equals the entry's number, so 2 is
    // never given; the button, 12, shares 11 with the last entry.
    const int kValues[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11};
    for (int chosen = 1; chosen <= 12; ++chosen) EXPECT_EQ(kValues[chosen - 1], CDateSelect::SelectionValue(chosen));
    EXPECT_EQ(-1, CDateSelect::SelectionValue(0));

    // Index 2 is entry 3, the one under the point (500, 215) used below.
    m_Select.m_anEntryEnabled[2] = 1;
    Start();
    RunUntil(4);
    ASSERT_EQ(4, m_Select.m_nState);
    // A release over nothing is taken and changes nothing.
    Mouse(WM_MOUSEMOVE, 10, 10);
    Mouse(WM_LBUTTONUP, 10, 10);
    FrameAfter(10);
    EXPECT_EQ(4, m_Select.m_nState);
    Mouse(WM_MOUSEMOVE, 500, 215);
    Mouse(WM_LBUTTONDOWN, 500, 215);
    Mouse(WM_LBUTTONUP, 500, 215);
    // Once chosen, the mouse no longer moves the choice.
    Mouse(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(3, m_Select.m_nChosen);
    for (int i = 0; i < 300 && Running(); ++i) FrameAfter(10);
    EXPECT_FALSE(Running());
    EXPECT_EQ("SEL_PID", m_Host.variable);
    EXPECT_EQ(3, m_Host.value_);
    EXPECT_EQ(1, m_Scene.IsResume());
    EXPECT_EQ((std::vector<DWORD>{500, 500}), m_Host.fadeMs);
}

TEST_F(DateSelectTest, TheBlinkEndsAfterFourBeatsOrAtAClick) {
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "time");
        // The same object serves both passes, so its state, mode and choice are put back by hand
        // before each start.
        m_Select.m_nState = 1;
        m_Select.m_nBlinkMode = 1;
        m_Select.m_nChosen = 0;
        m_Host.variable.clear();
        Start();
        RunUntil(3);
        ASSERT_EQ(3, m_Select.m_nState);
        // Past the fade in.
        FrameAfter(600);
        FrameAfter(10);
        if (click) {
            Mouse(WM_LBUTTONUP, 10, 10);
            FrameAfter(10);
            EXPECT_EQ(6, m_Select.m_nState);
        } else {
            // 600 ms more and it still blinks; the three further steps, 1500 ms in all, take it
            // past the last beat.
            for (int i = 0; i < 2; ++i) FrameAfter(300);
            EXPECT_EQ(3, m_Select.m_nState);
            for (int i = 0; i < 3; ++i) FrameAfter(300);
            EXPECT_NE(3, m_Select.m_nState);
        }
        for (int i = 0; i < 50 && Running(); ++i) FrameAfter(10);
        EXPECT_FALSE(Running());
        // Nothing was chosen: the variable is left alone.
        EXPECT_EQ("", m_Host.variable);
        // The ended selection must leave both lists before the next pass adds the same object to
        // them again.
        m_Tasks.RemoveKilled();
        m_Receivers.Purge();
        for (CDirectDrawSurface& p : m_Select.m_aSurface) p.Create(800, 600, 2048);
    }
}

// Each value has a four-byte text: a value wider than "%3d" keeps its first
// three characters instead of running into the next text.
TEST_F(DateSelectTest, ValuesAreDrawnThreeCharactersEachAndGainsOnlyOnOddBeats) {
    // With blink set, the gain is drawn in place of the value: 50 after 45 gives "  5" on beat 1
    // and nothing at all on beat 2.
    struct Case {
        const char* name;
        int blink, count, value, previous;
        const char* drawn;
    };
    const Case kCases[] = {
        {"plain", 0, 0, 42, 0, " 42"},
        {"wide value", 0, 0, 123456, 0, "123"},
        {"negative", 0, 0, -5000, 0, "-50"},
        {"gain on an odd beat", 1, 1, 50, 45, "  5"},
        {"nothing on an even beat", 1, 2, 50, 45, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_Select.m_nBlinkCount = c.count;
        // Only the first value varies. The other six stay 0 and still draw three characters each,
        // a gain of 0 included.
        for (int i = 0; i < CDateSelect::kValues; ++i) {
            m_Select.m_anValue[i] = i == 0 ? c.value : 0;
            m_Select.m_anPrevious[i] = i == 0 ? c.previous : 0;
        }
        m_Glyphs.calls.clear();
        auto target = Flat(0, 0, 0);
        m_Select.DrawPanel(target.get(), c.blink);
        std::string drawn;
        // Values 2 to 7 come first, then value 1 last.
        const size_t others = c.blink && c.count % 2 == 0 ? 0 : 6 * 3;
        // For the plain case 18 + 3 = 21 glyphs; on an even beat none. The loop then skips the
        // first 18 to read value 1 alone.
        ASSERT_EQ(others + std::string(c.drawn).size(), m_Glyphs.calls.size());
        for (size_t i = others; i < m_Glyphs.calls.size(); ++i) drawn += m_Glyphs.calls[i].ch;
        EXPECT_EQ(std::string(c.drawn), drawn);
    }
}

}  // namespace
