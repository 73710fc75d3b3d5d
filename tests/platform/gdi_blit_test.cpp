// DIB sections, device contexts, BitBlt/StretchBlt/GetPixel and text into a
// DC's pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi_font.h"
#include "platform/gdi_object.h"
#include "platform/screen.h"
#include "support/japanese_font.h"

namespace {

// Draws between small bitmaps held in memory and checks the pixels that arrive, through GetPixel
// or straight from the stored rows. A Dib ties a bitmap to a device context it stays selected in
// and exposes its bytes, so a test can fill the source by hand, blit from one context to another
// and compare. Stored pixels are blue, green, red, and 24-bit rows are padded to a multiple of
// four bytes. The window tests share one global screen and reset it on both sides, while the
// others own all they draw on.
struct Dib {
    Dib(int w, int h, int bits = 24, bool topDown = true) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = w;
        // A negative height asks for top-down rows, a positive one for bottom-up.
        info.bmiHeader.biHeight = topDown ? -h : h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bits);
        // The call stores the address of the pixels in bits_. That memory belongs to the bitmap
        // and goes with it.
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    // The order matters: a bitmap still selected in a context cannot be deleted, so the old one is
    // put back first.
    ~Dib() {
        if (old) SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    uint8_t* bits_ = nullptr;
};

TEST(GdiDib, RowsTopDownAndBottomUp) {
    Dib top(3, 2), bottom(3, 2, 24, false);
    ASSERT_NE(nullptr, top.bitmap);
    BITMAP b{};
    ASSERT_EQ(static_cast<int>(sizeof b), GetObjectA(top.bitmap, sizeof b, &b));
    // Three pixels take 9 bytes, padded to 12.
    EXPECT_EQ(12, b.bmWidthBytes);
    EXPECT_EQ(24, b.bmBitsPixel);
    // The first stored row is the top row of a top-down bitmap, the bottom row of the other.
    top.bits_[0] = 0x11;
    bottom.bits_[0] = 0x22;
    // Byte 0 is the blue of the first stored pixel, hence the value in the last argument of RGB.
    EXPECT_EQ(RGB(0, 0, 0x11), GetPixel(top.dc, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0x22), GetPixel(bottom.dc, 0, 1));
    // Coordinates just outside the bitmap, one past the right edge and one above the top.
    EXPECT_EQ(CLR_INVALID, GetPixel(top.dc, 3, 0));
    EXPECT_EQ(CLR_INVALID, GetPixel(top.dc, 0, -1));
    BITMAPINFO bad{};
    bad.bmiHeader.biSize = 40;
    bad.bmiHeader.biWidth = 4;
    bad.bmiHeader.biHeight = 4;
    bad.bmiHeader.biPlanes = 1;
    bad.bmiHeader.biBitCount = 8;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, nullptr, nullptr, 0));
    // The depth is made valid again, so that only the width can be the reason for the next
    // refusal. A row that wide at 24 bits does not fit in a 32-bit byte count.
    bad.bmiHeader.biBitCount = 24;
    bad.bmiHeader.biWidth = 0x7FFFFFFF;
    EXPECT_EQ(nullptr, CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, nullptr, nullptr, 0));
}

TEST(GdiDib, SelectedBitmapCannotBeDeleted) {
    Dib a(2, 2);
    // The refused delete leaves the bitmap whole, and the destructor of Dib deletes it later.
    EXPECT_FALSE(DeleteObject(a.bitmap));
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(nullptr, SelectObject(other, a.bitmap)) << "one DC at a time";
    EXPECT_EQ(CLR_INVALID, GetPixel(other, 0, 0)) << "a DC with only its stock bitmap";
    DeleteDC(other);
}

// A picture's rows between 24 and 32 bits keep every colour byte; the
// fourth byte of a 32-bit pixel is 0.
TEST(GdiBlit, RowsBetween24And32BitsKeepEveryColour) {
    constexpr int W = 37, H = 5;  // an odd width: 24-bit rows are padded
    Dib src(W, H), wide(W, H, 32), back(W, H);
    // A fixed seed gives the same picture on every run. A row of 37 pixels is 111 bytes, padded to
    // the 112 used as the step between rows below.
    uint32_t seed = 12345;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W * 3; ++x) src.bits_[y * 112 + x] = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    // Filled with a non-zero value so that a fourth byte of 0 must have been written by the blit.
    std::memset(wide.bits_, 0xEE, size_t(W) * 4 * H);
    ASSERT_TRUE(BitBlt(wide.dc, 0, 0, W, H, src.dc, 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(back.dc, 0, 0, W, H, wide.dc, 0, 0, SRCCOPY));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* s = src.bits_ + y * 112 + x * 3;
            const uint8_t* w = wide.bits_ + (y * W + x) * 4;
            const uint8_t* b = back.bits_ + y * 112 + x * 3;
            ASSERT_EQ(0, std::memcmp(s, w, 3)) << x << "," << y;
            ASSERT_EQ(0, w[3]) << x << "," << y;
            ASSERT_EQ(0, std::memcmp(s, b, 3)) << x << "," << y;
        }
}

