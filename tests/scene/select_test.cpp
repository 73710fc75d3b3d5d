/*
 * Checks how choices are registered, found under the pointer and followed. CSelect keeps two
 * kinds: rectangles with a text, and colours looked up in a mask picture; both hit tests answer
 * with an index, or -1 for no hit. ShowChoiceList and ShowMaskChoices fill it from the entries of
 * a ScriptState and write the count back there. JumpToChoice then moves the script to a label,
 * with or without a return entry on the call stack, and MakeChoiceGlide works out the pointer's
 * way to a choice.
 */
#include "scene/select.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/message_box_record.h"
#include "scene_fixture.h"
#include "script/script_fixture.h"
#include "script/script_state.h"

namespace {

TEST(SelectRects, HitTestTakesTheFirstSelectableChoiceEdgesIncluded) {
    CSelect sel;
    ASSERT_EQ(sel.SetChoice(0, 10, 10, 100, 30, kChoiceSelectable, "a"), 1);
    ASSERT_EQ(sel.SetChoice(1, 10, 40, 100, 60, kChoiceShown, "no label"), 1);
    ASSERT_EQ(sel.SetChoice(2, 10, 25, 100, 50, kChoiceSelectable, "overlaps 0 and 1"), 1);
    // Choices 0 and 2 share the rows 25 to 30, so (50,28) goes to 0 by order. At (50,45) choice 1
    // comes first but is passed over, and 2 answers. At (50,55) only choice 1 is left, so nothing
    // is hit.
    struct Case {
        int x, y, index;
    } cases[] = {
        {10, 10, 0},  {100, 30, 0}, {55, 20, 0},   // corners and inside
        {9, 20, -1},  {101, 20, -1},               // just outside
        {50, 28, 0},                               // overlap: the first wins
        {50, 45, 2},                               // choice 1 is shown but not selectable
        {50, 55, -1}, {50, 61, -1},
    };
    for (const Case& c : cases) {
        // Filled with -7 so that a left edge of 10 can only have been written by the hit test.
        RECT r{-7, -7, -7, -7};
        EXPECT_EQ(sel.HitTestRect(c.x, c.y, &r), c.index) << c.x << "," << c.y;
        if (c.index >= 0) {
            EXPECT_EQ(r.left, 10);
        }
    }
    RECT r{};
    // Success is 0 here and failure -1, whereas SetChoice reports success as 1 and refusal as 0.
    EXPECT_EQ(sel.GetChoiceRect(0, &r), 0);
    EXPECT_EQ(r.bottom, 30);
    // Choice 1 exists but is not selectable, so it gives no rectangle either; 3 was never set, and
    // the others lie outside the indexes 0 to 4.
    for (int n : {1, 3, 5, -1, 1000}) EXPECT_EQ(sel.GetChoiceRect(n, &r), -1) << n;
    sel.ClearChoices();
    EXPECT_EQ(sel.HitTestRect(55, 20, &r), -1);
}

TEST(SelectRects, OutOfRangeIndexesAndLongTextsAreRefusedOrCut) {
    CSelect sel;
    for (int n : {5, 6, -1, -100}) EXPECT_EQ(sel.SetChoice(n, 0, 0, 9, 9, kChoiceSelectable, "x"), 0) << n;
    const std::string longText(1000, 'q');
    ASSERT_EQ(sel.SetChoice(4, 0, 0, 9, 9, kChoiceSelectable, longText.c_str()), 1);
    // kTextSize counts the ending zero, so one character fewer remains of the 1000.
    EXPECT_EQ(std::strlen(sel.GetChoiceText(4)), size_t(CSelect::kTextSize - 1));
    // The text field is cleared before a shorter text goes in.
    sel.SetChoice(4, 0, 0, 9, 9, kChoiceSelectable, "ab");
    EXPECT_STREQ(sel.GetChoiceText(4), "ab");
    // Byte 2 is the ending zero of "ab"; byte 3 would still be a 'q' if the new text had just been
    // written over the old one.
    EXPECT_EQ(sel.GetChoiceText(4)[3], 0);
}

class SelectMask : public testing::Test {
protected:
    void SetUp() override {
        CDirectDrawSurface& m = *m_Sel.MaskPicture();
        ASSERT_EQ(m.Create(8, 4, 2048), 0);
        // The picture starts black and gets three stripes two pixels wide: red at x 0 and 1, green
        // at 2 and 3, white at 4 and 5. Columns 6 and 7 stay black.
        m.FillRect(0, 0, 8, 4, 0, 0, 0);
        m.FillRect(0, 0, 2, 4, 255, 0, 0);
        m.FillRect(2, 0, 2, 4, 0, 255, 0);
        m.FillRect(4, 0, 2, 4, 255, 255, 255);
        m_Sel.ClearMaskColors();
    }
    // Declared before m_Sel, so it is constructed first and destroyed last, and outlives the mask
    // picture reached through m_Sel.
    SoftwareSurfaces m_Software;
    CSelect m_Sel;
};

TEST_F(SelectMask, PixelColoursMapToTheirEntries) {
    ASSERT_EQ(m_Sel.SetMaskColor(3, 255, 0, 0), 1);
    ASSERT_EQ(m_Sel.SetMaskColor(7, 0, 255, 0), 1);
    ASSERT_EQ(m_Sel.SetMaskColor(9, 0, 255, 0), 1);  // same colour later: the first wins
    for (int i : {16, 17, -1}) EXPECT_EQ(m_Sel.SetMaskColor(i, 1, 2, 3), 0) << i;
    uint8_t r = 0, g = 0, b = 0;
    CSelect::GetPixelRGB(m_Sel.MaskPicture(), 3, 1, &r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 0);
    struct Case {
        int x, y, id;
    } cases[] = {
        {0, 0, 3}, {1, 3, 3}, {2, 2, 7}, {3, 0, 7},
        {4, 0, -1},             // white: no entry has it
        {6, 0, -1}, {7, 3, -1}, // black: cleared entries are black but have no id
    };
    for (const Case& c : cases) EXPECT_EQ(m_Sel.HitTestMask(c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST_F(SelectMask, UsedBlackEntryAndOffPictureReads) {
    // A black entry that comes first claims every black pixel.
    m_Sel.SetMaskColor(0, 0, 0, 0);
    // The same black stripe gave -1 while its matching entries were merely cleared; what makes an
    // entry count is its id, not its colour.
    EXPECT_EQ(m_Sel.HitTestMask(7, 0), 0);
    // A white entry must not answer for points off the picture, whose reads fail.
    m_Sel.SetMaskColor(1, 255, 255, 255);
    EXPECT_EQ(m_Sel.HitTestMask(4, 0), 1);
    // The picture is 8 by 4, so x = 8 and y = 4 are the first positions past its edges.
    for (auto [x, y] : {std::pair{-1, 0}, {8, 0}, {0, 4}, {800, 600}})
        EXPECT_EQ(m_Sel.HitTestMask(x, y), -1) << x << "," << y;
    m_Sel.MaskPicture()->Free();
    // White is still registered as entry 1, so the -1 comes from the freed picture and not from
    // the colour table.
    EXPECT_EQ(m_Sel.HitTestMask(4, 0), -1);
}

class SelectShow : public ScriptFixture {
protected:
    // The number k is both the place in the array and the index stored in the entry, so a choice
    // can be looked up in m_Sel under the same k.
    void Add(int k, const char* text, const char* label, uint8_t kind = 0) {
        ChoiceEntry& e = m_pState->choices[k];
        std::memset(&e, 0, sizeof e);
        e.kind = kind;
        e.index = static_cast<uint8_t>(k);
        std::strncpy(e.text, text, sizeof e.text);
        std::strncpy(e.label, label, sizeof e.label);
    }
    void ClearEntries() { std::memset(m_pState->choices, 0, sizeof m_pState->choices); }
    CSelect m_Sel;
};

TEST_F(SelectShow, ChoicesGetOneLineEachAndBoxesReachTheMinimumRight) {
    ClearEntries();
    Add(0, "Go", "a");
    Add(2, "Stay here for a while longer", "b");  // entry 1 left empty: a gap
    Add(3, "Wonder", "");                          // no label: shown only
    m_pState->currentWindow = 0;
    // The count covers entries that were drawn: the gap is skipped, while "Wonder" counts without
    // a label. Indexes do not close up over the gap, so the third entry stays choice 2.
    EXPECT_EQ(ShowChoiceList(m_Sel, m_Script, m_pState), 3);
    EXPECT_EQ(m_pState->choiceCount, 3);
    EXPECT_NE(PageText().find("Go"), std::string::npos);
    EXPECT_NE(PageText().find("Wonder"), std::string::npos);

    RECT r0{}, r2{};
    ASSERT_EQ(m_Sel.GetChoiceRect(0, &r0), 0);
    ASSERT_EQ(m_Sel.GetChoiceRect(2, &r2), 0);
    EXPECT_EQ(m_Sel.GetChoiceState(1), kChoiceNone);
    EXPECT_EQ(m_Sel.GetChoiceState(3), kChoiceShown);
    EXPECT_STREQ(m_Sel.GetChoiceText(2), "Stay here for a while longer");
    EXPECT_GE(r0.right, 452);
    EXPECT_GE(r2.right, 452);
    EXPECT_GT(r2.top, r0.top);  // each choice starts a new line
    // The boxes may share an edge row. Edges count as hits, so the earlier choice would take that
    // row.
    EXPECT_GE(r2.top, r0.bottom);
    // A point on the short choice's far right still picks it.
    EXPECT_EQ(m_Sel.HitTestRect(450, r0.top, nullptr), 0);
}

TEST_F(SelectShow, EntriesOfAnotherKindAreDrawnButNotRegistered) {
    ClearEntries();
    Add(0, "Text only", "a", 1);
    Add(1, "Real", "b");
    // Only "Real" is counted, unlike a choice of kind 0 without a label, which counts although it
    // cannot be picked.
    EXPECT_EQ(ShowChoiceList(m_Sel, m_Script, m_pState), 1);
    EXPECT_EQ(m_pState->choiceCount, 1);
    EXPECT_EQ(m_Sel.GetChoiceState(0), kChoiceNone);
    EXPECT_NE(PageText().find("Text only"), std::string::npos);
}

TEST_F(SelectShow, FullWidthTextAndBadWindowFromASaveStayInBounds) {
    ClearEntries();
    // No ending zero is written after the 150 characters, so reading has to stop by length; the
    // registered text must come out with exactly 150.
    for (int k = 0; k < ScriptState::kChoices; ++k) std::memset(m_pState->choices[k].text, 'w', 150);
    std::memset(m_pState->choices[0].label, 'L', 32);
    m_pState->currentWindow = 77;
    ShowChoiceList(m_Sel, m_Script, m_pState);
    EXPECT_LE(m_pState->pages[0].glyphCount, MessagePage::kGlyphs);
    EXPECT_EQ(std::strlen(m_Sel.GetChoiceText(0)), size_t(150));
}

TEST(SelectMasks, UsedEntriesRegisterTheirColours) {
    // Static storage starts out zeroed, so fields the test does not set are 0.
    static ScriptState state;
    std::memset(state.maskChoices, 0, sizeof state.maskChoices);
    state.maskChoices[0] = {1, 0};
    state.maskChoices[0].keyRed = 10;
    state.maskChoices[5].used = 1;
    state.maskChoices[5].index = 5;
    state.maskChoices[5].keyBlue = 200;
    state.maskChoices[6].used = 2;  // not a used entry
    state.maskChoices[7].used = 1;
    state.maskChoices[7].index = 200;  // damaged index: nothing stored
    CSelect sel;
    // Entries 0, 5 and 7 make the 3: the count takes in entry 7 although its index 200 is refused
    // and no colour is stored.
    EXPECT_EQ(ShowMaskChoices(sel, &state), 3);
    EXPECT_EQ(state.maskChoiceCount, 3);
    EXPECT_EQ(sel.m_anIds[0], 0);
    EXPECT_EQ(sel.m_abRed[0], 10);
    EXPECT_EQ(sel.m_anIds[5], 5);
    EXPECT_EQ(sel.m_abBlue[5], 200);
    EXPECT_EQ(sel.m_anIds[6], -1);
}

class SelectJump : public ScriptFixture {};

TEST_F(SelectJump, JumpsPushesAndRefuses) {
    LoadScript("x\r\n[here]\r\ny\r\n[there]\r\n#\r\n");
    // A call jump stores its return place and raises the depth by one, up to 99. A refused or
    // failed jump must leave the depth as it was.
    struct Case {
        int depth;
        const char* file;
        const char* label;
        int call;
        int result;
        int depthAfter;
    } cases[] = {
        {0, "", "there", 0, 1, 0},
        {0, "", "there", 1, 1, 1},
        {98, "", "there", 1, 1, 99},
        {99, "", "there", 0, 0, 99},  // full even for a plain jump
        {-1, "", "there", 1, 0, -1},  // a damaged depth from a save
        {0, "", "nowhere", 0, 0, 0},
        {0, "missing.txt", "there", 0, 0, 0},
    };
    for (const Case& c : cases) {
        m_pState->callDepth = c.depth;
        m_pState->lineIndex = 0;
        QmResetMessageBoxes();
        EXPECT_EQ(JumpToChoice(m_Script, m_pState, c.file, c.label, c.call, nullptr), c.result) << c.label << c.depth;
        EXPECT_EQ(m_pState->callDepth, c.depthAfter) << c.depth;
        const bool refused = c.depth >= 99 || c.depth < 0;
        // A missing file is reported by the loader; only the full stack speaks here.
        if (!c.file[0]) {
            // An unknown label fails without a message box, so its count stays 0 even though the
            // result is 0.
            EXPECT_EQ(QmLastMessageBox().count, refused ? 1 : 0) << c.depth;
        }
        if (refused) {
            EXPECT_EQ(QmLastMessageBox().caption, "ERROR");
        }
        if (c.result == 1) {
            EXPECT_GT(m_pState->lineIndex, 0);
        }
        if (c.call == 1 && c.result == 1) {
            // The return place goes into the slot of the old depth: a call at depth 98 fills slot
            // 98 and leaves the depth at 99.
            EXPECT_STREQ(m_pState->callScripts[c.depth], "main.txt");
            EXPECT_EQ(m_pState->callLines[c.depth], 0);
        }
    }
}

TEST(SelectGlide, StartsAtThePointerAndEndsOnTheChoice) {
    const RECT choice{30, 50, 452, 70};
    const RECT window{100, 200, 900, 850};
    const ChoiceGlide g = MakeChoiceGlide(choice, 40, 400, window, 19, 10, 20);
    // The choice's left edge is relative to the window, so the window's left is added: 30 + 100 +
    // 80 = 210.
    EXPECT_DOUBLE_EQ(g.targetX, 30 + 100 + 40 + 40);
    EXPECT_DOUBLE_EQ(g.targetY, 50 + 200 + 400 + 38 + 20);
    EXPECT_DOUBLE_EQ(g.ms, 200);
    // Elapsed 0: the start; elapsed 200: the target, whatever the distance.
    EXPECT_NEAR(g.targetX + g.ms * g.stepX, 10, 1e-9);
    EXPECT_NEAR(g.targetY + g.ms * g.stepY, 20, 1e-9);
}

}  // namespace
