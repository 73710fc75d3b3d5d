// Which row each system button is drawn with: normal, hover, pressed, the
// rows of replays, empty backlogs, running modes and mute, and help rows.
#include "scene_fixture.h"

namespace {

// Draws the buttons from a sheet whose blocks carry their row number as a colour, so that one
// pixel of the target tells which row was used.
class SceneButtonsDraw : public SceneFixture {
public:
    // The table of cases below sets these through the fixture.
    using SceneFixture::m_Host;
    using SceneFixture::m_Scene;
    using SceneFixture::Settings;
    using SceneFixture::State;

protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Every button's rows share its place; row r's picture is the 8 × 8
        // block r of the sheet, coloured (r, 255 - r, 7).
        const int place[] = {40, 90, 140, 190, 240, 290, 340, 390, 440};
        // Rows come in groups of five, one group for each button: rows 4 to 8 lie at x 40, rows 9
        // to 13 at 90, and rows 44 to 48 at 440. Row 41 gives (41 - 4) / 5 = 7, so it lies at 390.
        for (int r = 4; r <= 48; ++r) m_Host.rows[r] = LayoutRect{place[(r - 4) / 5], 0, r * 8, 0, 8, 8};
        for (int r = 1; r <= 3; ++r) m_Host.rows[r] = LayoutRect{300, 50, r * 8, 0, 8, 8};
        // Both rows share one place at x 490 and differ only in their source block, which is set
        // next.
        m_Host.rows[49] = m_Host.rows[50] = LayoutRect{490, 0, 0, 0, 8, 8};
        m_Host.rows[49].srcX = 49 * 8;
        m_Host.rows[50].srcX = 50 * 8;
        StartText("p\r\n<WAIT-KEY>\r\n#\r\n");
        CDirectDrawSurface* sheet = m_Scene.GetButtonSurface(0);
        sheet->Free();
        // 52 blocks hold rows 0 to 51, so the highest row in use, 50, lies inside the sheet.
        ASSERT_EQ(sheet->Create(52 * 8, 8, 2048), 0);
        for (int r = 0; r < 52; ++r) sheet->FillRect(r * 8, 0, 8, 8, static_cast<BYTE>(r), static_cast<BYTE>(255 - r), 7);
        // A full mask lets the sheet's colours reach the target unmixed; a blended red byte would
        // no longer be a row number.
        sheet->GetAlphaMask()->Fill(255);
        ASSERT_EQ(m_Target.Create(520, 100, 2048), 0);
        // Buttons need these settings to be drawn; a later test turns them off one after the
        // other.
        Settings().buttonsShown = 1;
        State()->windowFrameSwitch = 1;
        State()->windowLayers[kWindowLayerFrame].shown = 1;
    }
    // The row drawn at (x, y): its red byte, -1 where nothing was drawn.
    int RowAt(int x, int y = 4) {
        // The target has three bytes a pixel: blue, green, red. The blue 7 marks a pixel of the
        // sheet, as the cleared target has blue 0, so row 0 could still be told from nothing
        // drawn.
        const uint8_t* p = m_Target.Lock() + y * m_Target.GetPitch() + x * 3;
        return p[0] == 7 ? p[2] : -1;
    }
    int Draw(int x, int y = 4) {
        // Clearing first keeps a button of an earlier drawing from being read as one of this
        // drawing. The picture stays afterwards, so RowAt can look at further places.
        m_Target.FillRect(0, 0, 520, 100, 0, 0, 0);
        m_Scene.DrawButtons(&m_Target);
        return RowAt(x, y);
    }
    CDirectDrawSurface m_Target;
};

TEST_F(SceneButtonsDraw, NormalHoverPressedAndOtherRows) {
    struct Case {
        const char* what;
        void (*set)(SceneButtonsDraw*);
        // x is the button's place plus 4, the middle of its 8-pixel block. Within a group of five
        // the offset gives the look: 0 normal, 1 hover, 2 pressed or running, 3 not available or
        // muted, 4 help. Auto starts at row 24, so running is 26, a selection gives 27 and help
        // 28.
        int x, row;
    } cases[] = {
        {"save normal", [](SceneButtonsDraw*) {}, 44, 4},
        {"save hover", [](SceneButtonsDraw* t) { t->m_Scene.m_nHoveredButton = kButtonSave; }, 44, 5},
        {"save pressed",
         [](SceneButtonsDraw* t) {
             // The pressed flag names no button by itself; the hovered button says which one is
             // held.
             t->m_Scene.m_nHoveredButton = kButtonSave;
             t->m_Scene.m_nButtonPressed = 1;
         },
         44, 6},
        {"save in a replay", [](SceneButtonsDraw* t) { t->m_Host.replay = 1; }, 44, 7},
        {"load in a replay", [](SceneButtonsDraw* t) { t->m_Host.replay = 1; }, 94, 12},
        {"empty backlog", [](SceneButtonsDraw*) {}, 144, 17},
        {"backlog with pages", [](SceneButtonsDraw* t) { t->m_Host.backlog = 3; }, 144, 14},
        {"skip running", [](SceneButtonsDraw* t) { t->m_Scene.m_nSkipMode = 1; }, 194, 21},
        {"skip during a selection", [](SceneButtonsDraw* t) { t->State()->selectionKind = 1; }, 194, 22},
        {"auto running", [](SceneButtonsDraw* t) { t->Settings().autoMode = 1; }, 244, 26},
        {"auto during a selection", [](SceneButtonsDraw* t) { t->State()->selectionKind = 1; }, 244, 27},
        {"mute all", [](SceneButtonsDraw* t) { t->Settings().muteAll = 1; }, 394, 41},
        {"knob muted", [](SceneButtonsDraw* t) { t->Settings().muteAll = 1; }, 444, 47},
        {"track muted", [](SceneButtonsDraw* t) { t->Settings().muteAll = 1; }, 494, 50},
        {"track", [](SceneButtonsDraw*) {}, 494, 49},
        {"knob dragged",
         [](SceneButtonsDraw* t) {
             // No button is hovered here: the drag flag alone ties the press to the knob.
             t->m_Scene.m_nButtonDrag = 1;
             t->m_Scene.m_nButtonPressed = 1;
         },
         444, 46},
        {"help after the mouse rests",
         [](SceneButtonsDraw* t) {
             t->m_Scene.m_nHoveredButton = kButtonAuto;
             t->m_Scene.m_nMouseStill = 1;
         },
         244, 28},
    };
    for (const auto& c : cases) {
        // All cases run on one scene, so whatever a case may have set is put back before the next
        // one sets its own.
        m_Scene.m_nHoveredButton = 0;
        m_Scene.m_nButtonPressed = m_Scene.m_nButtonDrag = m_Scene.m_nMouseStill = m_Scene.m_nSkipMode = 0;
        m_Host.replay = m_Host.backlog = 0;
        Settings().autoMode = Settings().muteAll = 0;
        // Volume 0 leaves the knob at the top of its track, where Draw's default y of 4 meets it.
        Settings().masterVolume = 0;
        State()->selectionKind = 0;
        c.set(this);
        EXPECT_EQ(Draw(c.x), c.row) << c.what;
    }
}