TEST(GdiBlit, ConvertsBetweenFormatsAndClips) {
    Dib src(2, 2), dst32(4, 4, 32);
    // (r, g, b) = (0xFF, 0x84, 0x0F)
    for (int i = 0; i < 4; ++i) {
        // Two pixels are 6 bytes, so each row starts 8 bytes after the one before.
        uint8_t* p = src.bits_ + (i / 2) * 8 + (i % 2) * 3;
        p[0] = 0x0F;
        p[1] = 0x84;
        p[2] = 0xFF;
    }
    // The square covers columns 3 and 4 and rows -1 and 0. Only (3, 0) lies inside the target, and
    // it takes source pixel (0, 1).
    ASSERT_TRUE(BitBlt(dst32.dc, 3, -1, 2, 2, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(RGB(0xFF, 0x84, 0x0F), GetPixel(dst32.dc, 3, 0));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dst32.dc, 3, 1));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dst32.dc, 2, 0));
    // Through 16 bits the low bits go; reading back widens the top bits.
    uint16_t px565[4] = {};
    // The context draws straight into this array, so the array must outlive it. The pitch of 4 is
    // two 16-bit pixels.
    GdiTarget t{reinterpret_cast<uint8_t*>(px565), 4, 2, 2, GdiPixelFormat::Rgb565};
    HDC d565 = GdiCreateTargetDC(t);
    ASSERT_TRUE(BitBlt(d565, 0, 0, 2, 2, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(((0xFF >> 3) << 11) | ((0x84 >> 2) << 5) | (0x0F >> 3), px565[0]);
    // Green 0x84 keeps its top six bits, 33, and widens to 33 * 4 + 33 / 16 = 134, or 0x86. Blue
    // 0x0F keeps 1 and widens to 8.
    EXPECT_EQ(RGB(0xFF, 0x86, 0x08), GetPixel(d565, 1, 1));
    DeleteDC(d565);
    // A raster operation other than SRCCOPY makes the call return false.
    EXPECT_FALSE(BitBlt(dst32.dc, 0, 0, 2, 2, src.dc, 0, 0, 0x00EE0086));
}

TEST(GdiBlit, StretchTakesTheNearestPixelByOnePinnedRule) {
    Dib src(3, 1), dst(7, 2);
    // Only the blue byte is set, to 10, 20 and 30.
    for (int x = 0; x < 3; ++x) src.bits_[x * 3] = static_cast<uint8_t>(10 * (x + 1));
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 7, 2, src.dc, 0, 0, 3, 1, SRCCOPY));
    // Column i takes source column i * 3 / 7.
    const int expect[7] = {10, 10, 10, 20, 20, 30, 30};
    // Column 3 takes 3 * 3 / 7 = 1 and so shows 20. Both target rows repeat the single source row.
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(RGB(0, 0, expect[x]), GetPixel(dst.dc, x, 0)) << x;
        EXPECT_EQ(RGB(0, 0, expect[x]), GetPixel(dst.dc, x, 1)) << x;
    }
    Dib small(2, 1);
    ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 2, 1, dst.dc, 0, 0, 7, 1, SRCCOPY));
    EXPECT_EQ(RGB(0, 0, 10), GetPixel(small.dc, 0, 0));
    EXPECT_EQ(RGB(0, 0, 20), GetPixel(small.dc, 1, 0)) << "7 / 2 = 3: source column 3";
    // An empty target and a mirrored source are both refused.
    EXPECT_FALSE(StretchBlt(small.dc, 0, 0, 0, 1, dst.dc, 0, 0, 7, 1, SRCCOPY));
    EXPECT_FALSE(StretchBlt(small.dc, 0, 0, 2, 1, dst.dc, 0, 0, -7, 1, SRCCOPY));
}

// The window's pixels are the program's one presenter: fresh for the test
// and fresh again after it.
class GdiWindow : public ::testing::Test {
protected:
    void SetUp() override { ScreenReset(); }
    void TearDown() override { ScreenReset(); }
};

TEST_F(GdiWindow, BlitIntoTheWindowIsPresentedAtOnce) {
    Dib pic(800, 600);
    // A row of 2400 bytes needs no padding, so one fill covers the whole picture.
    std::memset(pic.bits_, 0x40, 800 * 3 * 600);
    HDC win = GetDC(nullptr);
    ASSERT_TRUE(BitBlt(win, 0, 0, 800, 600, pic.dc, 0, 0, SRCCOPY));
    ReleaseDC(nullptr, win);
    ScreenStats st = ScreenGetStats();
    // The single blit is presented without any further call, and the upload covers the full
    // picture.
    EXPECT_EQ(1u, st.presents);
    EXPECT_EQ(800, st.lastUpload.right);
    EXPECT_EQ(600, st.lastUpload.bottom);
    EXPECT_EQ(0x404040u, ScreenCapturePresented().At(799, 599));
    PAINTSTRUCT ps;
    HDC paint = BeginPaint(nullptr, &ps);
    EXPECT_EQ(paint, ps.hdc);
    // A context from BeginPaint sees the pixels that were drawn through the earlier one.
    EXPECT_EQ(RGB(0x40, 0x40, 0x40), GetPixel(paint, 10, 10));
    EndPaint(nullptr, &ps);
}

TEST(GdiText, TextIsDrawnIntoTheSelectedBitmap) {
    HFONT font = CreateJapaneseFont(24);
    ASSERT_NE(nullptr, font) << kNoJapaneseFont;
    Dib pic(48, 32);
    // Selecting a font leaves the bitmap selected, so text lands in the pixels of pic.
    HGDIOBJ before = SelectObject(pic.dc, font);
    EXPECT_NE(nullptr, before) << "the stock font comes back";
    SetTextColor(pic.dc, RGB(255, 255, 255));
    SetBkMode(pic.dc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(pic.dc, 2, 2, "W", 1));
    int lit = 0;
    // Counts non-zero bytes rather than pixels; white ink adds three for each pixel.
    for (int i = 0; i < 48 * 3 * 32; ++i) lit += pic.bits_[i] != 0;
    EXPECT_GT(lit, 10);
    // The font is taken out of the context before it is deleted.
    SelectObject(pic.dc, before);
    EXPECT_TRUE(DeleteObject(font));
}

}  // namespace
