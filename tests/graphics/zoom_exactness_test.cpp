// The bilinear alpha zoom's row loops against its per-pixel loop, in every
// destination format, on random pictures, alpha planes with runs of 0 and 255, many scales and clipped
// positions, with the 16-byte loops and, where the processor has them, the
// 32-byte ones: every byte of the picture and of its alpha plane must match.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "effect_pixels_fixture.h"
#include "graphics/blend_rows.h"
#include "graphics/effect_blit.h"
#include "graphics/zoom_rows.h"
#include "vector_widths.h"

namespace {

// Runs of 0, of 255, of one value and of noise.
void RandomWeights(std::mt19937& rng, BYTE* p, size_t n) {
    size_t x = 0;
    while (x < n) {
        const size_t len = 1 + rng() % 40;
        const int kind = static_cast<int>(rng() % 5);
        const BYTE same = static_cast<BYTE>(rng());
        for (size_t i = 0; i < len && x < n; ++i, ++x)
            p[x] = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? same : static_cast<BYTE>(rng());
    }
}

// Every byte random, the spare rows and the row padding too: the loops
// must read the same bytes, not only the picture's. With `extremes` each
// byte is 0 or 255, so every colour field sits at its bounds, where a
// rounding or a pack that is off shows first.
void Randomise(std::mt19937& rng, TestPicture& p, bool extremes = false) {
    for (BYTE& b : p.bits) b = extremes ? static_cast<BYTE>(rng() & 1 ? 255 : 0) : static_cast<BYTE>(rng());
    RandomWeights(rng, p.alpha.data(), p.alpha.size());
}

struct Case {
    int sw, sh;     // source size
    int dw, dh;     // destination size
    int x, y;       // where the zoomed picture goes
    int scale;      // × 1024
};

// Scales down, up, whole and odd; positions inside, off every edge and
// wholly off; widths that leave every remainder of the vector steps.
const Case kCases[] = {
    {40, 30, 64, 48, 3, 2, 512},       {300, 56, 200, 40, 7, 1, 512},   {37, 21, 80, 50, -5, -3, 1536},
    {64, 40, 90, 70, 10, 9, 1536},     {33, 17, 60, 40, 0, 0, 1024},    {45, 29, 70, 60, 2, 3, 1000},
    {17, 13, 100, 90, -9, -7, 3001},   {29, 31, 50, 50, 40, 44, 2048},  {80, 60, 41, 33, -20, -11, 333},
    {51, 49, 61, 45, 30, 20, 777},     {4, 4, 30, 30, 1, 1, 5000},      {5, 9, 20, 20, 18, 19, 2047},
    {123, 77, 64, 64, -50, -30, 700},  {90, 70, 40, 40, 39, 39, 1536},  {61, 23, 300, 40, -100, 0, 4096},
    {200, 100, 33, 19, -150, -80, 100}, {19, 19, 57, 57, 0, 0, 3072},  {72, 48, 81, 53, -1, -1, 1025},
};

std::string Describe(const Case& c, DWORD format, bool alpha) {
    return "format " + std::to_string(format) + " source " + std::to_string(c.sw) + "x" + std::to_string(c.sh) +
           " at " + std::to_string(c.x) + "," + std::to_string(c.y) + " scale " + std::to_string(c.scale) +
           (alpha ? " with" : " without") + " destination alpha";
}

TEST(ZoomExactness, RowLoopsMatchThePerPixelLoop) {
    std::mt19937 rng(20261219);
    ForEachVectorWidth([&] {
        for (DWORD format : {8888u, 888u, 0u, 565u, 555u}) {
            for (const Case& c : kCases) {
                for (int run = 0; run < 4; ++run) {
                    const bool destAlpha = run % 2 == 0, extremes = run >= 2;
                    SCOPED_TRACE(Describe(c, format, destAlpha) + (extremes ? ", bytes 0 and 255" : ""));
                    TestPicture src(c.sw, c.sh, format);
                    Randomise(rng, src, extremes);
                    TestPicture plain(c.dw, c.dh, format), rows(c.dw, c.dh, format);
                    Randomise(rng, plain, extremes);
                    rows.bits = plain.bits;
                    rows.alpha = plain.alpha;
                    if (!destAlpha) plain.view.alpha = rows.view.alpha = nullptr;
                    const int want = ZoomAlphaBltPixelsPlain(plain.view, c.x, c.y, src.view, c.scale);
                    ASSERT_EQ(want, ZoomAlphaBltPixels(rows.view, c.x, c.y, src.view, c.scale));
                    ASSERT_EQ(plain.bits, rows.bits);
                    ASSERT_EQ(plain.alpha, rows.alpha);
                }
            }
        }
    });
}

// A zoom that draws nothing keeps every byte, with and without the rows.
TEST(ZoomExactness, TransparentSourceLeavesTheDestination) {
    ForEachVectorWidth([&] {
        for (DWORD format : {8888u, 888u, 0u, 565u, 555u}) {
            SCOPED_TRACE(format);
            TestPicture src(64, 64, format);
            src.Fill(0x123456);
            TestPicture dst(50, 50, format);
            dst.Fill(0xABCDEF);
            dst.FillAlpha(77);
            const std::vector<BYTE> bits = dst.bits, alpha = dst.alpha;
            EXPECT_EQ(0, ZoomAlphaBltPixels(dst.view, -3, -3, src.view, 1300));
            EXPECT_EQ(bits, dst.bits);
            EXPECT_EQ(alpha, dst.alpha);
        }
    });
}

// The products every row loop computes, over every pair of byte values:
// the vertical mix ⌊t·(255 − fy)/255⌋ for each t and fy, and the blend
// d − ⌊d·A/255⌋ + ⌊c·A/255⌋ for each (d, A) and (c, A), against plain
// integer division; the alpha plane adds with saturation.
TEST(ZoomExactness, RowProductsOverEveryPairOfBytes) {
    auto div = [](int p) { return p / 255; };
    ForEachVectorWidth([&] {
        for (int bpp : {4, 3}) {
            SCOPED_TRACE(bpp);
            const int n = 256;
            std::vector<uint8_t> top(n * 4), bottom(n * 4, 0), out(n * bpp + 32), outA(n);
            std::vector<uint32_t> first(n, 1);
            // Vertical mix: row fy, pixel t; colour from the top row only,
            // alpha 255 at both so the blend takes the mixed colour whole.
            for (int fy = 1; fy < 256; ++fy) {
                for (int t = 0; t < n; ++t) {
                    top[t * 4 + 0] = top[t * 4 + 1] = top[t * 4 + 2] = static_cast<uint8_t>(t);
                    top[t * 4 + 3] = bottom[t * 4 + 3] = 255;
                    bottom[t * 4 + 0] = bottom[t * 4 + 1] = bottom[t * 4 + 2] = 0;
                }
                std::fill(out.begin(), out.end(), 0);
                std::fill(outA.begin(), outA.end(), 0);
                zoom_rows::BlendRow(out.data(), outA.data(), top.data(), bottom.data(), fy, first.data(), n, bpp);
                for (int t = 0; t < n; ++t) {
                    const int A = div(255 * (255 - fy)) + div(255 * fy);
                    const int cc = div(t * (255 - fy));
                    const int want = div(cc * A);
                    ASSERT_EQ(want, out[t * bpp]) << "fy " << fy << " t " << t;
                    ASSERT_EQ(A, outA[t]) << "fy " << fy << " t " << t;
                }
            }
            // Blend: row A, pixel d; channel 0 blends d toward 0, channel 1
            // 0 toward d, channel 2 d toward 255 - d.
            for (int A = 0; A < 256; ++A) {
                for (int d = 0; d < n; ++d) {
                    top[d * 4 + 0] = 0;
                    top[d * 4 + 1] = static_cast<uint8_t>(d);
                    top[d * 4 + 2] = static_cast<uint8_t>(255 - d);
                    top[d * 4 + 3] = static_cast<uint8_t>(A);
                    out[d * bpp + 0] = static_cast<uint8_t>(d);
                    out[d * bpp + 1] = 0;
                    out[d * bpp + 2] = static_cast<uint8_t>(d);
                    if (bpp == 4) out[d * bpp + 3] = static_cast<uint8_t>(d ^ 0x5A);
                    outA[d] = static_cast<uint8_t>(d);
                }
                zoom_rows::BlendRow(out.data(), outA.data(), top.data(), top.data(), 0, first.data(), n, bpp);
                for (int d = 0; d < n; ++d) {
                    ASSERT_EQ(d - div(d * A), out[d * bpp + 0]) << "A " << A << " d " << d;
                    ASSERT_EQ(div(d * A), out[d * bpp + 1]) << "A " << A << " d " << d;
                    ASSERT_EQ(d - div(d * A) + div((255 - d) * A), out[d * bpp + 2]) << "A " << A << " d " << d;
                    if (bpp == 4) {
                        ASSERT_EQ(d ^ 0x5A, out[d * bpp + 3]) << "the fourth byte stays";
                    }
                    ASSERT_EQ(std::min(d + A, 255), outA[d]) << "A " << A << " d " << d;
                }
            }
        }
    });
}

}  // namespace
