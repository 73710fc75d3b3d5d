// The DirectDraw subset: the primary presents what is blitted into it,
// off-screen blits, device contexts, display modes and injected failures.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ddraw.h"
#include "platform/ddraw_test.h"
#include "platform/gdi.h"
#include "platform/screen.h"

namespace {

// Gives each test a primary surface and an 800 by 600 off-screen picture to blit from, on a screen
// whose counters start afresh.
class DirectDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenReset();
        ASSERT_EQ(DD_OK, DirectDrawCreate(nullptr, &m_dd, nullptr));
        DDSURFACEDESC d{};
        d.dwSize = sizeof d;
        // The primary is asked for by its caps alone, without width or height: its size is that of
        // the display.
        d.dwFlags = DDSD_CAPS;
        d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(DD_OK, m_dd->CreateSurface(&d, &m_primary, nullptr));
        m_picture = Make(800, 600);
    }
    void TearDown() override {
        // The surfaces go before the object that made them. The count at the end finds leaks, so a
        // test that makes a further surface has to release it itself.
        m_picture->Release();
        m_primary->Release();
        m_dd->Release();
        DDTestReset();
        ScreenReset();
        EXPECT_EQ(0, DDTestLiveSurfaces());
    }
    IDirectDrawSurface* Make(DWORD w, DWORD h) {
        DDSURFACEDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = w;
        d.dwHeight = h;
        d.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN;
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(DD_OK, m_dd->CreateSurface(&d, &s, nullptr));
        return s;
    }
    static void Fill(IDirectDrawSurface* s, uint32_t v) {
        DDSURFACEDESC d{};
        d.dwSize = sizeof d;
        ASSERT_EQ(DD_OK, s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr));
        // Rows are stepped by lPitch and not by width * 4, because a surface may have padding at
        // the end of its rows.
        for (DWORD y = 0; y < d.dwHeight; ++y)
            for (DWORD x = 0; x < d.dwWidth; ++x)
                std::memcpy(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch + x * 4, &v, 4);
        s->Unlock(nullptr);
    }
    IDirectDraw* m_dd = nullptr;
    IDirectDrawSurface* m_primary = nullptr;
    IDirectDrawSurface* m_picture = nullptr;
};

TEST_F(DirectDraw, PrimaryShowsExactlyTheBlittedRectangle) {
    Fill(m_picture, 0x00AABBCC);
    // Right and bottom are exclusive: 100 by 10 pixels, the last one at (109, 29). That makes the
    // 1000 uploaded pixels checked below.
    RECT r{10, 20, 110, 30};
    ASSERT_EQ(DD_OK, m_primary->Blt(&r, m_picture, &r, DDBLT_WAIT, nullptr));
    ScreenCapture c = ScreenCapturePresented();
    EXPECT_EQ(0xAABBCCu, c.At(10, 20));
    EXPECT_EQ(0xAABBCCu, c.At(109, 29));
    EXPECT_EQ(0u, c.At(110, 29));
    EXPECT_EQ(0u, c.At(10, 30));
    ScreenStats st = ScreenGetStats();
    EXPECT_EQ(1u, st.presents);
    EXPECT_EQ(1000u, st.uploadedPixels);
    // A destination past the picture is clipped to it.
    RECT past{790, 590, 900, 700}, src{0, 0, 110, 110};
    // Both rectangles are 110 by 110, so nothing is stretched. From (790, 590) only 10 by 10
    // pixels lie within 800 by 600, hence the 100.
    ASSERT_EQ(DD_OK, m_primary->Blt(&past, m_picture, &src, DDBLT_WAIT, nullptr));
    EXPECT_EQ(100u, ScreenGetStats().uploadedPixels - 1000u);
}

