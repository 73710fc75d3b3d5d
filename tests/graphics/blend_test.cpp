// The cross-fade blend, the mask blend and the fills toward a colour.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics_fixture.h"

namespace {

using gfx_test::Device;
using gfx_test::FillRaw;
using gfx_test::MmxFlag;
using gfx_test::PutRaw;
using gfx_test::Raw;

// A destination and two sources of one format and size on their own device. dev is declared first,
// so it is built before the surfaces made on it and destroyed after them. Tests that fill just one
// source count on the other starting at 0.
struct Trio {
    explicit Trio(uint32_t code, int w = 16, int h = 2) : dev(code) {
        gfx_test::Make(dst, dev, code, w, h);
        gfx_test::Make(a, dev, code, w, h);
        gfx_test::Make(b, dev, code, w, h);
    }
    Device dev;
    CDirectDrawSurface dst, a, b;
};

TEST(CrossFade, AlphaZeroDrawsNothingAnd255Copies) {
    for (uint32_t code : {555u, 565u, 888u, 8888u}) {
        Trio t(code);
        FillRaw(t.dst, 0x11);
        FillRaw(t.a, 0x22);
        FillRaw(t.b, 0x33);
        // The rectangle starts non-zero, so the zeros checked below must have been written by
        // BlendBlt.
        RECT out{1, 1, 1, 1};
        t.dst.BlendBlt(&out, &t.a, 0, 0, 16, 2, &t.b, 0, 0, 0);
        EXPECT_EQ(0x11u, Raw(t.dst, 5, 1)) << code;
        EXPECT_FALSE(t.dst.IsDirty()) << code;
        EXPECT_EQ(0, out.left | out.top | out.right | out.bottom) << code;
        out = RECT{1, 1, 1, 1};
        // At 255 the surface is marked dirty but out still comes back empty, so out alone does not
        // tell whether something was drawn. The copy covers columns 2 to 5.
        t.dst.BlendBlt(&out, &t.a, 2, 0, 4, 1, &t.b, 0, 0, 255);
        EXPECT_EQ(0x33u, Raw(t.dst, 2, 0)) << code;
        EXPECT_EQ(0x11u, Raw(t.dst, 6, 0)) << code;
        EXPECT_TRUE(t.dst.IsDirty()) << code;
        EXPECT_EQ(0, out.left | out.top | out.right | out.bottom) << code;
    }
}

TEST(CrossFade, WorkedValuesOfEachFormatAndPath) {
    struct Case {
        uint32_t code, mmx, alpha, a, b, expect;
        int width;
    };
    // White over black at 128 gives 255 * 128 / 255 = 128 by the table and 255 * 128 >> 8 = 127 in
    // an MMX group. In the alpha 1 rows the two paths meet: 31 * 255 >> 8 and 31 * 254 >> 8 are
    // both 30, 63 * 255 >> 8 and 63 * 254 >> 8 both 62.
    const Case cases[] = {
        {888, 0, 128, 0, 0xFFFFFF, 0x808080, 16},
        {888, 1, 128, 0, 0xFFFFFF, 0x7F7F7F, 16},
        {8888, 0, 128, 0, 0xFFFFFF, 0x808080, 16},
        {8888, 1, 128, 0, 0xFFFFFF, 0x7F7F7F, 16},
        // Fields 31*255 >> 8 = 30 and 63*255 >> 8 = 62.
        {565, 0, 254, 0, 0xFFFF, 0xF7DE, 16},
        // Each field 31*254 >> 8 = 30.
        {555, 0, 254, 0, 0x7FFF, 0x7BDE, 16},
        // With MMX both use (a*(256 - alpha) + b*alpha) >> 8: 31*254 >> 8 = 30, 63*254 >> 8 = 62.
        {565, 1, 254, 0, 0xFFFF, 0xF7DE, 16},
        {565, 1, 1, 0xFFFF, 0, 0xFFFF & ((30 << 11) | (62 << 5) | 30), 16},
        {565, 0, 1, 0xFFFF, 0, 0xFFFF & ((30 << 11) | (62 << 5) | 30), 16},
        {555, 1, 254, 0, 0x7FFF, 0x7BDE, 16},
        {555, 1, 1, 0x7FFF, 0, (30 << 10) | (30 << 5) | 30, 16},
        {555, 0, 1, 0x7FFF, 0, (30 << 10) | (30 << 5) | 30, 16},
    };
    for (const Case& c : cases) {
        Trio t(c.code, c.width, 1);
        MmxFlag flag(c.mmx);
        FillRaw(t.a, c.a);
        FillRaw(t.b, c.b);
        RECT out;
        t.dst.BlendBlt(&out, &t.a, 0, 0, c.width, 1, &t.b, 0, 0, c.alpha);
        EXPECT_EQ(c.expect, Raw(t.dst, 0, 0) & 0xFFFFFF)
            << "format " << c.code << " mmx " << c.mmx << " alpha " << c.alpha;
        EXPECT_EQ(c.width, out.right);
    }
}

TEST(CrossFade, BytesPastTheLastGroupUseThePathWithoutMmx) {
    // 13 pixels of 888: 39 bytes a row, 32 in groups and 7 one by one.
    {
        Trio t(888, 13, 1);
        MmxFlag flag(1);
        FillRaw(t.b, 0xFFFFFF);
        RECT out;
        t.dst.BlendBlt(&out, &t.a, 0, 0, 13, 1, &t.b, 0, 0, 128);
        const uint8_t* row = gfx_test::PixelAt(t.dst, 0, 0);
        for (int i = 0; i < 39; ++i) EXPECT_EQ(i < 32 ? 127 : 128, row[i]) << "byte " << i;
    }
    // 16 bits: four pixels a group; the pixels past the last group of four
    // take the formula without MMX, which weighs differently.
    {
        Trio t(565, 6, 1);
        MmxFlag flag(1);
        FillRaw(t.b, 0xFFFF);
        RECT out;
        t.dst.BlendBlt(&out, &t.a, 0, 0, 6, 1, &t.b, 0, 0, 8);
        // MMX: 31*8 >> 8 = 0, 63*8 >> 8 = 1; plain 565: 31*9 >> 8 = 1, 63*9 >> 8 = 2.
        EXPECT_EQ(0x0020u, Raw(t.dst, 3, 0));
        EXPECT_EQ(0x0841u, Raw(t.dst, 4, 0));
        EXPECT_EQ(0x0841u, Raw(t.dst, 5, 0));
    }
    {
        Trio t(555, 5, 1);
        MmxFlag flag(1);
        FillRaw(t.a, 0x7FFF);
        RECT out;
        t.dst.BlendBlt(&out, &t.a, 0, 0, 5, 1, &t.b, 0, 0, 8);
        // MMX: 31*248 >> 8 = 30; plain 555: 31*247 >> 8 = 29.
        EXPECT_EQ(uint32_t{(30 << 10) | (30 << 5) | 30}, Raw(t.dst, 3, 0));
        EXPECT_EQ(uint32_t{(29 << 10) | (29 << 5) | 29}, Raw(t.dst, 4, 0));
    }
}

TEST(CrossFade, ClipsAgainstDestinationAndSecondSource) {
    Trio t(8888, 16, 4);
    FillRaw(t.b, 0xFFFFFF);
    RECT out;
    // Columns 12 to 19 are cut at the right edge, 16. b holds four rows, which land on -1 to 2,
    // and the one above the top is lost, leaving rows 0 to 2 and an exclusive bottom of 3.
    t.dst.BlendBlt(&out, &t.a, 12, -1, 8, 8, &t.b, 0, 0, 100);
    EXPECT_EQ(12, out.left);
    EXPECT_EQ(0, out.top);
    EXPECT_EQ(16, out.right);
    EXPECT_EQ(3, out.bottom) << "four rows of b, the first above the destination";
    RECT dirty;
    t.dst.GetDirtyRect(&dirty);
    EXPECT_EQ(12, dirty.left);
    EXPECT_EQ(3, dirty.bottom);
    EXPECT_EQ(0u, Raw(t.dst, 11, 0));
    EXPECT_NE(0u, Raw(t.dst, 12, 0));
    // Column 16 is one past the last, so nothing is left to draw, and out is set to an empty
    // rectangle instead of keeping its former values.
    t.dst.BlendBlt(&out, &t.a, 16, 0, 8, 8, &t.b, 0, 0, 100);
    EXPECT_EQ(0, out.right) << "clipped away";
}

TEST(CrossFade, SizeContractsAreChecked) {
    Device dev(8888);
    CDirectDrawSurface dst, small, b;
    gfx_test::Make(dst, dev, 8888, 8, 8);
    gfx_test::Make(small, dev, 8888, 4, 4);
    gfx_test::Make(b, dev, 8888, 8, 8);
    FillRaw(b, 0xFFFFFF);
    RECT out;
    // The first source is read at the destination's position: it must be as large.
    dst.BlendBlt(&out, &small, 0, 0, 8, 8, &b, 0, 0, 100);
    EXPECT_EQ(0, out.right);
    EXPECT_EQ(0u, Raw(dst, 7, 7));
    EXPECT_FALSE(dst.IsDirty());
    // A size mismatch and a null mask get the same return value, 1, and neither marks the surface.
    // The temporary vector lives until the end of the whole statement, long enough for the call.
    EXPECT_EQ(1, dst.MaskBlend(&small, &b, std::vector<uint8_t>(64, 9).data()));
    EXPECT_EQ(1, dst.MaskBlend(&b, &b, nullptr));
    EXPECT_FALSE(dst.IsDirty());
}

TEST(CrossFade, SoftwareImagePaths) {
    for (uint32_t mmx : {0u, 1u}) {
        CDIB dst, a, b;
        // 13 pixels of 3 bytes make 39 bytes: four groups of eight and a tail of seven, with the
        // last byte, 38, in the tail.
        for (CDIB* d : {&dst, &a, &b}) d->Create(13, 1, 1, 24);
        uint8_t white[3] = {255, 255, 255}, grey[3] = {9, 9, 9};
        b.FillRect(0, 0, 13, 1, white);
        dst.FillRect(0, 0, 13, 1, grey);
        MmxFlag flag(mmx);
        RECT out;
        dst.BlendBlt(&out, &a, 0, 0, 13, 1, &b, 0, 0, 128);
        EXPECT_EQ(mmx ? 127 : 128, dst.m_pBits[0]);
        EXPECT_EQ(128, dst.m_pBits[38]) << "last byte, past the groups";
        EXPECT_EQ(13, out.right);
        dst.FillRect(0, 0, 13, 1, grey);
        dst.BlendBlt(&out, &a, 0, 0, 13, 1, &b, 0, 0, 0);
        // With MMX whole groups keep the destination at alpha 0; the bytes
        // past them take the table blend of a.
        EXPECT_EQ(mmx ? 9 : 0, dst.m_pBits[0]);
        EXPECT_EQ(0, dst.m_pBits[38]);
        // Alpha 255 has to reach b exactly even in whole groups, where the group formula would
        // stop at 255 * 255 >> 8 = 254.
        dst.BlendBlt(&out, &a, 0, 0, 13, 1, &b, 0, 0, 255);
        EXPECT_EQ(255, dst.m_pBits[0]);
        EXPECT_EQ(255, dst.m_pBits[38]);
    }
}

TEST(MaskBlend, EndsOfTheMaskInEachFormatAndPath) {
    for (uint32_t code : {555u, 565u, 888u, 8888u}) {
        for (uint32_t mmx : {0u, 1u}) {
            Trio t(code, 13, 2);
            MmxFlag flag(mmx);
            uint32_t v1 = code == 555 ? 0x1234 : 0x2345, v2 = code == 555 ? 0x7FFF : 0xFFFF;
            if (code == 888 || code == 8888) v2 = 0xC8C8C8;
            FillRaw(t.a, v1);
            FillRaw(t.b, v2);
            std::vector<uint8_t> zero(26, 0), full(26, 255);
            EXPECT_EQ(0, t.dst.MaskBlend(&t.a, &t.b, zero.data()));
            // Pixel 12 lies past the last group in both byte formats (byte 36 of 888 after 32
            // grouped, byte 48 of 8888 after 48), where the table returns v1 exactly. Inside an
            // MMX group 0x45 would come out as 69 * 255 >> 8 = 68.
            EXPECT_EQ(v1, Raw(t.dst, 12, 1)) << code << " mmx " << mmx;
            RECT r;
            t.dst.GetDirtyRect(&r);
            EXPECT_EQ(13, r.right);
            EXPECT_EQ(2, r.bottom);
            t.dst.MaskBlend(&t.a, &t.b, full.data());
            // 0xC8 is 200, and 200 * 255 >> 8 = 199 is 0xC7. The 16-bit formats weigh 255 as 256
            // and so reach v2 in full.
            bool bytes = code == 888 || code == 8888;
            // The 24- and 32-bit MMX path gives floor(255 * src2 / 256) in whole groups.
            uint32_t inGroup = bytes && mmx ? 0xC7C7C7 : v2;
            EXPECT_EQ(inGroup, Raw(t.dst, 0, 0) & 0xFFFFFF) << code << " mmx " << mmx;
            if (code == 888) {
                EXPECT_EQ(v2, Raw(t.dst, 12, 0)) << "888 tail byte by byte";
            }
        }
    }
}

TEST(MaskBlend, SixteenBitPathsAgreeAndSoftwareImageMixes) {
    std::mt19937 rng(11);
    for (uint32_t code : {555u, 565u}) {
        // Two sets with the same contents, so the flag is the one difference between them. A width
        // of 9 gives two groups of four pixels and one left over.
        Trio t0(code, 9, 3), t1(code, 9, 3);
        std::vector<uint8_t> mask(27);
        for (auto& m : mask) m = static_cast<uint8_t>(rng());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x) {
                uint32_t p = rng() & 0xFFFF, q = rng() & 0xFFFF;
                PutRaw(t0.a, x, y, p);
                PutRaw(t1.a, x, y, p);
                PutRaw(t0.b, x, y, q);
                PutRaw(t1.b, x, y, q);
            }
        {
            MmxFlag f(0);
            t0.dst.MaskBlend(&t0.a, &t0.b, mask.data());
        }
        {
            MmxFlag f(1);
            t1.dst.MaskBlend(&t1.a, &t1.b, mask.data());
        }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x) ASSERT_EQ(Raw(t0.dst, x, y), Raw(t1.dst, x, y)) << code;
    }
    CDIB dst, a, b;
    for (CDIB* d : {&dst, &a, &b}) d->Create(3, 1, 1, 24);
    uint8_t white[3] = {255, 255, 255};
    b.FillRect(0, 0, 3, 1, white);
    const uint8_t mask[3] = {0, 128, 255};
    // MMX is off because the 9-byte row would otherwise hold a group, and the exact values 128 and
    // 255 belong to the table.
    MmxFlag f(0);
    dst.MaskBlend(&a, &b, mask);
    EXPECT_EQ(0, dst.m_pBits[0]);
    EXPECT_EQ(128, dst.m_pBits[3]);
    EXPECT_EQ(255, dst.m_pBits[6]);
}

