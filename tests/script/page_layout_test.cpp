// Message page layout: breaks by count and width, closing punctuation, icons,
// rubies, the number text and the backlog push.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_fixture.h"

namespace {

using PageTest = ScriptFixture;

const std::string kKana = "\x82\xa0";   // あ
const std::string kMaru = "\x81\x42";   // 。
const std::string kKagi = "\x81\x76";   // 」

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The glyph counts of the page's lines, from their y positions.
std::vector<int> LineLengths(const MessagePage& p)
{
    std::vector<int> out;
    int lastY = INT32_MIN;
    for (int i = 0; i < p.glyphCount; ++i) {
        if (p.glyphs[i].y != lastY) {
            out.push_back(0);
            lastY = p.glyphs[i].y;
        }
        ++out.back();
    }
    return out;
}

int Append(CScript& s, ScriptState* st, const std::string& text)
{
    return s.AppendText(&st->pages[0], st->pages[0].glyphCount, &st->styles[0], text.c_str(), CScript::kPageRect);
}

TEST_F(PageTest, LinesBreakAtTwentyTwoGlyphsUnlessPunctuationFollows)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> lines;
    } cases[] = {
        {"thirty glyphs", Repeat(kKana, 30), {22, 8}},
        {"a full stop as the 23rd stays on the line", Repeat(kKana, 22) + kMaru + Repeat(kKana, 7), {23, 7}},
        {"two closing marks make 24", Repeat(kKana, 22) + kMaru + kKagi + Repeat(kKana, 3), {24, 3}},
        {"never more than 24", Repeat(kKana, 22) + kMaru + kKagi + kMaru + kKana, {24, 2}},
        {"an icon after the 22nd stays", Repeat(kKana, 22) + "{none}" + kKana, {23, 1}},
        {"one-byte glyphs count as glyphs", std::string(30, 'a'), {22, 8}},
        {"a newline on a page without automatic breaks", kKana + "\n" + kKana, {2, 1}},
        {"a newline right after an automatic break is absorbed", Repeat(kKana, 22) + "\n" + kKana, {22, 2}},
    };
    for (const Case& c : cases) {
        CScript::ClearPage(&Page());
        Append(m_Script, m_pState, c.text);
        EXPECT_EQ(LineLengths(Page()), c.lines) << c.what;
    }
}

TEST_F(PageTest, GlyphGeometry)
{
    Append(m_Script, m_pState, Repeat(kKana, 23) + "ab\n");
    const MessagePage& p = Page();
    // Lines start 12 pixels below the origin and are 12 pixels apart.
    EXPECT_EQ(p.glyphs[0].y, 12);
    EXPECT_EQ(p.glyphs[22].y, 12 + 18 + 12);
    EXPECT_EQ(p.glyphs[1].x, 18);
    EXPECT_EQ(p.glyphs[23].width, 9);  // a one-byte glyph is half as wide
    EXPECT_EQ(p.glyphs[25].width, 0);  // "\n"
    EXPECT_EQ(p.glyphs[0].red, 255);
    EXPECT_EQ(p.rightExtent, 22 * 18);
    EXPECT_EQ(p.bottomExtent, 42 + 18);
    // An icon whose name is not in the table still takes a double-byte cell.
    CScript::ClearPage(&Page());
    Append(m_Script, m_pState, "{smile}" + kKana);
    EXPECT_EQ(Page().glyphCount, 2);
    EXPECT_EQ(Page().glyphs[0].iconFlag, 1);
    EXPECT_EQ(Page().glyphs[0].iconRow, 255);
    EXPECT_EQ(Page().glyphs[0].width, 18);
    EXPECT_EQ(Page().glyphs[1].x, 18);
    m_Script.GetEmotionIcons().Add("smile", "smile.bmp");
    Append(m_Script, m_pState, "{smile}{unclosed");
    EXPECT_EQ(Page().glyphs[2].iconRow, 0);
    EXPECT_EQ(Page().glyphCount, 4);  // a "{" without "}" takes the rest of the text
}

TEST_F(PageTest, OverfullPagesStopAtTheirLimits)
{
    EXPECT_EQ(Append(m_Script, m_pState, Repeat(kKana, 150)), 150);
    EXPECT_EQ(Append(m_Script, m_pState, Repeat(kKana, 150)), 42);  // 192 glyphs a page
    EXPECT_EQ(Page().glyphCount, MessagePage::kGlyphs);
    EXPECT_EQ(Append(m_Script, m_pState, "more"), 0);
    // Texts of 512 bytes or more are cut to 511.
    CScript::ClearPage(&Page());
    EXPECT_EQ(Append(m_Script, m_pState, std::string(600, 'a')), MessagePage::kGlyphs);
    // Rubies past 16 are refused; their base text still shows.
    CScript::ClearPage(&Page());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Run("<WIN-RUBI " + kKana + "," + Repeat(kKana, 15) + ">"), 1);
    EXPECT_EQ(Page().rubyCount, MessagePage::kRubies);
    EXPECT_EQ(Page().glyphCount, 20);
    EXPECT_EQ(Page().rubyGlyphCount, MessagePage::kRubyGlyphs);  // 64 ruby glyphs a page
}

