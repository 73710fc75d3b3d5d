// The looks pixel by pixel, in every pixel format, from a glyph whose ink is
// known: coverage, the border picture, the blend over the target's alpha,
// and the shadow the message windows draw first.
#include <gtest/gtest.h>

#include "graphics/font_draw_test_support.h"

namespace {

class FontDrawLooks : public ::testing::Test {
protected:
    void SetUp() override {
        fd.Init();
        fd.SetGlyphSource(&stub);
        fd.SetSize(4, 4);
        fd.SetPos(0, 0);
        fd.SetColor(200, 100, 50);
        // A 3x3 block of double-size ink around the sample point of cell pixel (1, 1).
        stub.ink["B"] = StubGlyphs::Block(1, 1, 4, 4);
    }
    void Draw(TestTarget& t, int look, const char* text = "B") {
        fd.SetLook(look);
        fd.DrawText(t.view, text);
    }
    CFontDraw fd;
    StubGlyphs stub;
};

// What a pixel of each format holds for the colour (200, 100, 50).
struct FormatCase {
    uint32_t code;
    uint32_t text;  // the text colour as stored
    int bytes;
};
const FormatCase kFormats[] = {
    {0, 0xC86432, 3}, {888, 0xC86432, 3}, {8888, 0xC86432, 4}, {565, 0xCB26, 2}, {555, 0x6586, 2},
};

uint32_t Stored(TestTarget& t, int x, int y) {
    const uint8_t* p = t.At(x, y);
    switch (BytesOf(t.view.code)) {
        case 2: return t.Word(x, y);
        case 4: return t.Dword(x, y);
        default: return static_cast<uint32_t>(p[0]) | (p[1] << 8) | (p[2] << 16);
    }
}

TEST_F(FontDrawLooks, PlainSetsInkPixelsToTheColourAndOpaqueAlpha) {
    stub.ink["P"] = {{0, 0}, {3, 2}};
    for (const FormatCase& f : kFormats) {
        TestTarget t(6, 6, f.code);
        fd.SetPos(1, 1);
        Draw(t, 0, "P");
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool ink = (x == 1 && y == 1) || (x == 4 && y == 3);
                EXPECT_EQ(Stored(t, x, y), ink ? f.text : 0u) << f.code << " " << x << "," << y;
                EXPECT_EQ(t.Alpha(x, y), ink ? 255 : 0) << f.code << " " << x << "," << y;
            }
    }
}

// Coverage counts the centre twice when an opposite pair is inked, and of
// the diagonals only up-right and down-left.
TEST_F(FontDrawLooks, AntiAliasedCoverageAlphaPerFormat) {
    // Coverage of the 4x4 cell pixels for the 3x3 ink block.
    const int coverage[4][4] = {
        {0, 2, 1, 0},
        {2, 8, 2, 0},
        {1, 2, 0, 0},
        {0, 0, 0, 0},
    };  // [y][x]
    for (const FormatCase& f : kFormats) {
        TestTarget t(4, 4, f.code);  // black and transparent
        Draw(t, 2);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const int s = coverage[y][x];
                // The software path is lighter at the edges: s * 255 >> 3.
                const int a = s == 0 ? 0 : f.code == 0 ? (s * 255) >> 3 : ((s + 8) * 255) >> 4;
                EXPECT_EQ(t.Alpha(x, y), a) << f.code << " " << x << "," << y;
                // Over a transparent pixel the colour stays exactly the text colour.
                EXPECT_EQ(Stored(t, x, y), s ? f.text : 0u) << f.code << " " << x << "," << y;
            }
    }
}

TEST_F(FontDrawLooks, AntiAliasedAlphaValues) {
    struct {
        uint32_t code;
        int edge, corner, centre;  // alpha at coverage 2, 1 and 8
    } rows[] = {{0, 63, 31, 255}, {888, 159, 143, 255}, {565, 159, 143, 255}};
    for (auto r : rows) {
        TestTarget t(4, 4, r.code);
        Draw(t, 2);
        EXPECT_EQ(t.Alpha(0, 1), r.edge) << r.code;
        EXPECT_EQ(t.Alpha(2, 0), r.corner) << r.code;
        EXPECT_EQ(t.Alpha(1, 1), r.centre) << r.code;
    }
}