TEST_F(DirectDraw, FailuresAreInjectedAndNamed) {
    Fill(m_picture, 0x123456);
    // The failure is used up by the next primary blit: the blit after the two restores succeeds
    // without any reset.
    DDTestFail(DDTestOp::PrimaryBlt, DDERR_SURFACELOST);
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(DDERR_SURFACELOST, m_primary->Blt(&r, m_picture, &r, DDBLT_WAIT, nullptr));
    EXPECT_EQ(0u, ScreenGetStats().presents);
    EXPECT_STREQ("DDERR_SURFACELOST", DDErrorName(DDERR_SURFACELOST));
    EXPECT_STREQ("DDERR_INVALIDRECT", DDErrorName(DDERR_INVALIDRECT));
    EXPECT_EQ(nullptr, DDErrorName(12345));
    // The loss strikes the picture as well as the primary, so each has to be restored before a
    // blit between them works again.
    DDTestLoseAllSurfaces();
    EXPECT_EQ(DDERR_SURFACELOST, m_primary->Blt(&r, m_picture, &r, DDBLT_WAIT, nullptr));
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    EXPECT_EQ(DDERR_SURFACELOST, m_picture->Lock(nullptr, &d, 0, nullptr));
    EXPECT_EQ(DD_OK, m_picture->Restore());
    EXPECT_EQ(DD_OK, m_primary->Restore());
    EXPECT_EQ(DD_OK, m_primary->Blt(&r, m_picture, &r, DDBLT_WAIT, nullptr));
    // (9, 9) is the last pixel of the blitted rectangle, and its colour comes from the fill before
    // the loss; nothing is drawn into the picture again.
    EXPECT_EQ(0x123456u, ScreenCapturePresented().At(9, 9)) << "memory kept through the loss";
    DDTestFail(DDTestOp::CreateSurface, DDERR_OUTOFMEMORY);
    DDSURFACEDESC c{};
    c.dwSize = sizeof c;
    c.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    c.dwWidth = c.dwHeight = 4;
    c.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(DDERR_OUTOFMEMORY, m_dd->CreateSurface(&c, &s, nullptr));
    EXPECT_EQ(nullptr, s);
}

TEST_F(DirectDraw, OffScreenBlitAndDeviceContext) {
    IDirectDrawSurface* small = Make(4, 4);
    Fill(small, 0x00FF8000);
    // Reaches two pixels past the 4 by 4 source. A source outside its surface is refused, unlike a
    // destination past the primary, which is clipped.
    RECT outside{2, 2, 6, 6};
    EXPECT_EQ(DDERR_INVALIDRECT, m_picture->Blt(nullptr, small, &outside, DDBLT_WAIT, nullptr));
    RECT d{0, 0, 8, 8};
    // No source rectangle means the whole surface, so 4 by 4 is stretched to 8 by 8: (7, 7) is the
    // last pixel coloured and (8, 8) keeps the black of a new surface.
    EXPECT_EQ(DD_OK, m_picture->Blt(&d, small, nullptr, DDBLT_WAIT, nullptr));
    HDC dc = nullptr;
    ASSERT_EQ(DD_OK, m_picture->GetDC(&dc));
    // The surface holds red in the high byte of 0xFF8000, while a COLORREF holds it in the low
    // one, so the device context has to swap the two.
    EXPECT_EQ(RGB(0xFF, 0x80, 0), GetPixel(dc, 7, 7));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 8, 8));
    HDC again = nullptr;
    // One device context at a time: the second request fails until the first is released.
    EXPECT_EQ(DDERR_SURFACEBUSY, m_picture->GetDC(&again));
    EXPECT_EQ(DD_OK, m_picture->ReleaseDC(dc));
    DDPIXELFORMAT pf{};
    m_primary->GetPixelFormat(&pf);
    EXPECT_EQ(32u, pf.dwRGBBitCount);
    EXPECT_EQ(0xFF0000u, pf.dwRBitMask);
    small->Release();
}

TEST_F(DirectDraw, DisplayModeOfThePictureIsFullScreen) {
    int dw = 0, dh = 0;
    // The desktop size is read before the mode changes, as it is needed to switch back.
    ScreenGetDesktopSize(&dw, &dh);
    ASSERT_EQ(DD_OK, m_dd->SetDisplayMode(800, 600, 32));
    EXPECT_TRUE(ScreenIsFullScreen());
    int w = 0, h = 0;
    ScreenGetScreenSize(&w, &h);
    EXPECT_EQ(800, w);
    EXPECT_EQ(600, h);
    ASSERT_EQ(DD_OK, m_dd->SetDisplayMode(static_cast<DWORD>(dw), static_cast<DWORD>(dh), 32));
    // Asking for the desktop's own size means leaving full screen, except on a desktop of 800 by
    // 600, where the two modes cannot be told apart.
    EXPECT_EQ(dw == 800 && dh == 600, ScreenIsFullScreen());
    EXPECT_EQ(DDERR_INVALIDPARAMS, m_dd->SetDisplayMode(123, 45, 32));
}

}  // namespace
