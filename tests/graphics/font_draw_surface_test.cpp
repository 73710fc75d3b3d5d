// Text into drawing surfaces: each surface is drawn by its own pixel code,
// whatever format the display has, with its alpha plane taking the coverage.
#include <gtest/gtest.h>

#include "graphics/direct_draw_surface.h"
#include "graphics/font_draw_test_support.h"
#include "platform/ddraw_test.h"

namespace {

TEST(FontDrawSurface, EachSurfaceIsDrawnByItsOwnPixelCode) {
    // The display is 32-bit; pictures made as software images or in other
    // formats keep their own layout.
    DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), 0);
    struct {
        uint32_t code;
        uint32_t centre;  // the stored text colour (200, 100, 50)
        int edgeAlpha;    // coverage 2
    } rows[] = {{0, 0xC86432, 63}, {565, 0xCB26, 159}, {555, 0x6586, 159}, {888, 0xC86432, 159}, {8888, 0xC86432, 159}};
    for (auto r : rows) {
        CDirectDrawSurface s;
        ASSERT_EQ(0, s.CreateEx(r.code ? dd : nullptr, 8, 8, DDSCAPS_SYSTEMMEMORY, r.code)) << r.code;
        StubGlyphs stub;
        stub.ink["B"] = StubGlyphs::Block(1, 1, 4, 4);
        CFontDraw fd;
        fd.Init();
        fd.SetGlyphSource(&stub);
        fd.SetSize(4, 4);
        fd.SetColor(200, 100, 50);
        fd.SetLook(2);
        ASSERT_TRUE(fd.DrawText(&s, "B"));
        const int bytes = SurfaceBytesPerPixel(r.code);
        uint32_t centre = 0;
        std::memcpy(&centre, s.Lock() + s.GetPitch() + bytes, static_cast<size_t>(bytes));
        if (bytes == 4) centre &= 0xFFFFFF;
        EXPECT_EQ(centre, r.centre) << r.code;
        EXPECT_EQ(s.GetAlphaMask()->GetLine(1)[0], r.edgeAlpha) << r.code;
        EXPECT_EQ(s.GetAlphaMask()->GetLine(1)[1], 255) << r.code;
        EXPECT_EQ(s.GetAlphaMask()->GetLine(7)[7], 0) << r.code;
        s.Free();
    }
    dd->Release();
    DDTestReset();
}

// A surface without a picture is left alone.
TEST(FontDrawSurface, NothingToDrawInto) {
    CFontDraw fd;
    fd.Init();
    CDirectDrawSurface empty;
    EXPECT_TRUE(fd.DrawText(&empty, "\x93\xFA"));
    EXPECT_TRUE(fd.DrawText(static_cast<CDirectDrawSurface*>(nullptr), "A"));
    EXPECT_TRUE(fd.DrawTextDC(nullptr, "A"));
}

}  // namespace
