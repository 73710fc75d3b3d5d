// Copies, colour keys, the blend through the alpha plane, fills, stretches
// and whole-picture copies, in every pixel format.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "graphics/direct_draw_surface.h"
#include "graphics_fixture.h"

namespace {

using gfx_test::Device;
using gfx_test::FillRaw;
using gfx_test::MmxFlag;
using gfx_test::PutRaw;
using gfx_test::Raw;

// The bits compared for a pixel of each format: 888 and the software format 0 share the default of
// 24 bits, and 555 leaves its top bit out.
uint32_t Mask(uint32_t code) {
    switch (code) {
        case 8888: return 0xFFFFFFFFu;
        case 565: return 0xFFFF;
        case 555: return 0x7FFF;
        default: return 0xFFFFFF;
    }
}

// Up to 100 x 100 pixels, x * 131 + y * 7 + 1 differs for each pixel and stays below 32768. The
// odd factor keeps such numbers apart in their low 15 bits, so a pixel taken from the wrong place
// shows even in 555.
uint32_t Pattern(uint32_t code, int x, int y) { return (0x9E3779B9u * (x * 131 + y * 7 + 1)) & Mask(code); }

// Every pixel of a w x h picture set to its Pattern value.
void PutPattern(CDirectDrawSurface& s, uint32_t code, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) PutRaw(s, x, y, Pattern(code, x, y));
}

uint32_t Key(uint32_t code) {
    switch (code) {
        case 565: return 0x07E0;
        case 555: return 0x03E0;
        default: return 0x00FF00;
    }
}

std::string Name(uint32_t code) { return "format " + std::to_string(code); }

// The tests of this class run once per pixel format. Some checks of return values and dirty
// rectangles are skipped for format 0, the software image.
class EveryFormat : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override { BuildBlendTables(); }
};

TEST_P(EveryFormat, CopyIsClippedAndMarksWhatItDrew) {
    uint32_t code = GetParam();
    Device dev(code);
    CDirectDrawSurface dst, src;
    gfx_test::Make(dst, dev, code, 800, 600);
    gfx_test::Make(src, dev, code, 100, 100);
    PutPattern(src, code, 100, 100);
    FillRaw(dst, 0x5);
    // The first 20 columns fall off the left edge and 90 rows off the bottom, so destination (x,
    // y) has to show source (x + 20, y - 590), and the drawn area is 80 x 10.
    EXPECT_EQ(0, dst.Blt(-20, 590, 100, 100, &src, 0, 0, BLT_COPY));
    for (int y = 590; y < 600; ++y)
        for (int x = 0; x < 80; ++x) ASSERT_EQ(Pattern(code, x + 20, y - 590), Raw(dst, x, y)) << x << "," << y;
    EXPECT_EQ(0x5u, Raw(dst, 80, 590));
    EXPECT_EQ(0x5u, Raw(dst, 0, 589));
    if (code != 0) {
        RECT r;
        dst.GetDirtyRect(&r);
        EXPECT_EQ(0, r.left);
        EXPECT_EQ(590, r.top);
        EXPECT_EQ(80, r.right);
        EXPECT_EQ(600, r.bottom);
        dst.ClearDirtyRect();
        EXPECT_EQ(1, dst.Blt(800, 0, 10, 10, &src, 0, 0, BLT_COPY)) << "wholly outside";
        EXPECT_FALSE(dst.IsDirty());
    }
}

// Whole rows between pictures of one width go as one block: only the rows
// asked for, from the source rows asked for.
TEST_P(EveryFormat, WholeRowCopyTakesOnlyTheRowsAskedFor) {
    uint32_t code = GetParam();
    Device dev(code);
    CDirectDrawSurface dst, src;
    gfx_test::Make(dst, dev, code, 64, 40);
    gfx_test::Make(src, dev, code, 64, 40);
    PutPattern(src, code, 64, 40);
    FillRaw(dst, 0x5);
    // Source row 5 lands on row 10, so row y shows source row y - 5. Copying the block from the
    // start of either picture would fail here.
    EXPECT_EQ(0, dst.Blt(0, 10, 64, 20, &src, 0, 5, BLT_COPY));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(y >= 10 && y < 30 ? Pattern(code, x, y - 5) : 0x5u, Raw(dst, x, y)) << x << "," << y;
    if (code != 0) {
        RECT r;
        dst.GetDirtyRect(&r);
        EXPECT_EQ(0, r.left);
        EXPECT_EQ(10, r.top);
        EXPECT_EQ(64, r.right);
        EXPECT_EQ(30, r.bottom);
    }
}

