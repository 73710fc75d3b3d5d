// Drawing pages into text pictures: which glyphs fit, their colours (own,
// speaker, read text), and the glyph copy of the reveal.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../graphics/font_draw_test_support.h"
#include "graphics/alpha_mask.h"
#include "scene/text_layer.h"
#include "scene_fixture.h"
#include "script/message_page.h"
#include "script/script.h"

namespace {

struct Colour {
    uint8_t r, g, b;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

class TextLayerTest : public testing::Test {
protected:
    void SetUp() override {
        m_Script.GetSaveData().Alloc();
        CSaveData::SetDefaultSettings(&Settings(), 0);
        Settings().shadow = 0;
        Settings().antiAlias = 0;
        Settings().outline = 0;
        m_Font.Init();
        m_Glyphs.ink["A"] = StubGlyphs::Block(2, 2, 8, 8);
        m_Font.SetGlyphSource(&m_Glyphs);
        CTextLayer::SetContext(TextDrawContext{&m_Font, &m_Script, nullptr, 0});
        ASSERT_EQ(m_Target.Create(60, 20, 2048), 0);
        m_Page = std::make_unique<MessagePage>();
        std::memset(m_Page.get(), 0, sizeof *m_Page);
        m_Page->speakerColour = -1;
    }
    void TearDown() override {
        CTextLayer::SetContext(TextDrawContext{});
        m_Font.SetGlyphSource(nullptr);
    }
    SystemSettings& Settings() { return m_Script.GetSaveData().GetSettings(); }

    void AddGlyph(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        MessageGlyph& gl = m_Page->glyphs[m_Page->glyphCount++];
        gl.character[0] = 'A';
        gl.x = x;
        gl.y = y;
        gl.width = 10;
        gl.height = 10;
        gl.red = r;
        gl.green = g;
        gl.blue = b;
    }
    // The colour of the first inked pixel in the cell at (x, y), black when none.
    Colour InkAt(int x, int y) {
        for (int j = y; j < y + 10 && j < m_Target.GetHeight(); ++j)
            for (int i = x; i < x + 10 && i < m_Target.GetWidth(); ++i) {
                const uint8_t* p = m_Target.Lock() + j * m_Target.GetPitch() + i * 3;
                if (p[0] | p[1] | p[2]) return Colour{p[2], p[1], p[0]};
            }
        return Colour{0, 0, 0};
    }

