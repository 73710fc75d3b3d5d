/*
 * Runs the rotating, zooming and additive stretching routines on small in-memory pictures and
 * checks where source pixels land and which destination pixels stay as they were. Sine, cosine and
 * scale are fixed-point numbers in which 1024 stands for one, so sine 0, cosine 1024 and scale
 * 1024 mean a plain copy. Sources are mostly filled with position-dependent values, which lets one
 * comparison prove both the place and the colour. Clipping, colour key, mask and alpha show up as
 * pixels that keep their earlier value, so the destination's starting contents matter.
 */
#include <gtest/gtest.h>

#include "graphics/effect_blit.h"
#include "effect_pixels_fixture.h"

namespace {

// A source whose every pixel encodes its own position.
TestPicture Numbered(int w, int h, DWORD format) {
    // The 0x10000 bit keeps even pixel (0, 0) different from an empty destination. Values are
    // unique while both sides are at most 256: (30, 20) becomes 0x1141E.
    TestPicture p(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.Set(x, y, static_cast<DWORD>((y << 8) | x | 0x10000));
    return p;
}

TEST(RotateBlt, NaturalSizeWithoutTurnCopiesAndKeepsTheRest) {
    for (DWORD format : {0u, 888u, 8888u, kPlaneFormat}) {
        SCOPED_TRACE(format);
        TestPicture src(8, 6, format);
        // The low byte alone runs from 1 to 48, so pixels stay distinct from each other and from
        // the 0x7F background even where only that byte is stored.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) src.Set(x, y, static_cast<DWORD>(0x10000 | (y << 8) | (y * 8 + x + 1)));
        TestPicture dst(12, 10, format);
        dst.Fill(0x7F);
        // The pair 4, 3 is the middle of the 8 × 6 source and serves as the pivot, which lands at
        // the position plus the pivot, here (6, 6).
        RotateBltPixels(dst.view, 2, 3, 4, 3, src.view, 0, 1024, 1024.0f);
        // Source pixel (cx, cy) lands on (x + cx, y + cy): a plain shift by (2, 3).
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                const bool inside = x >= 2 && x < 10 && y >= 3 && y < 9;
                if (inside)
                    EXPECT_EQ(dst.Get(x, y), src.Get(x - 2, y - 3)) << x << "," << y;
                else
                    EXPECT_EQ(dst.Get(x, y), 0x7Fu) << x << "," << y;
            }
        }
    }
}

TEST(RotateBlt, QuarterTurnAndDoubleSize) {
    TestPicture src = Numbered(40, 40, 8888);
    TestPicture dst(80, 80, 8888);
    // Angle 256: sine 1024, cosine 0. Source (cx + 10, cy) lands 10 below the centre.
    RotateBltPixels(dst.view, 20, 20, 20, 20, src.view, 1024, 0, 1024.0f);
    // The pivot lands at 20 + 20 = 40 on both axes. A positive sine turns the source's right
    // towards the destination's bottom.
    EXPECT_EQ(dst.Get(40, 50), src.Get(30, 20));
    EXPECT_EQ(dst.Get(40, 40), src.Get(20, 20));

    TestPicture big(80, 80, 8888);
    RotateBltPixels(big.view, 20, 20, 20, 20, src.view, 0, 1024, 2048.0f);
    // Twice as large about the centre point: destination (40 + 2k) shows source (20 + k).
    for (int k : {-10, -3, 0, 5, 9}) {
        // Each source pixel fills two columns, and odd offsets left of the pivot must round down:
        // column 35 is -5 from it, half of that is -2.5, and it shows source 17, not 18.
        EXPECT_EQ(big.Get(40 + 2 * k, 40), src.Get(20 + k, 20)) << k;
        EXPECT_EQ(big.Get(40 + 2 * k + 1, 40), src.Get(20 + k, 20)) << k;
    }
}

