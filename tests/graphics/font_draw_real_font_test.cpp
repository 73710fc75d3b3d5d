// The text rasteriser with the installed Japanese font, into real surfaces
// and device contexts: ink falls in the cells it should, a one-byte
// character advances half a cell, and nothing is drawn beyond the cells.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/direct_draw_surface.h"
#include "graphics/font_draw.h"
#include "graphics_fixture.h"
#include "platform/ddraw_test.h"
#include "platform/gdi.h"
#include "support/japanese_font.h"

namespace {

// Shift-JIS bytes, two per character, so the string fills three full cells.
const char kNihongo[] = "\x93\xFA\x96\x7B\x8C\xEA";  // 日本語

using gfx_test::Device;

// Pixels of a rectangle whose alpha is not 0.
int Inked(CDirectDrawSurface& s, int l, int t, int r, int b) {
    // Counts from the alpha plane, not the colours, so black ink would count too. The right and
    // bottom edges are exclusive, and the rectangle is clipped to the surface.
    int n = 0;
    for (int y = std::max(t, 0); y < std::min(b, s.GetHeight()); ++y)
        for (int x = std::max(l, 0); x < std::min(r, s.GetWidth()); ++x) n += s.GetAlphaMask()->GetLine(y)[x] != 0;
    return n;
}

class WithJapaneseFont : public ::testing::Test {
protected:
    // The font is created just to prove it is installed and is deleted at once. A fatal failure
    // here keeps the test body from running.
    void SetUp() override {
        HFONT font = CreateJapaneseFont(24);
        ASSERT_NE(nullptr, font) << kNoJapaneseFont;
        DeleteObject(font);
    }
};

// Two fixtures, because googletest doesn't allow TEST_P and TEST_F in one suite: the first runs
// once per pixel format, the second once on a 24-bit bitmap.
class FontDrawRealFont : public WithJapaneseFont, public ::testing::WithParamInterface<uint32_t> {};
class FontDrawRealFontDC : public WithJapaneseFont {};

TEST_P(FontDrawRealFont, JapaneseInkFallsInItsCells) {
    const uint32_t code = GetParam();
    Device dev(code);
    CFontDraw fd;
    fd.Init();
    for (int look : {0, 2, 3, 4}) {
        CDirectDrawSurface s;
        ASSERT_EQ(0, s.CreateEx(dev.Get(), 120, 50, DDSCAPS_SYSTEMMEMORY, code));
        fd.SetLook(look);
        fd.SetSize(24, 24);
        fd.SetPos(10, 10);
        fd.SetColor(255, 255, 255);
        ASSERT_TRUE(fd.DrawText(&s, kNihongo));
        for (int c = 0; c < 3; ++c) {
            // Cell c covers x from 10 + 24c up to 34 + 24c, so the last one ends at 82, the right
            // edge used in the next check.
            EXPECT_GT(Inked(s, 10 + 24 * c, 10, 34 + 24 * c, 34), 40) << "look " << look << " cell " << c;
        }
        // Equal counts for the whole surface and for the three cells mean that no ink lies outside
        // them.
        EXPECT_EQ(Inked(s, 0, 0, 120, 50), Inked(s, 10, 10, 82, 34)) << "ink outside the cells, look " << look;
        // Drawing three characters must leave the position and colour as they were set, not
        // advanced to the end of the text.
        EXPECT_EQ(fd.GetX(), 10);
        EXPECT_EQ(fd.GetY(), 10);
        EXPECT_EQ(fd.GetR() + fd.GetG() + fd.GetB(), 3 * 255);
    }
}

TEST_P(FontDrawRealFont, OneByteCharacterAdvancesHalfACell) {
    const uint32_t code = GetParam();
    Device dev(code);
    CFontDraw fd;
    fd.Init();
    fd.SetSize(24, 24);
    CDirectDrawSurface s;
    ASSERT_EQ(0, s.CreateEx(dev.Get(), 100, 40, DDSCAPS_SYSTEMMEMORY, code));
    fd.DrawText(&s, "A\x93\xFA");  // A 日
    // With 24-pixel cells the one-byte character takes x 0 to 11 and the two-byte one 12 to 35;
    // anything from 36 on must stay empty.
    EXPECT_GT(Inked(s, 0, 0, 12, 24), 10);    // A in its half cell
    EXPECT_GT(Inked(s, 12, 0, 36, 24), 40);   // 日 right after it
    EXPECT_EQ(Inked(s, 36, 0, 100, 40), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, FontDrawRealFont, ::testing::Values(0u, 565u, 8888u));

// The device-context looks draw over the DC's own pixels.
TEST_F(FontDrawRealFontDC, LooksDrawIntoAMemoryDC) {
    CFontDraw fd;
    fd.Init();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 120;
    // A negative height makes the bitmap top-down, so row y in memory is row y of the DC and the
    // pixel addressing below holds.
    info.bmiHeader.biHeight = -60;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    for (int look : {0, 2, 3, 4}) {
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bmp, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        auto* px = static_cast<uint8_t*>(bits);
        // 120 pixels of 3 bytes make 360, already a multiple of 4, so the rows carry no padding.
        const int pitch = 360;
        // A mid-grey start lets both changes show: white text raises bytes above 0xC0, and any
        // stray drawing outside the cell differs from 0x40.
        std::memset(px, 0x40, static_cast<size_t>(pitch) * 60);
        fd.SetLook(look);
        fd.SetSize(24, 24);
        fd.SetPos(20, 10);
        fd.SetColor(255, 255, 255);
        ASSERT_TRUE(fd.DrawTextDC(dc, "\x93\xFA"));
        int bright = 0, changedOutside = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x) {
                const uint8_t* p = px + y * pitch + x * 3;
                const bool inCell = x >= 20 && x < 44 && y >= 10 && y < 34;
                // One byte is enough inside the cell because the text is white; outside it all
                // three are compared, so a change in a single channel is caught.
                if (inCell) bright += p[0] > 0xC0;
                else changedOutside += p[0] != 0x40 || p[1] != 0x40 || p[2] != 0x40;
            }
        EXPECT_GT(bright, 30) << look;
        EXPECT_EQ(changedOutside, 0) << look;
        // The bitmap must be out of the DC before it is deleted, since GDI doesn't delete a bitmap
        // that is still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bmp);
    }
}

}  // namespace
