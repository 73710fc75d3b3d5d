// The fast row loops against a plain per-pixel model of each blend, on
// random pictures, every pixel format, both values of the MMX flag and
// widths that leave every possible remainder after the vector steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "graphics/blend_rows.h"
#include "graphics_fixture.h"
#include "vector_widths.h"

namespace {

using gfx_test::Device;
using gfx_test::MmxFlag;

constexpr uint32_t kCodes[] = {555, 565, 888, 8888};

// Widths 1 to 16 already reach each remainder of groups of up to 16 pixels, and in 3-byte pixels w
// * 3 mod 8 takes all eight values between widths 1 and 8. 799 and 800 add a long row with a tail
// and one without.
std::vector<int> Widths() {
    std::vector<int> w;
    for (int i = 1; i <= 17; ++i) w.push_back(i);
    w.push_back(799);
    w.push_back(800);
    return w;
}

// ---- the model: one pixel or one byte at a time, straight from the rules ----

uint8_t Mul(int x, int y) { return static_cast<uint8_t>(x * y / 255); }
// Exact at both ends: with t = 0 both products are 0 and x stays, with t = 255 the sum x - x + y
// is y. Mixing 0 toward 255 at 128 gives 0 - 0 + 128 = 128.
uint8_t Table(int x, int y, int t) { return static_cast<uint8_t>(x - Mul(x, t) + Mul(y, t)); }
// The weights add up to 255 but the shift divides by 256, so the result can fall one short even at
// the ends: 200 mixed with 200 gives 200 * 255 >> 8 = 199, and the largest result is 254.
uint8_t Group(int x, int y, int t) { return static_cast<uint8_t>(std::min(255, (x * (255 - t) + y * t) >> 8)); }

struct Layout {
    int shift[3];
    int bits[3];
};
// A code other than 565 is taken as 555, so callers must have sorted out the 24- and 32-bit
// formats first.
Layout LayoutOf(uint32_t code) {
    return code == 565 ? Layout{{11, 5, 0}, {5, 6, 5}} : Layout{{10, 5, 0}, {5, 5, 5}};
}

// Each field (x*wx + y*wy) >> 8 on the extracted field values.
uint16_t Fields(uint32_t code, uint16_t x, uint32_t wx, uint16_t y, uint32_t wy) {
    Layout l = LayoutOf(code);
    uint32_t out = 0;
    for (int f = 0; f < 3; ++f) {
        uint32_t m = (1u << l.bits[f]) - 1;
        // The weights passed in add up to 256 at most, so a field cannot outgrow its mask: 31 *
        // 256 >> 8 is 31.
        uint32_t xf = (x >> l.shift[f]) & m, yf = (y >> l.shift[f]) & m;
        out |= (((xf * wx + yf * wy) >> 8) & m) << l.shift[f];
    }
    return static_cast<uint16_t>(out);
}

uint16_t Get16(const uint8_t* p, int i) { return static_cast<uint16_t>(p[i * 2] | (p[i * 2 + 1] << 8)); }
void Put16(uint8_t* p, int i, uint16_t v) {
    p[i * 2] = static_cast<uint8_t>(v);
    p[i * 2 + 1] = static_cast<uint8_t>(v >> 8);
}

// True when the 8-byte group starting at byte g has every weight equal to v.
bool GroupAll(const std::vector<uint8_t>& weight, int g, int v) {
    for (int i = g; i < g + 8; ++i)
        if (weight[i] != v) return false;
    return true;
}

// d is mixed toward s through a per-pixel alpha.
void ModelAlpha(uint32_t code, bool mmx, uint8_t* d, const uint8_t* s, const uint8_t* a, int w) {
    if (code == 555 || code == 565) {
        for (int x = 0; x < w; ++x) {
            // Adding 1 lets 255 weigh a full 256 and copy the source exactly, while 0 stays 0 and
            // keeps the destination. The mmx flag plays no part for 16-bit pixels here, unlike in
            // ModelConst.
            uint32_t al = a[x] ? a[x] + 1u : 0u;
            Put16(d, x, Fields(code, Get16(d, x), 256 - al, Get16(s, x), al));
        }
        return;
    }
    int bpp = code == 888 ? 3 : 4, bytes = w * bpp;
    std::vector<uint8_t> weight(bytes);
    // One alpha per pixel becomes one weight per byte, since the groups are counted in bytes: in
    // 3-byte pixels the first group of eight holds pixels 0 and 1 and two bytes of pixel 2.
    for (int i = 0; i < bytes; ++i) weight[i] = a[i / bpp];
    int grouped = mmx ? bytes / 8 * 8 : 0;
    for (int g = 0; g < grouped; g += 8) {
        // An all-zero group must be left alone and an all-255 group copied, for Group would turn
        // 200 into 199 in both cases. One other weight among the eight sends the whole group
        // through Group, opaque bytes included.
        if (GroupAll(weight, g, 0)) continue;
        bool copy = GroupAll(weight, g, 255);
        for (int i = g; i < g + 8; ++i) d[i] = copy ? s[i] : Group(d[i], s[i], weight[i]);
    }
    for (int i = grouped; i < bytes; ++i) d[i] = static_cast<uint8_t>(d[i] - Mul(d[i], weight[i]) + Mul(s[i], weight[i]));
}

// d becomes a mix of a toward b by a constant alpha.
void ModelConst(uint32_t code, bool mmx, uint8_t* d, const uint8_t* a, const uint8_t* b, int w, int alpha) {
    if (code == 555 || code == 565) {
        int grouped = mmx ? w / 4 * 4 : 0;
        for (int x = 0; x < w; ++x) {
            // In groups the weights are 256 - alpha and alpha. In the tail 255 - alpha is paired
            // with alpha for 555 and with alpha + 1 for 565. At alpha 4 a 565 green going from 0
            // to 63 gives 63 * 4 >> 8 = 0 in a group and 63 * 5 >> 8 = 1 after it.
            uint32_t wa = x < grouped ? 256u - alpha : 255u - alpha;
            uint32_t wb = x < grouped || code == 555 ? uint32_t(alpha) : alpha + 1u;
            Put16(d, x, Fields(code, Get16(a, x), wa, Get16(b, x), wb));
        }
        return;
    }
    int bytes = w * (code == 888 ? 3 : 4);
    int grouped = mmx ? bytes / 8 * 8 : 0;
    for (int i = 0; i < bytes; ++i) d[i] = i < grouped ? Group(a[i], b[i], alpha) : Table(a[i], b[i], alpha);
}

// d becomes a mix of s1 toward s2 through a per-pixel mask.
void ModelMask(uint32_t code, bool mmx, uint8_t* d, const uint8_t* s1, const uint8_t* s2, const uint8_t* m, int w) {
    if (code == 555 || code == 565) {
        for (int x = 0; x < w; ++x) {
            uint32_t mm = m[x] ? m[x] + 1u : 0u;
            Put16(d, x, Fields(code, Get16(s1, x), 256 - mm, Get16(s2, x), mm));
        }
        return;
    }
    int bpp = code == 888 ? 3 : 4, bytes = w * bpp;
    // Unlike in ModelAlpha, a group of equal weights gets no special case, so even a mask of 0
    // turns 200 into 199 in a group and keeps it in the tail.
    int grouped = mmx ? bytes / 8 * 8 : 0;
    for (int i = 0; i < bytes; ++i)
        d[i] = i < grouped ? Group(s1[i], s2[i], m[i / bpp]) : Table(s1[i], s2[i], m[i / bpp]);
}

// ---- random pictures ----

// Runs of 0, of 255, of one mixed value and of noise, as in pictures with
// transparent surroundings, opaque bodies and soft edges.
void RandomWeights(std::mt19937& rng, uint8_t* p, int n) {
    int x = 0;
    while (x < n) {
        // Runs of up to 24 pixels are long enough to fill whole 8-byte groups with 0 or 255, which
        // brings out the skip and copy cases. The 0-or-255 noise of kind 3 gives groups that mix
        // both ends.
        int len = 1 + static_cast<int>(rng() % 24);
        int kind = static_cast<int>(rng() % 5);
        uint8_t same = static_cast<uint8_t>(rng());
        for (int i = 0; i < len && x < n; ++i, ++x) {
            switch (kind) {
                case 0: p[x] = 0; break;
                case 1: p[x] = 255; break;
                case 2: p[x] = same; break;
                case 3: p[x] = static_cast<uint8_t>(rng() % 3 == 0 ? 0 : 255); break;
                default: p[x] = static_cast<uint8_t>(rng()); break;
            }
        }
    }
}

// The spare top bit of a 555 pixel stays clear, as every writer leaves it.
void RandomPixels(std::mt19937& rng, CDirectDrawSurface& s) {
    uint8_t* p = s.Lock();
    // Pixels are stored low byte first, so the odd bytes hold bit 15 of a 555 pixel, and masking
    // them with 0x7F clears it. The loop covers the whole pitch, row padding included.
    bool is555 = s.GetPixelFormat() == 555;
    for (int i = 0; i < s.GetPitch() * s.GetHeight(); ++i)
        p[i] = static_cast<uint8_t>(is555 && i % 2 == 1 ? rng() & 0x7F : rng());
    s.Unlock();
}

std::vector<uint8_t> Row(CDirectDrawSurface& s, int x, int y, int w) {
    const uint8_t* p = gfx_test::PixelAt(s, x, y);
    return std::vector<uint8_t>(p, p + static_cast<size_t>(w) * SurfaceBytesPerPixel(s.GetPixelFormat()));
}

std::string Where(uint32_t code, uint32_t mmx, int w, int y) {
    return "format " + std::to_string(code) + " mmx " + std::to_string(mmx) + " width " + std::to_string(w) +
           " row " + std::to_string(y);
}

constexpr int kRows = 3;

// The rectangle starts one pixel in on the destination and two on the
// source, so no row begins at the start of its picture's memory.
TEST(BlendExactness, AlphaPlaneBlitMatchesTheModel) {
    BuildBlendTables();
    std::mt19937 rng(20261219);
    ForEachVectorWidth([&] {
        for (uint32_t code : kCodes) {
            Device dev(code);
            for (uint32_t mmx : {0u, 1u})
                for (int w : Widths()) {
                    CDirectDrawSurface dst, src;
                    gfx_test::Make(dst, dev, code, w + 1, kRows);
                    gfx_test::Make(src, dev, code, w + 2, kRows);
                    RandomPixels(rng, dst);
                    RandomPixels(rng, src);
                    for (int y = 0; y < kRows; ++y) RandomWeights(rng, src.GetAlphaMask()->GetLine(y), w + 2);
                    std::vector<std::vector<uint8_t>> expect;
                    for (int y = 0; y < kRows; ++y) {
                        // Both rows are copied before the blit, because the model needs the
                        // destination as it was.
                        std::vector<uint8_t> d = Row(dst, 1, y, w), s = Row(src, 2, y, w);
                        ModelAlpha(code, mmx, d.data(), s.data(), src.GetAlphaMask()->GetLine(y) + 2, w);
                        expect.push_back(d);
                    }
                    // Set after the surfaces are made, since their constructor runs the processor
                    // test.
                    MmxFlag flag(mmx);
                    ASSERT_EQ(0, dst.Blt(1, 0, w, kRows, &src, 2, 0, BLT_ALPHA));
                    for (int y = 0; y < kRows; ++y) ASSERT_EQ(expect[y], Row(dst, 1, y, w)) << Where(code, mmx, w, y);
                }
        }
    });
}

TEST(BlendExactness, CrossFadeMatchesTheModel) {
    BuildBlendTables();
    std::mt19937 rng(7001);
    ForEachVectorWidth([&] {
        for (uint32_t code : kCodes) {
            Device dev(code);
            for (uint32_t mmx : {0u, 1u})
                for (int w : Widths()) {
                    // a shares the destination's size; b is read two pixels in.
                    CDirectDrawSurface dst, a, b;
                    gfx_test::Make(dst, dev, code, w + 1, kRows);
                    gfx_test::Make(a, dev, code, w + 1, kRows);
                    gfx_test::Make(b, dev, code, w + 2, kRows);
                    for (CDirectDrawSurface* s : {&dst, &a, &b}) RandomPixels(rng, *s);
                    // 0 and 255 are left out: BlendBlt treats them as nothing to draw and as a
                    // plain copy, which ModelConst does not follow.
                    const int alphas[] = {1, 100, 128, 254, 1 + static_cast<int>(rng() % 253)};
                    for (int alpha : alphas) {
                        std::vector<std::vector<uint8_t>> expect;
                        for (int y = 0; y < kRows; ++y) {
                            // One position serves both the destination and the first source in
                            // BlendBlt, so both rows start at pixel 1, and b at its own pixel 2.
                            std::vector<uint8_t> d = Row(dst, 1, y, w), ra = Row(a, 1, y, w), rb = Row(b, 2, y, w);
                            ModelConst(code, mmx, d.data(), ra.data(), rb.data(), w, alpha);
                            expect.push_back(d);
                        }
                        MmxFlag flag(mmx);
                        RECT out;
                        dst.BlendBlt(&out, &a, 1, 0, w, kRows, &b, 2, 0, static_cast<uint32_t>(alpha));
                        ASSERT_EQ(w + 1, out.right);
                        for (int y = 0; y < kRows; ++y)
                            ASSERT_EQ(expect[y], Row(dst, 1, y, w)) << Where(code, mmx, w, y) << " alpha " << alpha;
                    }
                }
        }
    });
}

TEST(BlendExactness, MaskBlendMatchesTheModel) {
    BuildBlendTables();
    std::mt19937 rng(424242);
    ForEachVectorWidth([&] {
        for (uint32_t code : kCodes) {
            Device dev(code);
            for (uint32_t mmx : {0u, 1u})
                for (int w : Widths()) {
                    CDirectDrawSurface dst, s1, s2;
                    for (CDirectDrawSurface* s : {&dst, &s1, &s2}) {
                        gfx_test::Make(*s, dev, code, w, kRows);
                        RandomPixels(rng, *s);
                    }
                    // The mask is packed, w bytes a row with no padding, so row y starts at y * w.
                    std::vector<uint8_t> mask(static_cast<size_t>(w) * kRows);
                    RandomWeights(rng, mask.data(), static_cast<int>(mask.size()));
                    std::vector<std::vector<uint8_t>> expect;
                    for (int y = 0; y < kRows; ++y) {
                        std::vector<uint8_t> d = Row(dst, 0, y, w), r1 = Row(s1, 0, y, w), r2 = Row(s2, 0, y, w);
                        ModelMask(code, mmx, d.data(), r1.data(), r2.data(), mask.data() + static_cast<size_t>(y) * w, w);
                        expect.push_back(d);
                    }
                    MmxFlag flag(mmx);
                    ASSERT_EQ(0, dst.MaskBlend(&s1, &s2, mask.data()));
                    for (int y = 0; y < kRows; ++y) ASSERT_EQ(expect[y], Row(dst, 0, y, w)) << Where(code, mmx, w, y);
                }
        }
    });
}

}  // namespace
