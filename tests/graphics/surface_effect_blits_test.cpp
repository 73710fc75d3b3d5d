// The effect blitters as surface operations: each pixel format reaches its
// loop, the software picture its twin, and only the rotation marks the dirty
// rectangle.
#include "graphics/alpha_mask.h"
#include "graphics_fixture.h"

namespace {

using gfx_test::Device;
using gfx_test::Make;
using gfx_test::Raw;
using gfx_test::PutRaw;
using gfx_test::FillRaw;

// Format 0 is created without a device; the other codes go through Make with the given one. The
// function returns void because ASSERT_EQ requires it, and a failed assertion leaves only this
// helper, not the calling test.
void MakeAny(CDirectDrawSurface& s, const Device& dev, uint32_t code, int w, int h) {
    if (code == 0)
        ASSERT_EQ(0, s.CreateEx(nullptr, w, h, DDSCAPS_SYSTEMMEMORY, 0));
    else
        Make(s, dev, code, w, h);
}

TEST(SurfaceEffectBlits, OnlyTheRotationMarksTheDirtyRectangle) {
    Device dev(8888);
    CDirectDrawSurface dst, src;
    Make(dst, dev, 8888, 32, 32);
    Make(src, dev, 8888, 8, 8);
    // Opaque alpha makes ZoomAlphaBlt really draw, so its clean rectangle is not just the result
    // of having nothing to draw.
    src.GetAlphaMask()->Fill(255);
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each operation can sit
        // in the table; those needing no source leave that parameter unnamed.
        void (*draw)(CDirectDrawSurface&, CDirectDrawSurface&);
        bool marks;
    } cases[] = {
        {"RotateBlt", [](CDirectDrawSurface& d, CDirectDrawSurface& s) { d.RotateBlt(0, 0, 4, 4, &s, 0, 1024.0f); }, true},
        {"ZoomAlphaBlt", [](CDirectDrawSurface& d, CDirectDrawSurface& s) { d.ZoomAlphaBlt(0, 0, &s, 1024); }, false},
        {"ScreenBlt", [](CDirectDrawSurface& d, CDirectDrawSurface& s) { d.ScreenBlt(0, 0, 8, 8, &s, 0, 0); }, false},
        {"Negate", [](CDirectDrawSurface& d, CDirectDrawSurface&) { d.Negate(); }, false},
        {"StretchAddBlt", [](CDirectDrawSurface& d, CDirectDrawSurface& s) { d.StretchAddBlt(0, 0, 16, 16, &s); }, false},
        {"DrawLine", [](CDirectDrawSurface& d, CDirectDrawSurface&) { d.DrawLine(0, 0, 10, 10, 64); }, false},
    };
    for (const auto& c : cases) {
        // The rotation comes first in the table, so without this its mark would carry over and
        // fail the rows after it.
        dst.ClearDirtyRect();
        c.draw(dst, src);
        EXPECT_EQ(dst.IsDirty(), c.marks) << c.name;
        if (c.marks) {
            RECT r{};
            dst.GetDirtyRect(&r);
            // The 8x8 source placed at (0, 0) covers only a corner, yet the rectangle reaches 32,
            // the full size of the destination.
            EXPECT_EQ(r.right, 32);
            EXPECT_EQ(r.bottom, 32);
        }
    }
}