TEST_F(PageTest, RubyPositions)
{
    // Two glyphs of 18 pixels under three ruby characters: 0, 13 and 26 pixels in.
    Append(m_Script, m_pState, "ab");
    EXPECT_EQ(Run("<WIN-RUBI " + Repeat(kKana, 2) + "," + Repeat(kKana, 3) + ">"), 1);
    const MessagePage& p = Page();
    ASSERT_EQ(p.rubyCount, 1);
    EXPECT_EQ(p.rubies[0].firstGlyph, 2);
    EXPECT_EQ(p.rubies[0].baseLength, 4);
    ASSERT_EQ(p.rubyGlyphCount, 3);
    int baseX = p.glyphs[2].x;
    EXPECT_EQ(p.rubyGlyphs[0].x - baseX, 0);
    EXPECT_EQ(p.rubyGlyphs[1].x - baseX, 13);
    EXPECT_EQ(p.rubyGlyphs[2].x - baseX, 26);
    EXPECT_EQ(p.rubyGlyphs[0].y, p.glyphs[2].y - 10);
    EXPECT_EQ(p.rubyGlyphs[0].width, 9);
    // One ruby character over a wide base is centred: x = base x + W/2 - 4.
    CScript::ClearPage(&Page());
    EXPECT_EQ(Run("<WIN-RUBI " + Repeat(kKana, 3) + "," + kKana + ">"), 1);
    EXPECT_EQ(Page().rubyGlyphs[0].x, Page().glyphs[0].x + 27 - 4);
    // A braced icon counts two bytes of base.
    EXPECT_EQ(Run("<WIN-RUBI {x}a," + kKana + ">"), 1);
    EXPECT_EQ(Page().rubies[1].baseLength, 3);
}

TEST_F(PageTest, NumberText)
{
    const std::string z = "\x82\x4f", one = "\x82\x50", c = "\x81\x43";
    struct Case {
        uint32_t value;
        int full, comma;
        std::string text;
    } cases[] = {
        {0, 0, 0, "0"},
        {1000, 0, 1, "1,000"},
        {999, 0, 1, "999"},
        {1234567, 0, 1, "1,234,567"},
        {static_cast<uint32_t>(-1), 0, 0, "4294967295"},
        {1000, 1, 0, one + z + z + z},
        {1000, 1, 1, one + c + z + z + z},
    };
    for (const Case& k : cases) EXPECT_EQ(CScript::FormatNumber(k.value, k.full, k.comma), k.text) << k.value;
    // Seven digits, full width with commas: nine double-byte characters.
    EXPECT_EQ(std::string(CScript::FormatNumber(1234567, 1, 1)).size(), 18u);
}

TEST_F(PageTest, BacklogRingCountsAtMostNinetyNine)
{
    Append(m_Script, m_pState, "hello");
    for (int i = 0; i < 150; ++i) m_Script.PushBacklog(m_pState);
    EXPECT_EQ(m_Backlog.count, 99);
    EXPECT_EQ(m_Backlog.writeIndex, 50);
}

TEST_F(PageTest, WinClearPushesOnlyTheNewPartOfThePage)
{
    std::string speaker = "\x81\x79" "Ann\x81\x7a";
    Run(speaker);
    Append(m_Script, m_pState, "first");
    Run("<SOUND-PLAY voice01,v1.ogg>");
    m_Script.PushBacklog(m_pState);  // a push leaves the page
    Page().pushedMark = 5;
    Append(m_Script, m_pState, "second");
    EXPECT_EQ(Run("<WIN-CLEAR>"), 1);
    const HistoryEntry& pushed = m_Backlog.entries[1];
    EXPECT_EQ(pushed.page.glyphCount, 6);
    EXPECT_STREQ(pushed.page.glyphs[0].character, "s");
    EXPECT_STREQ(pushed.page.speakerName, "Ann");
    EXPECT_STREQ(pushed.page.voiceNames[5], "v1.ogg");
    EXPECT_EQ(pushed.page.glyphs[0].y, 12);  // laid out anew
    // The next entry holds a full copy of the page, not yet counted.
    EXPECT_EQ(m_Backlog.writeIndex, 2);
    EXPECT_EQ(m_Backlog.count, 2);
    EXPECT_EQ(m_Backlog.entries[2].page.glyphCount, 11);
    EXPECT_EQ(m_Backlog.entries[2].page.pushedMark, 11);
    EXPECT_EQ(Page().glyphCount, 0);
    EXPECT_EQ(Page().speakerColour, -1);
}

}  // namespace
