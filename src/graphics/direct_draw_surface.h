// The one picture type: a DirectDraw off-screen surface in the display's
// pixel format (555, 565, 888 or 8888), or, with format code 0, the 24-bit
// DIB of its base. Each surface has an alpha plane, remembers the file it was
// loaded from and keeps a dirty rectangle for the present.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/dib.h"
#include "platform/ddraw.h"

// Results of the display and surface operations.
constexpr int32_t DRAW_OK = 0;
constexpr int32_t DRAW_NOT_DONE = 1;
constexpr int32_t DRAW_NO_SURFACE = 3;

// Blit modes.
constexpr uint32_t BLT_COPY = 0;
constexpr uint32_t BLT_COLORKEY = 1;
constexpr uint32_t BLT_ALPHA = 2;

class CDirectDrawSurface : public CDIB {
public:
    CDirectDrawSurface();
    ~CDirectDrawSurface() override;

    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    int32_t Create(int32_t w, int32_t h, uint32_t caps);
    int32_t CreateEx(IDirectDraw* dd, int32_t w, int32_t h, uint32_t caps, uint32_t format);
    int32_t Load(const char* name, CArchive* archive);
    int32_t LoadEx(IDirectDraw* dd, const char* name, uint32_t caps, uint32_t format, CArchive* archive);
    void Attach(IDirectDrawSurface* surface);
    void Free();
    int32_t Restore();
    uint8_t* Lock();
    int32_t Unlock();
    int32_t GetDC(HDC* out);
    int32_t ReleaseDC(HDC hdc);
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    int32_t GetPitch() const;
    uint32_t GetPixelFormat() const { return m_dwPixelFormat; }
    void SetPixelFormat(uint32_t code) { m_dwPixelFormat = code; }
    uint32_t GetMemoryCaps() const { return m_dwMemoryCaps; }
    void SetMemoryCaps(uint32_t caps) { m_dwMemoryCaps = caps; }
    IDirectDrawSurface* GetDDSurface() const { return m_lpDDS; }
    DDSURFACEDESC* GetSurfaceDesc() { return &m_ddsd; }
    void ReleaseDDSurface();
    void SetScreenSurface(uint32_t on) { m_bScreenSurface = on; }
    uint32_t IsScreenSurface() const { return m_bScreenSurface; }
    uint32_t IsPrimary() const { return m_bPrimary; }
    void SetPrimary(uint32_t on) { m_bPrimary = on; }
    std::string GetFileName() const;
    CAlphaMask* GetAlphaMask() { return &m_AlphaMask; }
    // Whether the surface holds a picture (a DirectDraw surface, or a DIB).
    bool HasPicture() const { return m_dwPixelFormat ? m_lpDDS != nullptr : m_bCreated != 0; }

    void AddDirtyRect(int32_t l, int32_t t, int32_t r, int32_t b);
    void ClearDirtyRect();
    bool IsDirty() const;
    void GetDirtyRect(RECT* out) const;
    // The whole picture becomes dirty.
    void MarkAllDirty();

    // Blits (the destination is this surface).
    int32_t Blt(int32_t dx, int32_t dy, int32_t w, int32_t h, CDirectDrawSurface* src, int32_t sx, int32_t sy,
                uint32_t mode);
    int32_t InnerAlphaBlt(int32_t dx, int32_t dy, int32_t w, int32_t h, CDirectDrawSurface* src, int32_t sx,
                          int32_t sy);
    int32_t FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b);
    int32_t StretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, CDirectDrawSurface* src, int32_t sx,
                       int32_t sy, int32_t sw, int32_t sh);
    int32_t CopyFromDIB(CDIB* src);
    RECT* BlendBlt(RECT* out, CDirectDrawSurface* a, int32_t x, int32_t y, int32_t w, int32_t h,
                   CDirectDrawSurface* b, int32_t sx, int32_t sy, uint32_t alpha);
    int32_t MaskBlend(CDirectDrawSurface* src1, CDirectDrawSurface* src2, const uint8_t* mask);
    int32_t FillRectAlpha(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alpha, uint8_t r, uint8_t g,
                          uint8_t b);
    int32_t FillAlpha(uint8_t alpha, uint8_t r, uint8_t g, uint8_t b);

    // Effect blitters (surface_effect_blits.cpp); only RotateBlt marks the
    // dirty rectangle, callers mark what the others draw.
    int32_t RotateBlt(int32_t x, int32_t y, int32_t cx, int32_t cy, CDirectDrawSurface* src, int32_t angle,
                      float zoom);
    int32_t RotateZoomBlt(int32_t x, int32_t y, CDirectDrawSurface* src, int32_t sx, int32_t sy, int32_t sw,
                          int32_t sh, int32_t angle, float zoom);
    int32_t RotateZoomBltMasked(int32_t x, int32_t y, CDirectDrawSurface* src, int32_t sx, int32_t sy,
                                int32_t sw, int32_t sh, int32_t angle, float zoom, CAlphaMask* mask);
    int32_t ZoomAlphaBlt(int32_t x, int32_t y, CDirectDrawSurface* src, int32_t scale);
    int32_t StretchAddBlt(int32_t x, int32_t y, int32_t w, int32_t h, CDirectDrawSurface* src);
    int32_t StretchAddBltMasked(int32_t x, int32_t y, int32_t w, int32_t h, CDirectDrawSurface* src,
                                CAlphaMask* mask);
    int32_t DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t level);
    int32_t DrawLineMasked(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t level, CAlphaMask* mask);
    int32_t ScreenBlt(int32_t x, int32_t y, int32_t w, int32_t h, CDirectDrawSurface* src, int32_t sx,
                      int32_t sy);
    int32_t Noise(int32_t a, int32_t b, int32_t c, int32_t d);
    void Negate();
    int32_t AddBrightness(CDirectDrawSurface* src, uint8_t k);

    IDirectDrawSurface* m_lpDDS;
    std::string m_strFileName;
    uint32_t m_dwMemoryCaps;
    uint8_t* m_pPixels;
    DDSURFACEDESC m_ddsd;
    uint32_t m_bScreenSurface;
    uint32_t m_bPrimary;
    uint32_t m_dwPixelFormat;
    int32_t m_nDirtyLeft;
    int32_t m_nDirtyTop;
    int32_t m_nDirtyRight;
    int32_t m_nDirtyBottom;

private:
    int32_t MakeDDSurface(IDirectDraw* dd, int32_t w, int32_t h, uint32_t caps, bool retryAny, uint32_t* usedCaps);
    void TakeDescription(uint32_t caps);
    // LoadEx into a 32- or 24-bit surface, straight from the file's bytes.
    int32_t LoadStraight(IDirectDraw* dd, const char* name, uint32_t caps, uint32_t format, CArchive* archive);
    // The alpha plane for a picture of w x h about to be loaded, cleared
    // unless the picture brings its own; false when none could be made.
    bool PrepareAlphaPlane(int32_t w, int32_t h, bool picturesOwn);
};

// Bytes per pixel of a format code (3 for code 0, the DIB).
int32_t SurfaceBytesPerPixel(uint32_t code);