TEST_P(EveryFormat, GreenKeyIsTransparentInModesOtherThanZeroAndTwo) {
    uint32_t code = GetParam();
    Device dev(code);
    // The colour key is the fallback, not a listed mode: 5 and a value with all bits set act just
    // like 1.
    for (uint32_t mode : {1u, 5u, 0xFFFFFFFFu}) {
        CDirectDrawSurface dst, src;
        gfx_test::Make(dst, dev, code, 4, 1);
        gfx_test::Make(src, dev, code, 4, 1);
        FillRaw(dst, 0x1234);
        uint32_t key = Key(code);
        PutRaw(src, 0, 0, key);
        PutRaw(src, 1, 0, key + 1);  // one step of blue away from the key
        PutRaw(src, 2, 0, code == 8888 ? 0xAB00FF00u : key);  // the fourth byte is not colour
        PutRaw(src, 3, 0, 0x0042);
        dst.Blt(0, 0, 4, 1, &src, 0, 0, mode);
        EXPECT_EQ(0x1234u, Raw(dst, 0, 0)) << Name(code) << " mode " << mode;
        EXPECT_EQ(key + 1, Raw(dst, 1, 0)) << Name(code);
        EXPECT_EQ(0x1234u, Raw(dst, 2, 0)) << Name(code);
        EXPECT_EQ(0x42u, Raw(dst, 3, 0)) << Name(code);
    }
}

TEST_P(EveryFormat, AlphaPlaneOfZeroKeepsAndOf255CopiesInBothPaths) {
    uint32_t code = GetParam();
    Device dev(code);
    for (uint32_t mmx : {0u, 1u}) {
        // 13 pixels: whole groups and a tail in every format.
        CDirectDrawSurface dst, src;
        gfx_test::Make(dst, dev, code, 13, 3);
        gfx_test::Make(src, dev, code, 13, 3);
        // Set after the pictures: each picture's constructor runs the processor test.
        MmxFlag flag(mmx);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 13; ++x) {
                PutRaw(src, x, y, Pattern(code, x, y));
                // x + 50 gives the destination other values than the source, so a kept pixel
                // cannot pass for a copied one.
                PutRaw(dst, x, y, Pattern(code, x + 50, y));
            }
        src.GetAlphaMask()->Fill(0);
        dst.Blt(0, 0, 13, 3, &src, 0, 0, BLT_ALPHA);
        for (int x = 0; x < 13; ++x) ASSERT_EQ(Pattern(code, x + 50, 1), Raw(dst, x, 1)) << Name(code) << " " << x;
        // An alpha of 255 must reach the source exactly in groups and tail alike, the fourth byte
        // of 8888 included, since Raw is compared unmasked.
        src.GetAlphaMask()->Fill(255);
        dst.Blt(0, 0, 13, 3, &src, 0, 0, BLT_ALPHA);
        for (int x = 0; x < 13; ++x) ASSERT_EQ(Pattern(code, x, 2), Raw(dst, x, 2)) << Name(code) << " " << x;
    }
}

TEST_P(EveryFormat, FillConvertsTheColourAndClips) {
    uint32_t code = GetParam();
    Device dev(code);
    CDirectDrawSurface s;
    gfx_test::Make(s, dev, code, 10, 10);
    uint32_t expect = 0;
    // Fields drop their low bits: 0xC0 >> 3 = 24, 0x80 >> 2 = 32 for the 6-bit green of 565 or
    // 0x80 >> 3 = 16 in 555, and 0x40 >> 3 = 8.
    switch (code) {
        case 8888: expect = 0x00C08040; break;
        case 565: expect = ((0xC0 >> 3) << 11) | ((0x80 >> 2) << 5) | (0x40 >> 3); break;
        case 555: expect = ((0xC0 >> 3) << 10) | ((0x80 >> 3) << 5) | (0x40 >> 3); break;
        default: expect = 0xC08040; break;
    }
    // Starting at -5 with width 7 leaves columns 0 and 1, and starting at row 8 leaves rows 8 and
    // 9. The pixels just right of and above this area must stay 0.
    EXPECT_EQ(0, s.FillRect(-5, 8, 7, 7, 0xC0, 0x80, 0x40));
    EXPECT_EQ(expect, Raw(s, 0, 9) & 0xFFFFFF);
    EXPECT_EQ(expect, Raw(s, 1, 8) & 0xFFFFFF);
    EXPECT_EQ(0u, Raw(s, 2, 9));
    EXPECT_EQ(0u, Raw(s, 1, 7));
    if (code != 0) {
        RECT r;
        s.GetDirtyRect(&r);
        EXPECT_EQ(0, r.left);
        EXPECT_EQ(8, r.top);
        EXPECT_EQ(2, r.right);
        EXPECT_EQ(10, r.bottom);
        // An empty rectangle returns 2, apart from the 3 that a surface without a picture returns.
        EXPECT_EQ(2, s.FillRect(0, 0, 0, 5, 1, 2, 3)) << "width 0";
    }
}

