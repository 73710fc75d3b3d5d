// The text rasteriser's state and its walk over a string: setters and their
// clamps, defaults, advances, what the glyph source is asked for, and what
// DrawText leaves behind.
#include <gtest/gtest.h>

#include "graphics/font_draw_test_support.h"

namespace {

const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

// Records, for every glyph, the rasteriser's position and colour at the time.
struct Recorder : StubGlyphs {
    CFontDraw* fd = nullptr;
    struct State {
        int x, y, r, g, b;
    };
    std::vector<State> states;
    void DrawGlyph(HDC dc, const LOGFONTA& font, uint8_t* bits, int pitch, int x, int y, const char* ch,
                   int length) override {
        states.push_back({fd->GetX(), fd->GetY(), fd->GetR(), fd->GetG(), fd->GetB()});
        StubGlyphs::DrawGlyph(dc, font, bits, pitch, x, y, ch, length);
    }
};

class FontDrawState : public ::testing::Test {
protected:
    void SetUp() override {
        fd.Init();
        rec.fd = &fd;
        fd.SetGlyphSource(&rec);
    }
    CFontDraw fd;
    Recorder rec;
};

TEST_F(FontDrawState, InitSetsTheDefaults) {
    EXPECT_STREQ(fd.GetFaceName(), kGothic);
    EXPECT_EQ(fd.GetR(), 255);
    EXPECT_EQ(fd.GetG(), 255);
    EXPECT_EQ(fd.GetB(), 255);
    EXPECT_EQ(fd.GetWeight(), 400);
    EXPECT_EQ(fd.GetX(), 0);
    EXPECT_EQ(fd.GetY(), 0);
    EXPECT_EQ(fd.GetCellWidth(), 20);
    EXPECT_EQ(fd.GetCellHeight(), 20);
    EXPECT_EQ(fd.GetLook(), 0);
}

// A second Init resets the state and keeps the work pictures (nothing leaks).
TEST_F(FontDrawState, InitAgainResetsTheState) {
    fd.SetLook(4);
    fd.SetSize(30, 30);
    fd.Init();
    EXPECT_EQ(fd.GetLook(), 0);
    EXPECT_EQ(fd.GetCellWidth(), 20);
    rec.ink["A"] = {{0, 0}};
    TestTarget t(8, 8, 888);
    fd.SetSize(4, 4);
    fd.DrawText(t.view, "A");
    EXPECT_EQ(t.Alpha(0, 0), 255);
}

TEST_F(FontDrawState, SettersClamp) {
    struct {
        int in, weight, look;
    } rows[] = {{-3, 0, 0}, {0, 0, 0}, {4, 400, 4}, {6, 600, 6}, {9, 900, 6}, {15, 1000, 6}};
    for (auto r : rows) {
        fd.SetWeight(r.in);
        fd.SetLook(r.in);
        EXPECT_EQ(fd.GetWeight(), r.weight) << r.in;
        EXPECT_EQ(fd.GetLook(), r.look) << r.in;
    }
    fd.SetColor(300, -5, 128);
    EXPECT_EQ(fd.GetR(), 255);
    EXPECT_EQ(fd.GetG(), 0);
    EXPECT_EQ(fd.GetB(), 128);
    fd.SetSize(-1, 30);
    EXPECT_EQ(fd.GetCellWidth(), 0);
    EXPECT_EQ(fd.GetCellHeight(), 30);
    fd.SetPos(-7, 123456);
    EXPECT_EQ(fd.GetX(), -7);
    EXPECT_EQ(fd.GetY(), 123456);
}

// A script can ask for any cell: it is cut to what the work pictures hold at
// double size, and drawing at that size stays inside them.
TEST_F(FontDrawState, OversizedCellIsCutToTheWorkPictures) {
    fd.SetSize(1000, 100000);
    EXPECT_EQ(fd.GetCellWidth(), CFontDraw::kMaxCellWidth);
    EXPECT_EQ(fd.GetCellHeight(), CFontDraw::kMaxCellHeight);
    EXPECT_LE(8 + 2 * CFontDraw::kMaxCellWidth + 8, CFontDraw::kWorkWidth);
    EXPECT_LE(8 + 2 * CFontDraw::kMaxCellHeight + 8, CFontDraw::kWorkHeight);
    const int w = CFontDraw::kMaxCellWidth, h = CFontDraw::kMaxCellHeight;
    rec.ink["A"] = {{0, 0}, {2 * w - 1, 2 * h - 1}};
    TestTarget t(800, 600, 8888);
    for (int look : {0, 2, 3, 4}) {
        fd.SetLook(look);
        fd.DrawText(t.view, "A");
    }
    EXPECT_EQ(rec.calls.size(), 4u);
    EXPECT_NE(t.Alpha(w - 1, h - 1), 0);  // the far corner of the last (bordered) cell was drawn
}

TEST_F(FontDrawState, FaceNamesAreBoundedAndKeepWholeCharacters) {
    std::string longAscii(400, 'F');
    fd.SetFaceName(longAscii.c_str());
    EXPECT_EQ(std::strlen(fd.GetFaceName()), 259u);
    // 200 double-byte characters: the copy ends on a character boundary.
    std::string wide;
    for (int i = 0; i < 200; ++i) wide += "\x83\x53";
    fd.SetFaceName(wide.c_str());
    EXPECT_EQ(std::strlen(fd.GetFaceName()), 258u);
    // The logical font's face holds at most 31 bytes, again in whole characters.
    fd.SetLook(0);
    fd.SetSize(4, 4);
    TestTarget t(8, 8, 888);
    fd.DrawText(t.view, "A");
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].face, wide.substr(0, 30));
    fd.SetFaceName(nullptr);
    EXPECT_STREQ(fd.GetFaceName(), "");
}