TEST(SurfaceEffectBlits, ZoomAlphaAtNaturalScaleInEveryThreeAndFourByteFormat) {
    for (uint32_t code : {0u, 888u, 8888u}) {
        SCOPED_TRACE(code);
        Device dev(code);
        CDirectDrawSurface dst, src;
        MakeAny(dst, dev, code, 16, 16);
        MakeAny(src, dev, code, 4, 4);
        FillRaw(src, 0x00336699);
        src.GetAlphaMask()->Fill(255);
        // Source pixel (1, 1) becomes transparent. Drawn at (2, 2) in natural size, it falls on
        // (3, 3), which must keep its zero colour and alpha.
        src.GetAlphaMask()->GetLine(1)[1] = 0;
        EXPECT_EQ(dst.ZoomAlphaBlt(2, 2, &src, 1024), 0);
        EXPECT_EQ(Raw(dst, 2, 2) & 0xFFFFFF, 0x336699u);
        EXPECT_EQ(dst.GetAlphaMask()->GetLine(2)[2], 255);
        EXPECT_EQ(Raw(dst, 3, 3) & 0xFFFFFF, 0u) << "alpha 0 leaves the pixel";
        EXPECT_EQ(dst.GetAlphaMask()->GetLine(3)[3], 0);
        // A zero scale is refused with 1, while a position beyond the 16-pixel width gives 3.
        EXPECT_EQ(dst.ZoomAlphaBlt(2, 2, &src, 0), 1);
        EXPECT_EQ(dst.ZoomAlphaBlt(40, 2, &src, 1024), 3);
    }
}

// The line crosses three pixels with mask values 0, 128 and 255. In each format 0 lets the pixel
// be drawn and 255 protects it; 128 tells the two rules apart.
TEST(SurfaceEffectBlits, LineStopRuleDiffersBetweenSurfacesAndSoftwarePictures) {
    for (uint32_t code : {0u, 8888u, 565u}) {
        SCOPED_TRACE(code);
        Device dev(code);
        CDirectDrawSurface s;
        MakeAny(s, dev, code, 3, 1);
        CAlphaMask mask;
        ASSERT_EQ(mask.Create(3, 1), 0);
        mask.GetLine(0)[0] = 0;
        mask.GetLine(0)[1] = 128;
        mask.GetLine(0)[2] = 255;
        EXPECT_EQ(s.DrawLineMasked(0, 0, 2, 0, 64, &mask), 0);
        EXPECT_NE(Raw(s, 0, 0), 0u);
        // Compares two truth values: the pixel must have changed exactly when the format is 0.
        EXPECT_EQ(Raw(s, 1, 0) != 0, code == 0) << "128 protects a surface pixel only";
        EXPECT_EQ(Raw(s, 2, 0), 0u);
    }
}

TEST(SurfaceEffectBlits, RotateKeepsPixelsOutsideTheSourceInEveryFormat) {
    for (uint32_t code : gfx_test::kAllCodes) {
        SCOPED_TRACE(code);
        Device dev(code);
        CDirectDrawSurface dst, src;
        MakeAny(dst, dev, code, 8, 8);
        MakeAny(src, dev, code, 4, 4);
        // Both fill values fit in 15 bits, so the same numbers can be stored and read back whole
        // in 16-, 24- and 32-bit pixels.
        FillRaw(dst, 0x1234);
        FillRaw(src, 0x4321);
        // Quarter turn about the source's centre (2, 2) landing on (4, 4).
        EXPECT_EQ(dst.RotateBlt(2, 2, 2, 2, &src, 256, 1024.0f), 0);
        EXPECT_EQ(Raw(dst, 4, 4), 0x4321u);
        // The turned 4x4 source stays around (4, 4), so opposite corners of the 8x8 destination
        // lie outside it.
        EXPECT_EQ(Raw(dst, 0, 0), 0x1234u);
        EXPECT_EQ(Raw(dst, 7, 7), 0x1234u);
    }
}

TEST(SurfaceEffectBlits, NoiseDiffersFromCallToCall) {
    Device dev(8888);
    CDirectDrawSurface s;
    Make(s, dev, 8888, 16, 4);
    s.Noise(0, 0, 0, 0);
    // Horizontal neighbours share a draw, so the samples sit at columns 0, 2 and 4 to take three
    // separate ones.
    const uint32_t first = Raw(s, 0, 0) ^ Raw(s, 2, 0) ^ Raw(s, 4, 1);
    s.Noise(0, 0, 0, 0);
    const uint32_t second = Raw(s, 0, 0) ^ Raw(s, 2, 0) ^ Raw(s, 4, 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(Raw(s, 0, 0), Raw(s, 1, 0)) << "two neighbours share a draw";
}

}  // namespace