TEST_P(EveryFormat, CopyFromImageNeedsTheSameSize) {
    uint32_t code = GetParam();
    Device dev(code);
    CDirectDrawSurface s;
    gfx_test::Make(s, dev, code, 4, 2);
    CDIB image, other;
    image.Create(4, 2, 1, 24);
    other.Create(5, 2, 1, 24);
    uint8_t white3[3] = {255, 255, 255};
    image.FillRect(0, 0, 4, 2, white3);
    other.FillRect(0, 0, 5, 2, white3);
    EXPECT_EQ(1, s.CopyFromDIB(&other));
    EXPECT_EQ(0u, Raw(s, 0, 0));
    EXPECT_FALSE(s.IsDirty());
    EXPECT_EQ(0, s.CopyFromDIB(&image));
    const uint32_t white = code == 565 ? 0xFFFF : code == 555 ? 0x7FFF : 0xFFFFFF;
    EXPECT_EQ(white, Raw(s, 3, 1) & 0xFFFFFF);
    CDIB back;
    back.Create(4, 2, 1, 24);
    EXPECT_EQ(0, back.CopyFromSurface(&s));
    // Row 1, pixel 3, third byte, the last of the picture. Full 5- and 6-bit fields have to widen
    // to 255 on the way back, where a plain shift of 31 to the left by 3 would give 248.
    EXPECT_EQ(255, back.m_pBits[back.m_nPitch + 11]);
    EXPECT_EQ(1, other.CopyFromSurface(&s));
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, ::testing::ValuesIn(gfx_test::kAllCodes),
                         [](const ::testing::TestParamInfo<uint32_t>& i) { return "code" + std::to_string(i.param); });

// The group rule of the blend through an alpha plane with MMX, as the
// arithmetic states it, for rows of bytes with one alpha byte per byte.
void ModelAlphaGroup(uint8_t* d, const uint8_t* s, const uint8_t* a, int bytes) {
    int groups = bytes / 8;
    for (int g = 0; g < groups; ++g) {
        // One byte that differs makes the group a mixed one. The copy matters because the mix
        // would turn 200 at weight 255 into 199, and the skip because the same loss would occur at
        // weight 0.
        bool all255 = true, all0 = true;
        for (int i = 0; i < 8; ++i) {
            all255 = all255 && a[g * 8 + i] == 255;
            all0 = all0 && a[g * 8 + i] == 0;
        }
        for (int i = g * 8; i < g * 8 + 8; ++i) {
            if (all255)
                d[i] = s[i];
            else if (!all0)
                d[i] = static_cast<uint8_t>(std::min(255, (s[i] * a[i] + d[i] * (255 - a[i])) >> 8));
        }
    }
    // Bytes past the last whole group use the program's own table blend, so BuildBlendTables has
    // to run before this model.
    for (int i = groups * 8; i < bytes; ++i) d[i] = TableBlend(d[i], s[i], a[i]);
}