TEST_F(FontDrawState, CharactersAdvanceByCellOrHalfCell) {
    fd.SetSize(21, 20);  // odd: a one-byte character advances 10
    fd.SetPos(5, 7);
    TestTarget t(200, 40, 888);
    fd.DrawText(t.view, "A\x93\xFA" "B\x96\x7B" "C");  // A 日 B 本 C
    ASSERT_EQ(rec.calls.size(), 5u);
    const int xs[] = {5, 15, 36, 46, 67};
    const char* chars[] = {"A", "\x93\xFA", "B", "\x96\x7B", "C"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rec.states[i].x, xs[i]) << i;
        EXPECT_EQ(rec.states[i].y, 7) << i;
        EXPECT_EQ(rec.calls[i].ch, chars[i]) << i;
    }
}

// A lead byte right before the end is one character; the walk stops there.
TEST_F(FontDrawState, LeadByteAtTheEndIsOneByte) {
    fd.SetSize(20, 20);
    TestTarget t(100, 30, 888);
    const char text[] = {'A', '\x93', '\0', 'Z', 'Z', '\0'};
    fd.DrawText(t.view, text);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[1].ch, "\x93");
    EXPECT_EQ(rec.states[1].x, 10);
}

TEST_F(FontDrawState, AtMostAThousandAndTwentyFourCharacters) {
    fd.SetSize(2, 2);
    fd.SetPos(0, 0);
    TestTarget t(4000, 4, 888);
    std::string text(1500, 'a');
    fd.DrawText(t.view, text.c_str());
    EXPECT_EQ(rec.calls.size(), static_cast<size_t>(CFontDraw::kMaxChars));
}

TEST_F(FontDrawState, GlyphsAreRenderedInNeutralInkAtTheLooksSize) {
    fd.SetSize(12, 14);
    fd.SetColor(10, 20, 30);
    fd.SetWeight(10);
    TestTarget t(100, 30, 565);
    struct {
        int look;
        int origin;
        LONG height;
    } rows[] = {{0, 4, 14}, {2, 8, 28}, {3, 8, 28}, {4, 8, 28}};
    for (auto r : rows) {
        rec.calls.clear();
        rec.states.clear();
        fd.SetLook(r.look);
        fd.DrawText(t.view, "\x93\xFA");
        ASSERT_EQ(rec.calls.size(), 1u) << r.look;
        EXPECT_EQ(rec.calls[0].x, r.origin) << r.look;
        EXPECT_EQ(rec.calls[0].y, r.origin) << r.look;
        EXPECT_EQ(rec.calls[0].height, r.height) << r.look;
        EXPECT_EQ(rec.calls[0].weight, 1000) << r.look;
        EXPECT_EQ(rec.states[0].r + rec.states[0].g + rec.states[0].b, 3) << r.look;  // (1, 1, 1)
    }
}

// Whatever the look (including those that draw nothing) and the format,
// position and colour are as before the call.
TEST_F(FontDrawState, DrawTextRestoresPositionAndColour) {
    rec.ink["A"] = StubGlyphs::Block(0, 0, 8, 8);
    for (uint32_t code : {0u, 555u, 565u, 888u, 8888u, 24u}) {
        for (int look = 0; look <= 6; ++look) {
            TestTarget t(64, 16, code);
            fd.SetLook(look);
            fd.SetSize(8, 8);
            fd.SetPos(3, 4);
            fd.SetColor(9, 8, 7);
            fd.DrawText(t.view, "AAA");
            EXPECT_EQ(fd.GetX(), 3);
            EXPECT_EQ(fd.GetY(), 4);
            EXPECT_EQ(fd.GetR(), 9);
            EXPECT_EQ(fd.GetG(), 8);
            EXPECT_EQ(fd.GetB(), 7);
            EXPECT_EQ(fd.GetCellWidth(), 8);
        }
    }
}

TEST_F(FontDrawState, LooksAndFormatsThatDrawNothing) {
    rec.ink["A"] = StubGlyphs::Block(0, 0, 16, 16);
    fd.SetSize(8, 8);
    struct {
        int look;
        uint32_t code;
    } rows[] = {{1, 888}, {5, 8888}, {6, 565}, {0, 24}, {2, 32}, {4, 1}};
    for (auto r : rows) {
        TestTarget t(16, 16, r.code, 0x5A, 0x5A);
        const std::vector<uint8_t> before = t.pixels;
        fd.SetLook(r.look);
        EXPECT_TRUE(fd.DrawText(t.view, "A"));
        EXPECT_EQ(t.pixels, before) << r.look << " " << r.code;
        EXPECT_EQ(t.alpha, std::vector<uint8_t>(t.alpha.size(), 0x5A));
    }
    EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