TEST_F(FontDrawLooks, BlendOverOpaqueAndHalfTransparentPixels) {
    struct {
        uint8_t background, alpha;
        int channel, resultAlpha;  // at the edge pixel (0, 1), coverage alpha 159, text (200, 200, 200)
    } rows[] = {{100, 255, 162, 255}, {100, 128, 176, 207}, {100, 0, 200, 159}, {0, 255, 124, 255}};
    fd.SetColor(200, 200, 200);
    for (auto r : rows) {
        TestTarget t(4, 4, 888, r.background, r.alpha);
        Draw(t, 2);
        EXPECT_EQ(t.Rgb(0, 1), (std::vector<int>{r.channel, r.channel, r.channel})) << int(r.alpha);
        EXPECT_EQ(t.Alpha(0, 1), r.resultAlpha) << int(r.alpha);
        EXPECT_EQ(t.Rgb(3, 3), (std::vector<int>{r.background, r.background, r.background}));
    }
}

// The 16-bit formats blend in widened channels and store the narrowed result.
TEST_F(FontDrawLooks, SixteenBitBlendsWidenAndNarrow) {
    fd.SetColor(255, 255, 255);
    struct {
        uint32_t code;
        uint16_t edge, centre;
    } rows[] = {{565, 0x9CF3, 0xFFFF}, {555, 0x4E73, 0x7FFF}};
    for (auto r : rows) {
        TestTarget t(4, 4, r.code, 0, 255);  // opaque black
        Draw(t, 2);
        EXPECT_EQ(t.Word(0, 1), r.edge) << r.code;
        EXPECT_EQ(t.Word(1, 1), r.centre) << r.code;
        EXPECT_EQ(t.Alpha(0, 1), 255);
    }
}

TEST_F(FontDrawLooks, EightEightEightEightClearsTheFourthByte) {
    for (int look : {0, 2, 3, 4}) {
        TestTarget t(4, 4, 8888, 0xFF, 255);
        Draw(t, look);
        EXPECT_EQ(t.At(1, 1)[3], 0) << look;
    }
}

// The border: text colour on the ink, the ring grey beside it, black one
// step further, box-averaged down; opaque where marked, untouched elsewhere.
TEST_F(FontDrawLooks, BorderedPerFormat) {
    struct {
        uint32_t code;
        uint32_t side, outer;  // cell pixels (0, 1) / (1, 0) and (2, 1) / (1, 2)
    } rows[] = {
        {0, 0xA47259, 0x404040},  {888, 0xA47259, 0x404040}, {8888, 0xB9876E, 0x555555},
        {565, 0xA38A, 0x39E7},     {555, 0x51AA, 0x1CE7},
    };
    for (auto r : rows) {
        TestTarget t(4, 4, r.code, 0x11, 7);
        Draw(t, 3);
        const uint32_t untouched = Stored(t, 3, 3);
        const uint32_t text = kFormats[r.code == 0 ? 0 : r.code == 888 ? 1 : r.code == 8888 ? 2 : r.code == 565 ? 3 : 4].text;
        EXPECT_EQ(Stored(t, 1, 1), text) << r.code;
        EXPECT_EQ(Stored(t, 0, 1), r.side) << r.code;
        EXPECT_EQ(Stored(t, 1, 0), r.side) << r.code;
        EXPECT_EQ(Stored(t, 2, 1), r.outer) << r.code;
        EXPECT_EQ(Stored(t, 1, 2), r.outer) << r.code;
        for (auto [x, y] : {std::pair{0, 0}, {2, 2}, {3, 1}, {2, 0}}) {
            EXPECT_EQ(Stored(t, x, y), untouched) << r.code << " " << x << "," << y;
            EXPECT_EQ(t.Alpha(x, y), 7) << r.code << " " << x << "," << y;
        }
        EXPECT_EQ(t.Alpha(1, 1), 255);
        EXPECT_EQ(t.Alpha(2, 1), 255);
    }
}