TEST(RotateZoomBlt, ResultCodesKeyAndMask) {
    TestPicture sheet(16, 16, 888);
    sheet.Fill(0x336699);
    sheet.Set(8, 8, 0x00FF00);  // the key: green
    TestPicture dst(32, 32, 888);
    // At scale 3.9 the 16-pixel sheet shrinks to about 0.06 pixel, so result 1 comes back with
    // nothing drawn. Below, result 2 reports a picture wholly outside: from x = -100 it ends at
    // -85.
    EXPECT_EQ(RotateZoomBltPixels(dst.view, 4, 4, sheet.view, 0, 0, 16, 16, 0, 1024, 3.9f, nullptr, 0), 1);
    EXPECT_EQ(dst.Get(12, 12), 0u);
    EXPECT_EQ(RotateZoomBltPixels(dst.view, -100, 4, sheet.view, 0, 0, 16, 16, 0, 1024, 1024.0f, nullptr, 0), 2);

    // The mask has one byte per destination pixel and is indexed by destination position, with its
    // row length passed last.
    std::vector<BYTE> mask(32 * 32, 0);
    mask[5 * 32 + 5] = 255;
    mask[6 * 32 + 6] = 254;
    EXPECT_EQ(RotateZoomBltPixels(dst.view, 4, 4, sheet.view, 0, 0, 16, 16, 0, 1024, 1024.0f, mask.data(), 32), 0);
    // The key at sheet (8, 8) shifts by 4 to this pixel. The sheet's last pixel lands on 19, which
    // makes (20, 20) the first one outside.
    EXPECT_EQ(dst.Get(12, 12), 0u) << "green is never copied";
    EXPECT_EQ(dst.Get(5, 5), 0u) << "mask byte 255 protects";
    EXPECT_EQ(dst.Get(6, 6), 0x336699u) << "mask byte 254 does not";
    EXPECT_EQ(dst.Get(19, 19), 0x336699u);
    EXPECT_EQ(dst.Get(20, 20), 0u);
}

TEST(RotateZoomBlt, SourceRectangleOfASheet) {
    TestPicture sheet = Numbered(32, 8, 8888);
    TestPicture dst(16, 16, 8888);
    // Cell (8, 0, 8, 8) drawn 1:1 at (4, 4).
    RotateZoomBltPixels(dst.view, 4, 4, sheet.view, 8, 0, 8, 8, 0, 1024, 1024.0f, nullptr, 0);
    // The cell's first pixel is 0x10008; ignoring the cell's offset would show 0x10000 instead.
    EXPECT_EQ(dst.Get(4, 4), sheet.Get(8, 0));
    EXPECT_EQ(dst.Get(11, 11), sheet.Get(15, 7));
    EXPECT_EQ(dst.Get(12, 12), 0u);
}

TEST(ZoomAlphaBlt, NaturalScaleCopiesOpaquePixelsAndSetsAlpha) {
    for (DWORD format : {0u, 888u, 8888u}) {
        SCOPED_TRACE(format);
        TestPicture src = Numbered(10, 10, format);
        src.FillAlpha(255);
        // This hole lands on (8, 8). At natural scale neighbours must not blend in, so it stays
        // exactly one pixel.
        src.A(3, 3) = 0;
        TestPicture dst(20, 20, format);
        dst.Fill(0x010203);
        EXPECT_EQ(ZoomAlphaBltPixels(dst.view, 5, 5, src.view, 1024), 0);
        // Only the three colour bytes are compared, leaving the fourth byte of 8888 open.
        EXPECT_EQ(dst.Get(5, 5) & 0xFFFFFF, src.Get(0, 0) & 0xFFFFFF);
        EXPECT_EQ(dst.Get(14, 14) & 0xFFFFFF, src.Get(9, 9) & 0xFFFFFF);
        EXPECT_EQ(dst.A(5, 5), 255);
        EXPECT_EQ(dst.Get(8, 8) & 0xFFFFFF, 0x010203u) << "source alpha 0 leaves the pixel";
        EXPECT_EQ(dst.A(8, 8), 0);
        EXPECT_EQ(dst.Get(15, 15) & 0xFFFFFF, 0x010203u);
    }
}