TEST(AlphaBlend, WorkedValuesOfTheTwoPaths) {
    BuildBlendTables();
    struct Case {
        uint32_t code, mmx, alpha0, alpha1, s, d, expect0;
    };
    // Pixel 0 is the one checked; pixel 1 shares its group of 8 bytes (or
    // its group of 4 pixels in 16-bit formats).
    const Case cases[] = {
        {888, 0, 128, 128, 0xFFFFFF, 0, 0x808080},
        {888, 1, 128, 128, 0xFFFFFF, 0, 0x7F7F7F},
        {8888, 0, 128, 128, 0xC8C8C8, 0xC8C8C8, 0xC8C8C8},
        {8888, 1, 128, 128, 0xC8C8C8, 0xC8C8C8, 0xC7C7C7},
        // An opaque pixel in a mixed group is mixed too with MMX.
        {8888, 1, 255, 128, 0xC8C8C8, 0, 0xC7C7C7},
        {8888, 1, 255, 255, 0xC8C8C8, 0, 0xC8C8C8},
        // 16 bits: a' = a + 1, the same with and without MMX.
        // (31 * 129) >> 8 = 15, (63 * 129) >> 8 = 31
        {565, 0, 128, 3, 0xFFFF, 0, (15 << 11) | (31 << 5) | 15},
        {565, 1, 128, 3, 0xFFFF, 0, (15 << 11) | (31 << 5) | 15},
        {555, 1, 1, 9, 0x7FFF, 0, 0},
        {555, 0, 255, 0, 0x7FFF, 0, 0x7FFF},
    };
    // The 0xC7 cases come from (200 * 128 + 200 * 127) >> 8 = 199 and 200 * 255 >> 8 = 199. With
    // alpha 1 in 555 the weight is 2, and 31 * 2 >> 8 is 0; with 255 it is 256, and the full 31
    // comes through.
    for (const Case& c : cases) {
        Device dev(c.code);
        CDirectDrawSurface dst, src;
        gfx_test::Make(dst, dev, c.code, 8, 1);
        gfx_test::Make(src, dev, c.code, 8, 1);
        MmxFlag flag(c.mmx);
        FillRaw(dst, c.d);
        FillRaw(src, c.s);
        uint8_t* a = src.GetAlphaMask()->GetLine(0);
        for (int x = 0; x < 8; ++x) a[x] = x == 0 ? static_cast<uint8_t>(c.alpha0) : static_cast<uint8_t>(c.alpha1);
        dst.Blt(0, 0, 8, 1, &src, 0, 0, BLT_ALPHA);
        EXPECT_EQ(c.expect0, Raw(dst, 0, 0) & 0xFFFFFF) << Name(c.code) << " mmx " << c.mmx << " a " << c.alpha0;
    }
}

TEST(AlphaBlend, MmxPathMatchesItsArithmeticOnRandomPictures) {
    BuildBlendTables();
    std::mt19937 rng(7);
    for (uint32_t code : {888u, 8888u}) {
        Device dev(code);
        // In 888, widths 1 and 2 make 3 and 6 bytes, a tail with no group at all, while 33 makes
        // 99 bytes, twelve groups and three bytes over.
        for (int w : {1, 2, 3, 5, 8, 13, 33}) {
            CDirectDrawSurface dst, src;
            gfx_test::Make(dst, dev, code, w, 6);
            gfx_test::Make(src, dev, code, w, 6);
            int bpp = SurfaceBytesPerPixel(code);
            std::vector<uint8_t> expect(static_cast<size_t>(w) * bpp * 6);
            for (int y = 0; y < 6; ++y) {
                uint8_t* a = src.GetAlphaMask()->GetLine(y);
                for (int x = 0; x < w; ++x) {
                    // Long runs of 0 and 255 with some mixed values.
                    int k = rng() % 8;
                    a[x] = k < 3 ? 0 : k < 6 ? 255 : static_cast<uint8_t>(rng());
                    PutRaw(src, x, y, rng() & Mask(code));
                    PutRaw(dst, x, y, rng() & Mask(code));
                }
                std::vector<uint8_t> spread(static_cast<size_t>(w) * bpp);
                for (int i = 0; i < w * bpp; ++i) spread[i] = a[i / bpp];
                uint8_t* row = expect.data() + static_cast<size_t>(y) * w * bpp;
                std::memcpy(row, gfx_test::PixelAt(dst, 0, y), static_cast<size_t>(w) * bpp);
                ModelAlphaGroup(row, gfx_test::PixelAt(src, 0, y), spread.data(), w * bpp);
            }
            MmxFlag flag(1);
            dst.Blt(0, 0, w, 6, &src, 0, 0, BLT_ALPHA);
            // expect is packed while a surface row may be padded, hence the comparison one row at
            // a time.
            for (int y = 0; y < 6; ++y)
                ASSERT_EQ(0, std::memcmp(expect.data() + static_cast<size_t>(y) * w * bpp, gfx_test::PixelAt(dst, 0, y),
                                         static_cast<size_t>(w) * bpp))
                    << Name(code) << " width " << w << " row " << y;
        }
    }
}