TEST(FillAlpha, MovesTowardTheColourWithoutMarking) {
    struct Case {
        uint32_t code, start, alpha, expect;
    };
    const Case cases[] = {
        {8888, 0x000000, 128, 0x808080},
        {888, 0x000000, 255, 0xFFFFFF},
        {8888, 0x102030, 0, 0x102030},
        // 565: ((0)*(256-128) + 128*(0xF800)) >> 8 masked = 0x7800 etc.
        {565, 0x0000, 128, (15 << 11) | (31 << 5) | 15},
        // Alpha 255 does not quite reach the colour in 16 bits.
        {565, 0x0000, 255, (30 << 11) | (62 << 5) | 30},
        {555, 0x0000, 255, (30 << 10) | (30 << 5) | 30},
        {555, 0x7FFF, 0, 0x7FFF},
    };
    for (const Case& c : cases) {
        Device dev(c.code);
        CDirectDrawSurface s;
        gfx_test::Make(s, dev, c.code, 5, 5);
        FillRaw(s, c.start);
        // Just columns and rows 3 and 4 of this rectangle lie inside the 5 x 5 picture, so (4, 4)
        // changes and (2, 4) does not.
        EXPECT_EQ(0, s.FillRectAlpha(3, 3, 5, 5, static_cast<uint8_t>(c.alpha), 255, 255, 255));
        EXPECT_EQ(c.expect, Raw(s, 4, 4) & 0xFFFFFF) << c.code << " alpha " << c.alpha;
        EXPECT_EQ(c.start, Raw(s, 2, 4) & 0xFFFFFF) << "outside the rectangle";
        // Unlike FillRect, the alpha fills leave the dirty rectangle alone, so a caller that
        // relies on it has to mark the area itself.
        EXPECT_FALSE(s.IsDirty());
        // (0, 0) was outside the first rectangle and still holds the start value, so it shows a
        // single blend. (4, 4) has now been blended twice and is not checked again.
        EXPECT_EQ(0, s.FillAlpha(static_cast<uint8_t>(c.alpha), 255, 255, 255));
        EXPECT_EQ(c.expect, Raw(s, 0, 0) & 0xFFFFFF) << c.code;
    }
    CDIB empty;
    EXPECT_EQ(1, empty.FillAlpha(10, 1, 2, 3));
    CDIB d;
    d.Create(2, 2, 1, 24);
    // The rectangle is cut to pixel (0, 0). The colour arguments run red, green, blue, while blue
    // is stored first, so byte 0 becomes 255 * 128 / 255 = 128.
    EXPECT_EQ(0, d.FillRectAlpha(-1, -1, 2, 2, 128, 0, 0, 255));
    EXPECT_EQ(128, d.m_pBits[0]) << "blue, the first byte";
    EXPECT_EQ(0, d.m_pBits[3]);
}

}  // namespace
