/*
 * Draws into small in-memory pictures with the line, screen, noise, negate and brightness routines
 * and compares raw pixel values with results worked out beforehand. A test fills a TestPicture,
 * hands its view to a routine and reads pixels back through Get, in each format whose rounding or
 * channel widths matter. The line tests rely on pictures starting at zero, since any non-zero
 * pixel counts as drawn. The noise routine keeps state between calls, so its test depends on call
 * order and on resetting that state first.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "graphics/effect_blit.h"
#include "effect_pixels_fixture.h"

namespace {

// Comparing whole sets makes a stray pixel fail as surely as a missing one. The picture must hold
// nothing but the line.
std::set<std::pair<int, int>> Lit(TestPicture& p) {
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < p.view.height; ++y)
        for (int x = 0; x < p.view.width; ++x)
            if (p.Get(x, y) != 0) lit.insert({x, y});
    return lit;
}

TEST(DrawLine, ClipsAndPlotsBothEnds) {
    // The longer axis sets the pixel count: (0,0)-(3,1) lights one pixel per column and steps down
    // between x = 1 and x = 2, while (0,0)-(1,3) lights one per row. The last two lines miss the
    // 100 × 100 picture altogether.
    struct Case {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> lit;
    } cases[] = {
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {-50, -50, -10, -10, {}},
        {200, 5, 300, 5, {}},
    };
    for (const auto& c : cases) {
        TestPicture p(100, 100, 888);
        DrawLinePixels(p.view, c.x1, c.y1, c.x2, c.y2, 64, nullptr, false);
        EXPECT_EQ(Lit(p), c.lit) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
    TestPicture p(100, 100, 888);
    DrawLinePixels(p.view, -10, 5, 10, 5, 64, nullptr, false);
    std::set<std::pair<int, int>> expect;
    for (int x = 0; x <= 10; ++x) expect.insert({x, 5});
    EXPECT_EQ(Lit(p), expect);
}

TEST(DrawLine, ClipLineResults) {
    // ClipLine moves the end points in place: 1 reports a line that was cut, 0 one already inside,
    // -1 one with nothing left.
    int x1 = -10, y1 = 5, x2 = 10, y2 = 5;
    EXPECT_EQ(ClipLine(&x1, &y1, &x2, &y2, 0, 0, 99, 99), 1);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, 5);
    x1 = 1, y1 = 1, x2 = 5, y2 = 5;
    EXPECT_EQ(ClipLine(&x1, &y1, &x2, &y2, 0, 0, 99, 99), 0);
    // No single side rejects this line: its first end is only left of the window and its second
    // only above it. Along it x + y is 5, while the window starts at 20.
    x1 = -5, y1 = 10, x2 = 10, y2 = -5;  // passes the corner outside
    EXPECT_EQ(ClipLine(&x1, &y1, &x2, &y2, 10, 10, 99, 99), -1);
}

TEST(DrawLine, LightenValuesPerFormat) {
    // Strength 64 moves a channel about 64/255 of the way to white: from 100, 155 × 64 / 255 is
    // 38.9, giving 139. The fourth byte of 8888 is lifted too, from 0 to 64. A five-bit zero
    // becomes 8 in 565 but 7 in 555, so the two formats round differently.
    struct Case { DWORD format; DWORD before; DWORD after; } cases[] = {
        {888, 0x000000, 0x404040},
        {888, 0xFFFFFF, 0xFFFFFF},
        {888, 0x646464, 0x8B8B8B},  // 100 → 139
        {0, 0x646464, 0x8B8B8B},
        {8888, 0x00646464, 0x408B8B8B},
        {565, 0x0000, (8 << 11) | (16 << 5) | 8},
        {565, 0xFFFF, 0xFFFF},
        {555, 0x0000, (7 << 10) | (7 << 5) | 7},
    };
    for (const auto& c : cases) {
        TestPicture p(4, 1, c.format);
        p.Fill(c.before);
        DrawLinePixels(p.view, 0, 0, 3, 0, 64, nullptr, c.format == 0);
        EXPECT_EQ(p.Get(2, 0), c.after) << c.format << " " << std::hex << c.before;
    }
}

TEST(DrawLine, StopRuleOfEachPath) {
    // Mask byte under pixel x: 0, 128, 255.
    const BYTE bytes[3] = {0, 128, 255};
    // Byte 0 lets both paths draw and 255 protects in both; only 128 separates them. As 255 comes
    // last, the expectations hold whether a protecting byte ends the line or just skips its pixel.
    for (bool software : {true, false}) {
        TestPicture p(3, 1, software ? 0u : 888u);
        std::vector<BYTE> mask(bytes, bytes + 3);
        DrawLinePixels(p.view, 0, 0, 2, 0, 64, mask.data(), software);
        EXPECT_NE(p.Get(0, 0), 0u);
        EXPECT_EQ(p.Get(1, 0) != 0, software) << "128 protects only on surfaces";
        EXPECT_EQ(p.Get(2, 0), 0u);
    }
}

TEST(ScreenBlt, BlackWhiteAndKey) {
    TestPicture dst(4, 1, 888);
    dst.Set(0, 0, 0x000000);
    dst.Set(1, 0, 0x808080);
    dst.Set(2, 0, 0xFFFFFF);
    dst.Set(3, 0, 0x102030);
    TestPicture black(4, 1, 888);
    // Black adds nothing, so the destination still has its starting values for the white pass
    // below.
    EXPECT_EQ(ScreenBltPixels(dst.view, 0, 0, 4, 1, black.view, 0, 0), 0);
    EXPECT_EQ(dst.Get(1, 0), 0x808080u);
    TestPicture white(4, 1, 888);
    white.Fill(0xFFFFFF);
    // Blended normally, this pixel would raise the destination's green from 0x20 to 0xFE; an
    // unchanged pixel shows that the key is skipped whole.
    white.Set(3, 0, 0x00FF00);
    EXPECT_EQ(ScreenBltPixels(dst.view, 0, 0, 4, 1, white.view, 0, 0), 0);
    EXPECT_EQ(dst.Get(0, 0), 0xFEFEFEu);  // 0 + (255 × 255 >> 8)
    EXPECT_EQ(dst.Get(1, 0), 0xFEFEFEu);  // 128 + (127 × 255 >> 8)
    EXPECT_EQ(dst.Get(2, 0), 0xFFFFFFu);
    EXPECT_EQ(dst.Get(3, 0), 0x102030u) << "green never changes the destination";
}

TEST(ScreenBlt, ClipsAgainstBothPictures) {
    TestPicture dst(10, 10, 8888), src(4, 4, 8888);
    src.Fill(0xFFFFFFFF);
    EXPECT_EQ(ScreenBltPixels(dst.view, 20, 0, 4, 4, src.view, 0, 0), 3);
    // Both limits leave 2 × 2 pixels here: 10 - 8 in the destination and 4 - 2 in the source.
    EXPECT_EQ(ScreenBltPixels(dst.view, 8, 8, 4, 4, src.view, 2, 2), 0);
    EXPECT_NE(dst.Get(8, 8), 0u);
    EXPECT_NE(dst.Get(9, 9), 0u);
    EXPECT_EQ(dst.Get(7, 7), 0u);
    TestPicture dst2(10, 10, 8888);
    EXPECT_EQ(ScreenBltPixels(dst2.view, 0, 0, 4, 4, src.view, 2, 2), 0);
    EXPECT_NE(dst2.Get(1, 1), 0u);
    EXPECT_EQ(dst2.Get(2, 2), 0u) << "only 2 × 2 of the source lies inside it";
}

TEST(Noise, SequenceRepeatsPerRunAndDiffersPerCall) {
    ResetNoiseStates();
    TestPicture a(8, 4, 8888), b(8, 4, 8888);
    NoisePixels(a.view, true);
    NoisePixels(b.view, true);
    EXPECT_NE(a.bits, b.bits);
    // Rewinding makes c the first picture of the sequence again; it matches a only because size,
    // format and flag are the same.
    ResetNoiseStates();
    TestPicture c(8, 4, 8888);
    NoisePixels(c.view, true);
    EXPECT_EQ(a.bits, c.bits);
    // Neighbouring pixel pairs share one grey value; the fourth byte is 0.
    EXPECT_EQ(a.Get(0, 0), a.Get(1, 0));
    EXPECT_EQ(a.Get(0, 0) >> 24, 0u);
    // An odd width keeps the last column.
    TestPicture odd(3, 2, 888);
    // Columns 0 and 1 form a pair and column 2 has no partner, so it keeps this fill.
    odd.Fill(0x123456);
    NoisePixels(odd.view, true);
    EXPECT_EQ(odd.Get(2, 0), 0x123456u);
    // Software pictures run pairs across row ends.
    TestPicture soft(3, 2, 0);
    // Six pixels make three pairs, and the second joins (2, 0) to (0, 1). The fill's bytes all
    // differ, so equal bytes in the last pixel prove it was overwritten.
    soft.Fill(0x123456);
    NoisePixels(soft.view, false);
    EXPECT_EQ(soft.Get(2, 0), soft.Get(0, 1));
    EXPECT_EQ(soft.At(2, 1)[0], soft.At(2, 1)[1]);
}

TEST(Negate, TwiceRestoresExceptTheFourthByte) {
    // The fourth byte is cleared, not inverted: 0xAA becomes 0 and stays 0 on the second pass. For
    // 0x1234, 565 flips all 16 bits, whereas 555 leaves the unused top bit at 0.
    struct Case { DWORD format; DWORD v; DWORD once; DWORD twice; } cases[] = {
        {888, 0x123456, 0xEDCBA9, 0x123456},
        {0, 0x123456, 0xEDCBA9, 0x123456},
        {8888, 0xAA123456, 0x00EDCBA9, 0x00123456},
        {565, 0x1234, 0xEDCB, 0x1234},
        {555, 0x1234, 0x6DCB, 0x1234},
    };
    for (const auto& c : cases) {
        TestPicture p(2, 2, c.format);
        p.Fill(c.v);
        NegatePixels(p.view);
        EXPECT_EQ(p.Get(1, 1), c.once) << c.format;
        NegatePixels(p.view);
        EXPECT_EQ(p.Get(1, 1), c.twice) << c.format;
    }
}

TEST(AddBrightness, CopiesLiftsAndSaturates) {
    // k is added to each channel and capped: 0xF0 + 32 stops at 0xFF. In 8888 the fourth byte
    // rises as well, 0x01 to 0x11. Sixteen-bit formats scale k to the channel width, so 64 adds 8
    // to five bits and 16 to six; full red in 555 stays full.
    struct Case { DWORD format; DWORD src; BYTE k; DWORD out; } cases[] = {
        {888, 0x102030, 0, 0x102030},
        {888, 0x102030, 255, 0xFFFFFF},
        {888, 0x10F030, 32, 0x30FF50},
        {8888, 0x01102030, 16, 0x11203040},
        {565, 0x0000, 64, (8 << 11) | (16 << 5) | 8},
        {555, 0x7C00, 64, 0x7C00 | (8 << 5) | 8},
    };
    for (const auto& c : cases) {
        TestPicture src(3, 2, c.format), dst(3, 2, c.format);
        src.Fill(c.src);
        EXPECT_EQ(AddBrightnessPixels(dst.view, src.view, c.k), 0);
        EXPECT_EQ(dst.Get(2, 1), c.out) << c.format << " k=" << int(c.k);
    }
    TestPicture dst(2, 2, 888);
    EffectPixels empty;
    EXPECT_EQ(AddBrightnessPixels(dst.view, empty, 1), 1);
}

}  // namespace