TEST_F(SceneButtonsDraw, TheKnobSitsAtTheMasterVolumeAndButtonsNeedTheirSwitches) {
    // The knob moves down one pixel for each step of volume: at 30 its block begins at y 30 and is
    // met at 34, while the place at y 4 is empty.
    Settings().masterVolume = 30;
    EXPECT_EQ(Draw(444, 34), 44);
    EXPECT_EQ(RowAt(444, 4), -1);
    // With the window's frame hidden only save, load and backlog remain.
    State()->windowLayers[kWindowLayerFrame].shown = 0;
    EXPECT_EQ(Draw(44), 4);
    EXPECT_EQ(Draw(244), -1);
    Settings().buttonsShown = 0;
    EXPECT_EQ(Draw(44), -1) << "nothing without the buttons-shown setting";
    // Turned on again so that the last check depends on the window frame's switch and not on this
    // setting.
    Settings().buttonsShown = 1;
    State()->windowFrameSwitch = 0;
    EXPECT_EQ(Draw(44), -1) << "nothing without the window frame";
}

TEST_F(SceneButtonsDraw, TheClickWaitMarkBlinksThroughItsRows) {
    m_Scene.m_nClickWait = 1;
    // -1 stands for a page whose text is fully shown; the next test uses 8 for one still being
    // revealed.
    m_Scene.m_nRevealState = -1;
    State()->waitIcon = 1;
    std::vector<int> rows;
    for (int i = 0; i < 36; ++i) {
        // Without this the dark part of the blink would still show the row of the frame before.
        m_Target.FillRect(0, 0, 520, 100, 0, 0, 0);
        // With these coordinates the mark lands at 300, 50, the place given to rows 1 to 3, and
        // the pixel is read four further in each way. The result is 1 in dark frames too.
        EXPECT_EQ(m_Scene.DrawWaitIcon(&m_Target, 702, 544), 1);
        rows.push_back(RowAt(304, 54));
    }
    // 14 + 3 + 3 + 15 makes 35 frames, so the 36th shows row 1 again.
    std::vector<int> expected;
    expected.insert(expected.end(), 14, 1);
    expected.insert(expected.end(), 3, 2);
    expected.insert(expected.end(), 3, 3);
    expected.insert(expected.end(), 15, -1);  // the dark part of the blink
    expected.push_back(1);
    EXPECT_EQ(rows, expected);
}

// The result and the drawing are checked apart: the call returns 1 even where the mark stays
// hidden, and 0 only in the case with choices shown.
TEST_F(SceneButtonsDraw, TheClickWaitMarkOnlyShowsWhenThePageWaitsShownWhole) {
    State()->waitIcon = 1;
    struct Case {
        const char* what;
        int clickWait, reveal, speakerStop, waitIcon, selection, result;
    } cases[] = {
        {"waiting, shown whole", 1, -1, 0, 1, 0, 1},
        {"still revealing", 1, 8, 0, 1, 0, 1},
        {"a speaker line's stop", 1, -1, 1, 1, 0, 1},
        {"WAIT-ICON off", 1, -1, 0, 0, 0, 1},
        {"not waiting", 0, -1, 0, 1, 0, 1},
        {"choices shown", 1, -1, 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        m_Scene.m_nClickWait = c.clickWait;
        m_Scene.m_nRevealState = c.reveal;
        m_Scene.m_nSpeakerStop = c.speakerStop;
        State()->waitIcon = c.waitIcon;
        State()->selectionKind = c.selection;
        bool drawn = false;
        // A whole blink, so that a drawing frame is met.
        for (int i = 0; i < 36; ++i) {
            m_Target.FillRect(0, 0, 520, 100, 0, 0, 0);
            EXPECT_EQ(m_Scene.DrawWaitIcon(&m_Target, 702, 544), c.result) << c.what;
            drawn = drawn || RowAt(304, 54) != -1;
        }
        // Only the case with this very text may draw, so a change to its wording in the table has
        // to be made here too.
        EXPECT_EQ(drawn, std::string(c.what) == "waiting, shown whole") << c.what;
    }
}

}  // namespace