TEST(AlphaBlend, SixteenBitPathsAgree) {
    std::mt19937 rng(3);
    for (uint32_t code : {555u, 565u}) {
        Device dev(code);
        CDirectDrawSurface d0, d1, src;
        // d0 and d1 start out equal and get the same source, so the flag is the one difference.
        // Eleven pixels are two groups of four and a tail of three.
        for (CDirectDrawSurface* s : {&d0, &d1, &src}) gfx_test::Make(*s, dev, code, 11, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 11; ++x) {
                uint32_t v = rng() & 0xFFFF;
                PutRaw(d0, x, y, v);
                PutRaw(d1, x, y, v);
                PutRaw(src, x, y, rng() & 0xFFFF);
                src.GetAlphaMask()->GetLine(y)[x] = static_cast<uint8_t>(rng());
            }
        {
            MmxFlag f(0);
            d0.Blt(0, 0, 11, 4, &src, 0, 0, BLT_ALPHA);
        }
        {
            MmxFlag f(1);
            d1.Blt(0, 0, 11, 4, &src, 0, 0, BLT_ALPHA);
        }
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 11; ++x) ASSERT_EQ(Raw(d0, x, y), Raw(d1, x, y)) << Name(code);
    }
}

TEST(AlphaBlend, DirectCallsRefuseUnclippedRectanglesAndThemselves) {
    Device dev(8888);
    CDirectDrawSurface dst, src;
    gfx_test::Make(dst, dev, 8888, 10, 10);
    gfx_test::Make(src, dev, 8888, 10, 10);
    src.GetAlphaMask()->Fill(255);
    FillRaw(src, 0x777777);
    // InnerAlphaBlt does no clipping of its own: 8 + 5 passes the edge at 10 and is refused with
    // 1, as is a source column of -1. Drawing from itself has its own code here, 4, while the CDIB
    // below returns 1 for both.
    EXPECT_EQ(4, dst.InnerAlphaBlt(0, 0, 5, 5, &dst, 0, 0));
    EXPECT_EQ(1, dst.InnerAlphaBlt(8, 8, 5, 5, &src, 0, 0));
    EXPECT_EQ(1, dst.InnerAlphaBlt(0, 0, 5, 5, &src, -1, 0));
    EXPECT_EQ(0u, Raw(dst, 9, 9));
    EXPECT_FALSE(dst.IsDirty()) << "a direct call marks nothing";
    // 5 + 5 = 10 ends exactly at the edge and is allowed. Marking the dirty area is left to the
    // caller, unlike with Blt.
    EXPECT_EQ(0, dst.InnerAlphaBlt(5, 5, 5, 5, &src, 0, 0));
    EXPECT_EQ(0x777777u, Raw(dst, 9, 9) & 0xFFFFFF);
    EXPECT_FALSE(dst.IsDirty());

    CDIB a, b;
    a.Create(4, 4, 1, 24);
    b.Create(4, 4, 1, 24);
    EXPECT_EQ(1, a.InnerAlphaBlt(0, 0, 4, 4, &a, 0, 0));
    EXPECT_EQ(1, a.InnerAlphaBlt(1, 1, 4, 4, &b, 0, 0));
    EXPECT_EQ(0, a.InnerAlphaBlt(0, 0, 4, 4, &b, 0, 0));
}

TEST(SoftwareImage, AlphaBlendRoundsUpAndIsExactAtTheEnds) {
    for (uint32_t mmx : {0u, 1u}) {
        CDIB dst, src;
        dst.Create(3, 1, 1, 24);
        src.Create(3, 1, 1, 24);
        MmxFlag flag(mmx);
        // The rule here is (s * a + d * (255 - a) + 255) >> 8 with either flag. The added 255
        // makes both ends exact: 200 at alpha 255 gives (51000 + 255) >> 8 = 200, and 100 kept at
        // alpha 0 gives (25500 + 255) >> 8 = 100.
        uint8_t s[3] = {200, 255, 7}, d[3] = {100, 0, 90};
        src.FillRect(0, 0, 3, 1, s);
        dst.FillRect(0, 0, 3, 1, d);
        uint8_t* a = src.GetAlphaMask()->GetLine(0);
        a[0] = 0;
        a[1] = 255;
        a[2] = 128;
        dst.Blt(0, 0, 3, 1, &src, 0, 0, 2);
        EXPECT_EQ(100, dst.m_pBits[0]);
        EXPECT_EQ(200, dst.m_pBits[3]);
        EXPECT_EQ(255, dst.m_pBits[4]);
        // (200*128 + 100*127 + 255) >> 8
        EXPECT_EQ((200 * 128 + 100 * 127 + 255) >> 8, dst.m_pBits[6]);
    }
}

