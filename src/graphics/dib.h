// The software picture: a 24-bit top-down DIB section (blue, green, red;
// rows padded to 4 bytes) with two zero spare rows below the picture, a
// memory device context, a table of row addresses, a name and an alpha
// plane. The base of every drawing surface and the program's only reader of
// image files.
#pragma once

#include <cstdint>

#include "graphics/alpha_mask.h"
#include "engine/msg_receiver.h"
#include "platform/win_types.h"

class CArchive;

class CDIB : public CMsgReceiver {
public:
    CDIB();
    ~CDIB() override;
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The picture from a whole image file in memory (the buffer is patched
    // as the reader needs). 0; 1 already a picture, a damaged file or no
    // memory; 3 a depth other than 24 and 32 bits.
    virtual int32_t CreateFromBmp(uint8_t* file, uint32_t reserved, uint32_t size);
    virtual int32_t Release();

    // A blank (black) picture; 0 also when one exists already, 1 on failure.
    int32_t Create(int32_t w, int32_t h, uint16_t planes, uint16_t bitsPerPixel);
    // Reads an image file from the archive, or with a null archive a loose
    // file under the start directory. On failure the old picture and name stay.
    int32_t Read(const char* name, CArchive* archive);

    HDC GetDC() const { return m_hDC; }
    uint8_t* GetBits() const { return m_pBits; }
    char* GetName() { return m_szName; }
    int32_t HasAlpha() const { return static_cast<int32_t>(m_bHasAlpha); }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    int32_t GetPitch() const { return m_nPitch; }
    CAlphaMask* GetAlphaMask() { return &m_AlphaMask; }

    // Software twins of the surface's blits (24-bit, no dirty rectangle).
    void Blt(int32_t dx, int32_t dy, int32_t w, int32_t h, CDIB* src, int32_t sx, int32_t sy, uint32_t mode);
    int32_t InnerAlphaBlt(int32_t dx, int32_t dy, int32_t w, int32_t h, CDIB* src, int32_t sx, int32_t sy);
    int32_t FillRect(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* bgr);
    int32_t StretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, CDIB* src, int32_t sx, int32_t sy,
                       int32_t sw, int32_t sh);
    // Copies a surface of the same size into this picture; 1 when sizes differ.
    int32_t CopyFromSurface(class CDirectDrawSurface* src);
    RECT* BlendBlt(RECT* out, CDIB* a, int32_t x, int32_t y, int32_t w, int32_t h, CDIB* b, int32_t sx,
                   int32_t sy, uint32_t alpha);
    void MaskBlend(CDIB* src1, CDIB* src2, const uint8_t* mask);
    int32_t FillRectAlpha(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alpha, uint8_t r, uint8_t g,
                          uint8_t b);
    int32_t FillAlpha(uint8_t alpha, uint8_t r, uint8_t g, uint8_t b);

    // Software twins of the effect blitters (surface_effect_blits.cpp).
    int32_t RotateBlt(int32_t x, int32_t y, int32_t cx, int32_t cy, CDIB* src, int32_t angle, float zoom);
    int32_t RotateZoomBlt(int32_t x, int32_t y, CDIB* src, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                          int32_t angle, float zoom);
    int32_t RotateZoomBltMasked(int32_t x, int32_t y, CDIB* src, int32_t sx, int32_t sy, int32_t sw,
                                int32_t sh, int32_t angle, float zoom, CAlphaMask* mask);
    int32_t ZoomAlphaBlt(int32_t x, int32_t y, CDIB* src, int32_t scale);
    int32_t StretchAddBlt(int32_t x, int32_t y, int32_t w, int32_t h, CDIB* src);
    int32_t DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t level);
    int32_t DrawLineMasked(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t level, CAlphaMask* mask);
    int32_t ScreenBlt(int32_t x, int32_t y, int32_t w, int32_t h, CDIB* src, int32_t sx, int32_t sy);
    int32_t Noise(int32_t a, int32_t b, int32_t c, int32_t d);
    void Negate();
    int32_t AddBrightness(CDIB* src, uint8_t k);

    uint8_t* m_pBits;
    uint8_t** m_ppLines;
    uint32_t m_bHasAlpha;
    CAlphaMask m_AlphaMask;
    HDC m_hDC;
    int32_t m_nPitch;
    int32_t m_nWidth;
    int32_t m_nHeight;
    char m_szName[256];
    HBITMAP m_hBitmap;
    uint32_t m_dwImageSize;
    uint32_t m_bCreated;

private:
    int32_t Finish();
};