    SoftwareSurfaces m_Software;
    CScript m_Script;
    CFontDraw m_Font;
    StubGlyphs m_Glyphs;
    CDirectDrawSurface m_Target;
    std::unique_ptr<MessagePage> m_Page;
};

TEST_F(TextLayerTest, GlyphsReachingTheRightOrBottomEdgeAreLeftOut) {
    AddGlyph(0, 0, 255, 0, 0);
    AddGlyph(50, 0, 255, 0, 0);   // 50 + 10 = width: left out
    AddGlyph(49, 0, 255, 0, 0);   // fits
    AddGlyph(20, 10, 255, 0, 0);  // 10 + 10 = height: left out
    ASSERT_EQ(CTextLayer::Render(&m_Target, m_Page.get(), 0, 0, 1), 1);
    EXPECT_EQ(m_Glyphs.calls.size(), 2u);
    EXPECT_EQ(InkAt(0, 0), (Colour{255, 0, 0}));
    EXPECT_EQ(InkAt(20, 10), (Colour{0, 0, 0}));
}

// Positions near the int limits (a page read from a damaged save) and ruby
// glyphs past the picture are dropped without overflowing; those inside draw.
TEST_F(TextLayerTest, GlyphsFarOutsideThePictureAndRubiesPastItAreDropped) {
    AddGlyph(INT32_MAX - 5, 0, 255, 0, 0);
    AddGlyph(0, INT32_MAX - 5, 255, 0, 0);
    AddGlyph(INT32_MIN + 5, 0, 255, 0, 0);
    AddGlyph(0, 0, 255, 0, 0);
    m_Page->glyphs[0].height = INT32_MAX;
    auto addRuby = [&](int x, int y, int w, int h) {
        MessageGlyph& g = m_Page->rubyGlyphs[m_Page->rubyGlyphCount++];
        g.character[0] = 'A';
        g.x = x;
        g.y = y;
        g.width = w;
        g.height = h;
    };
    addRuby(INT32_MAX - 5, 0, 9, 9);
    addRuby(0, 0, 9, INT32_MAX);
    addRuby(55, 0, 9, 9);  // 55 + 9 passes the 60-pixel picture
    addRuby(0, 15, 9, 9);  // 15 + 9 passes its 20 rows
    addRuby(20, 0, 9, 9);  // fits
    ASSERT_EQ(CTextLayer::Render(&m_Target, m_Page.get(), 10, 0, 1), 1);
    EXPECT_EQ(m_Glyphs.calls.size(), 2u);
    EXPECT_EQ(InkAt(10, 0), (Colour{255, 0, 0}));
    EXPECT_EQ(InkAt(30, 0), (Colour{255, 255, 255}));
}

TEST_F(TextLayerTest, SpeakerAndReadTextColours) {
    Settings().speakerColourSwitch = 1;
    Settings().speakerColours[2] = 0x00302010;  // red 0x10, green 0x20, blue 0x30
    Settings().readColourSwitch = 1;
    Settings().readColour[0] = Settings().readColour[1] = Settings().readColour[2] = 178;
    AddGlyph(0, 0, 255, 255, 255);
    struct Case {
        int speaker, read, readFlag, replay;
        Colour expected;
    } cases[] = {
        {-1, 0, 1, 0, {255, 255, 255}},
        {2, 0, 1, 0, {0x10, 0x20, 0x30}},
        {2, 1, 1, 0, {178, 178, 178}},  // a page read before
        {2, 1, 0, 0, {0x10, 0x20, 0x30}},  // a choice page or the backlog
        {-1, 1, 1, 1, {255, 255, 255}},    // a scene replay
        {45, 0, 1, 0, {255, 255, 255}},    // no such speaker
    };
    for (const auto& c : cases) {
        m_Page->speakerColour = c.speaker;
        m_Script.GetSaveData().m_nPageRead = c.read;
        CTextLayer::SetContext(TextDrawContext{&m_Font, &m_Script, nullptr, c.replay});
        CTextLayer::Render(&m_Target, m_Page.get(), 0, 0, c.readFlag);
        EXPECT_EQ(InkAt(0, 0), c.expected) << c.speaker << " " << c.read << " " << c.readFlag << " " << c.replay;
    }
}

TEST_F(TextLayerTest, StringsAdvanceByCellAndStopAtTheEdge) {
    ASSERT_EQ(CTextLayer::DrawString(&m_Target, "AAAAAAA", 0, 0, 20, 10, 255, 0, 0, 1), 1);
    // One-byte characters advance half a cell; a character that does not fit
    // is left out: pens 0, 10, 20, 30 fit a 60-wide picture with 20-wide cells.
    EXPECT_EQ(m_Glyphs.calls.size(), 4u);
    EXPECT_EQ(CTextLayer::DrawString(nullptr, "A", 0, 0, 20, 10, 0, 0, 0, 1), 0);
}

TEST_F(TextLayerTest, GlyphCopyModes) {
    CTextLayer layer;
    CDirectDrawSurface window;
    ASSERT_EQ(window.Create(60, 20, 2048), 0);
    ASSERT_EQ(layer.Init(&window, 60, 20), 1);
    CTextSurface& own = layer.Surface();
    own.FillRect(0, 0, 60, 20, 9, 9, 9);
    own.GetAlphaMask()->Fill(200);
    window.GetAlphaMask()->Fill(7);
    EXPECT_EQ(own.ApplyEffect(0, 1, 0, 0, 10, 10), 1);
    EXPECT_EQ(window.GetAlphaMask()->GetLine(5)[5], 200) << "mode 0 copies the glyph's alpha";
    EXPECT_EQ(window.Lock()[0], 9);
    EXPECT_EQ(own.ApplyEffect(0, 0, 10, 0, 10, 10), 1);
    EXPECT_EQ(window.GetAlphaMask()->GetLine(5)[15], 0) << "amount 0 clears it";
    EXPECT_EQ(own.ApplyEffect(1, 2, 20, 0, 10, 10), 1);
    EXPECT_EQ(window.GetAlphaMask()->GetLine(5)[25], 50);
    EXPECT_EQ(own.ApplyEffect(0, 1, 55, 0, 10, 10), 0) << "outside the target";
    EXPECT_EQ(window.GetAlphaMask()->GetLine(5)[57], 7);
    EXPECT_EQ(own.ApplyEffect(5, 1, 40, 0, 10, 10), 1);
    EXPECT_EQ(window.GetAlphaMask()->GetLine(5)[45], 7) << "modes above 4 copy nothing";
    EXPECT_EQ(layer.Init(nullptr, 0, 0), 0);
}

}  // namespace