TEST(SoftwareImage, BlitOntoItselfDoesNothing) {
    CDIB d;
    d.Create(4, 4, 1, 24);
    uint8_t c[3] = {1, 2, 3};
    d.FillRect(0, 0, 2, 2, c);
    // The two corners do not overlap, so it is the shared picture itself that stops the blit. Byte
    // 6 of row 2 is pixel 2, the would-be target.
    d.Blt(2, 2, 2, 2, &d, 0, 0, 0);
    EXPECT_EQ(0, d.m_pBits[2 * d.m_nPitch + 6]);
}

TEST(Surface, BlitsBetweenFormatsOrFromNothingDrawNothing) {
    Device dev565(565);
    CDirectDrawSurface s565;
    gfx_test::Make(s565, dev565, 565, 4, 4);
    Device dev(8888);
    CDirectDrawSurface dst, empty;
    gfx_test::Make(dst, dev, 8888, 4, 4);
    // The format is set to match dst, so the 3 below comes from the missing picture and not from a
    // format mismatch, which gives 1.
    empty.SetPixelFormat(8888);
    EXPECT_EQ(3, dst.Blt(0, 0, 4, 4, &empty, 0, 0, 0));
    EXPECT_EQ(3, empty.Blt(0, 0, 4, 4, &dst, 0, 0, 0));
    EXPECT_EQ(3, empty.FillRect(0, 0, 4, 4, 1, 1, 1));
    EXPECT_EQ(1, dst.Blt(0, 0, 4, 4, &s565, 0, 0, 0));
    EXPECT_FALSE(dst.IsDirty());
}

TEST(Surface, StretchReachingOutsideMarksOnlyThePicture) {
    Device dev(8888);
    CDirectDrawSurface dst, src;
    gfx_test::Make(dst, dev, 8888, 10, 10);
    gfx_test::Make(src, dev, 8888, 2, 2);
    PutRaw(src, 0, 0, 0x11);
    PutRaw(src, 1, 0, 0x22);
    PutRaw(src, 0, 1, 0x33);
    PutRaw(src, 1, 1, 0x44);
    // Twice the size, half of it off the right and bottom edges.
    EXPECT_EQ(0, dst.StretchBlt(8, 8, 4, 4, &src, 0, 0, 2, 2));
    RECT r;
    dst.GetDirtyRect(&r);
    EXPECT_EQ(8, r.left);
    EXPECT_EQ(8, r.top);
    EXPECT_EQ(10, r.right);
    EXPECT_EQ(10, r.bottom);
    // The scale comes from the full 4 x 4 target, not from the part left after clipping: (9, 9) is
    // offset 1, and 1 * 2 / 4 = 0 picks source (0, 0). Scaling to the visible 2 x 2 part would
    // give 0x44.
    EXPECT_EQ(0x11u, Raw(dst, 9, 9));
    dst.ClearDirtyRect();
    // Nearest pixel: destination column i takes source column i * sw / dw.
    EXPECT_EQ(0, dst.StretchBlt(0, 0, 3, 1, &src, 0, 0, 2, 1));
    // 0 * 2 / 3 = 0, 1 * 2 / 3 = 0 and 2 * 2 / 3 = 1, so the left source pixel is used twice.
    EXPECT_EQ(0x11u, Raw(dst, 0, 0));
    EXPECT_EQ(0x11u, Raw(dst, 1, 0));
    EXPECT_EQ(0x22u, Raw(dst, 2, 0));
    dst.ClearDirtyRect();
    // A target may hang over the edge, but a source may not: columns 1 and 2 are asked of a
    // picture two wide.
    EXPECT_NE(0, dst.StretchBlt(0, 0, 3, 3, &src, 1, 1, 2, 2)) << "a source outside its picture";
    EXPECT_FALSE(dst.IsDirty());
}

TEST(Surface, SoftwareStretchUsesTheSameRule) {
    CDirectDrawSurface dst, src;
    // Format 0 is made without a device and keeps its pixels as 3 bytes each in m_pBits.
    ASSERT_EQ(0, dst.CreateEx(nullptr, 6, 1, DDSCAPS_SYSTEMMEMORY, 0));
    ASSERT_EQ(0, src.CreateEx(nullptr, 3, 1, DDSCAPS_SYSTEMMEMORY, 0));
    for (int x = 0; x < 3; ++x) src.m_pBits[x * 3] = static_cast<uint8_t>(10 + x);
    EXPECT_EQ(0, dst.StretchBlt(0, 0, 6, 1, &src, 0, 0, 3, 1));
    const uint8_t expect[6] = {10, 10, 11, 11, 12, 12};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(expect[x], dst.m_pBits[x * 3]) << x;
}

}  // namespace