// Bordered and anti-aliased: coverage of the border's mark plane, blended
// with the box-averaged border picture.
TEST_F(FontDrawLooks, BorderedAntiAliasedOverTransparent) {
    struct {
        int x, y;
        std::vector<int> rgb;
        int alpha;
    } rows[] = {
        {1, 1, {200, 100, 50}, 255},  // inside the ink
        {0, 1, {164, 114, 89}, 191},  // ring and ink, coverage 6
        {2, 1, {64, 64, 64}, 255},    // ring and black ring, coverage 8
        {3, 1, {0, 0, 0}, 63},        // just outside the mark, coverage 2
        {0, 0, {114, 89, 76}, 63},    // the corner: coverage 2
        {3, 3, {0, 0, 0}, 0},
    };
    TestTarget t(4, 4, 888);
    Draw(t, 4);
    for (const auto& r : rows) {
        EXPECT_EQ(t.Rgb(r.x, r.y), r.rgb) << r.x << "," << r.y;
        EXPECT_EQ(t.Alpha(r.x, r.y), r.alpha) << r.x << "," << r.y;
    }
    // All five formats use s * 255 >> 3 for this look.
    for (uint32_t code : {0u, 565u, 555u, 8888u}) {
        TestTarget u(4, 4, code);
        Draw(u, 4);
        EXPECT_EQ(u.Alpha(0, 1), 191) << code;
        EXPECT_EQ(u.Alpha(3, 1), 63) << code;
    }
}

// A black shadow is drawn first, one pixel down and right as under ruby,
// then the text over it.
TEST_F(FontDrawLooks, ShadowUnderText) {
    TestTarget t(8, 8, 8888);
    fd.SetColor(0, 0, 0);
    fd.SetPos(1, 1);
    Draw(t, 2);
    fd.SetColor(255, 255, 255);
    fd.SetPos(0, 0);
    Draw(t, 4);
    struct {
        int x, y;
        uint32_t rgb;
        int alpha;
    } rows[] = {
        {2, 3, 0x000000, 159},  // the shadow alone
        {2, 1, 0x555555, 255},  // the text's outer ring (grey 0xAA in this format) covers the shadow
        {3, 1, 0x000000, 170},  // text alpha 63 over shadow alpha 143
        {1, 1, 0xFFFFFF, 255},  // the text alone
        {7, 7, 0x000000, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(t.Dword(r.x, r.y), r.rgb) << r.x << "," << r.y;
        EXPECT_EQ(t.Alpha(r.x, r.y), r.alpha) << r.x << "," << r.y;
    }
}

TEST_F(FontDrawLooks, ClippedAtEveryEdge) {
    stub.ink["F"] = StubGlyphs::Block(0, 0, 4, 4);  // plain: the whole cell
    struct {
        int x, y;
        int inked;  // pixels of the 6x6 target drawn
    } rows[] = {{-1, -1, 9}, {4, 4, 4}, {-4, 0, 0}, {0, 5, 4}, {6, 0, 0}, {2, -3, 4}, {0, 6, 0}};
    for (auto r : rows) {
        TestTarget t(6, 6, 888);
        fd.SetPos(r.x, r.y);
        Draw(t, 0, "F");
        int inked = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool in = x >= r.x && x < r.x + 4 && y >= r.y && y < r.y + 4;
                EXPECT_EQ(t.Alpha(x, y), in ? 255 : 0) << r.x << "," << r.y;
                inked += t.Alpha(x, y) != 0;
            }
        EXPECT_EQ(inked, r.inked) << r.x << "," << r.y;
    }
}

// Each character starts from a clean work picture: the ink of one does not
// show in the next.
TEST_F(FontDrawLooks, NoInkCarriesOverToTheNextCharacter) {
    stub.ink["W"] = StubGlyphs::Block(0, 0, 8, 8);
    for (int look : {0, 2, 3, 4}) {
        TestTarget t(12, 4, 888);
        fd.SetLook(look);
        fd.DrawText(t.view, "W");
        fd.SetPos(4, 0);
        fd.DrawText(t.view, "E");  // no ink of its own
        fd.SetPos(0, 0);
        for (int x = 4; x < 12; ++x)
            for (int y = 0; y < 4; ++y) EXPECT_EQ(t.Alpha(x, y), 0) << look << " " << x << "," << y;
    }
}

}  // namespace