TEST(ZoomAlphaBlt, ResultCodes) {
    TestPicture src(10, 10, 8888);
    TestPicture dst(20, 20, 8888);
    // Result 1 means a side scales to zero, 3 that nothing overlaps. At x = -10 the picture covers
    // columns -10 to -1 and just misses; at (-5, -5) a 5 × 5 corner remains and is drawn.
    struct Case { int x, y, scale, result; } cases[] = {
        {0, 0, 0, 1},        // scaled width 0
        {0, 0, 50, 1},       // 10 × 50 / 1024 = 0
        {30, 0, 1024, 3},    // wholly right of the destination
        {-10, 0, 1024, 3},   // wholly left
        {0, -40, 2048, 3},   // wholly above
        {-5, -5, 1024, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ZoomAlphaBltPixels(dst.view, c.x, c.y, src.view, c.scale), c.result) << c.x << "," << c.scale;
}

TEST(ZoomAlphaBlt, HalfAndDoubleScale) {
    TestPicture src(4, 4, 888);
    src.Fill(0xC8C8C8);
    src.FillAlpha(255);
    TestPicture dst(20, 20, 888);
    EXPECT_EQ(ZoomAlphaBltPixels(dst.view, 0, 0, src.view, 2048), 0);
    // Inside the picture the filter mixes equal neighbours: the colour stays
    // within the rounding of the 255-based weights.
    EXPECT_NEAR(static_cast<int>(dst.At(2, 2)[0]), 200, 2);
    EXPECT_EQ(dst.Get(8, 8), 0u) << "8 × 8 picture ends at 7";
    TestPicture half(20, 20, 888);
    // 4 × 512 / 1024 leaves a 2 × 2 picture, so (1, 1) is its last pixel.
    EXPECT_EQ(ZoomAlphaBltPixels(half.view, 0, 0, src.view, 512), 0);
    EXPECT_NE(half.Get(1, 1), 0u);
    EXPECT_EQ(half.Get(2, 2), 0u);
}

TEST(ZoomAlphaBlt, SixteenBitDrawRuleDiffers) {
    // Alpha 0 at the sampled pixel but 255 at its right neighbour, sampled
    // half-way (scale 2048 gives fx = 128 on odd columns).
    for (DWORD format : {888u, 565u}) {
        SCOPED_TRACE(format);
        TestPicture src(2, 2, format);
        src.Fill(format == 565 ? 0xFFFF : 0xFFFFFF);
        src.A(1, 0) = 255;
        src.A(1, 1) = 255;
        TestPicture dst(4, 4, format);
        ZoomAlphaBltPixels(dst.view, 0, 0, src.view, 2048);
        // The 888 path goes by the sampled pixel's own alpha, which is 0, and skips it. The 565
        // path also draws when only the neighbour has alpha.
        if (format == 888)
            EXPECT_EQ(dst.Get(1, 0), 0u);
        else
            EXPECT_NE(dst.Get(1, 0), 0u);
    }
}

TEST(BilinearChannel, WeightsOutOf255) {
    const BYTE* mul = EffectMulRow(0);
    BYTE out = 0;
    // fx moves weight from the first value to the second, and fy from the first to the third. With
    // weights out of 256 this call would yield 199.
    BilinearChannel(&out, 255, 0, 10, 200, 30, 40, mul);
    EXPECT_EQ(out, 200);  // fx = 255 gives b its whole weight
    BilinearChannel(&out, 0, 0, 77, 1, 2, 3, mul);
    EXPECT_EQ(out, 77);
    BilinearChannel(&out, 0, 255, 0, 0, 255, 0, mul);
    EXPECT_EQ(out, 255);
    BilinearChannel(&out, 128, 0, 0, 255, 0, 0, mul);
    EXPECT_EQ(out, 128);
}

TEST(StretchAddBlt, SaturatesAndHonoursTheMask) {
    // Mid-grey plus white overflows every channel, so a missing cap or a carry into the next
    // channel would show: in 565, red 16 + 31 must stop at 31. The fourth byte of 8888 saturates
    // as well.
    struct F { DWORD format; DWORD white; DWORD grey; DWORD sum; } formats[] = {
        {888, 0xFFFFFF, 0x808080, 0xFFFFFF},
        {8888, 0xFFFFFFFF, 0x80808080, 0xFFFFFFFF},
        {565, 0xFFFF, 0x8410, 0xFFFF},
        {555, 0x7FFF, 0x4210, 0x7FFF},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        TestPicture src(2, 2, f.format);
        src.Fill(f.white);
        TestPicture dst(8, 8, f.format);
        dst.Fill(f.grey);
        std::vector<BYTE> mask(64, 0);
        mask[1 * 8 + 1] = 255;
        // The 2 × 2 source is stretched over columns and rows 0 to 3, so (4, 4) is just outside
        // and still grey for the black blit, which adds zero.
        EXPECT_EQ(StretchAddBltPixels(dst.view, 0, 0, 4, 4, src.view, mask.data(), 8), 0);
        EXPECT_EQ(dst.Get(0, 0), f.sum);
        EXPECT_EQ(dst.Get(1, 1), f.grey);
        EXPECT_EQ(dst.Get(4, 4), f.grey);
        TestPicture black(2, 2, f.format);
        EXPECT_EQ(StretchAddBltPixels(dst.view, 4, 4, 4, 4, black.view, nullptr, 0), 0);
        EXPECT_EQ(dst.Get(5, 5), f.grey);
    }
    TestPicture src(2, 2, 888), dst(8, 8, 888);
    EXPECT_EQ(StretchAddBltPixels(dst.view, 8, 0, 4, 4, src.view, nullptr, 0), 3);
}

}  // namespace
