// Copies, colour-key copies, the blend through the source's alpha plane,
// the opaque fill, the stretched copy and the whole-picture copies.
#include <cstring>

#include "graphics/blend_rows.h"
#include "graphics/clip.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/fill_rows.h"
#include "engine/error_log.h"
#include "graphics/mmx.h"
#include "platform/codepage.h"
#include "platform/gdi.h"

namespace {

// Both pictures' pixels stay locked for the scope.
struct LockPair {
    CDirectDrawSurface* a;
    CDirectDrawSurface* b;
    uint8_t* pa;
    uint8_t* pb;
    // Members are initialised in declaration order, so x is locked before y and the destructor
    // unlocks them in reverse. Neither pointer may be null, because both are used before Ok can be
    // asked.
    LockPair(CDirectDrawSurface* x, CDirectDrawSurface* y) : a(x), b(y), pa(x->Lock()), pb(y->Lock()) {}
    ~LockPair() {
        b->Unlock();
        a->Unlock();
    }
    bool Ok() const { return pa && pb; }
};

// The sums are 64-bit because x = 2147483647 with w = 1 would overflow 32 bits and could pass as a
// small number. The far edge may touch the limit: x = 630, w = 10 fits a width of 640, x = 631
// does not.
bool Inside(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sw, int32_t sh) {
    return w > 0 && h > 0 && x >= 0 && y >= 0 && int64_t{x} + w <= sw && int64_t{y} + h <= sh;
}

}  // namespace

// Clips the rectangle against both pictures, then copies rows, copies with a colour key, or passes
// the clipped rectangle to InnerAlphaBlt. When clipping leaves nothing, the answer is
// DRAW_NOT_DONE and the dirty rectangle is unchanged.
int32_t CDirectDrawSurface::Blt(int32_t dx, int32_t dy, int32_t w, int32_t h, CDirectDrawSurface* src, int32_t sx,
                                int32_t sy, uint32_t mode) {
    if (m_dwPixelFormat == 0) {
        if (src) CDIB::Blt(dx, dy, w, h, src, sx, sy, mode);
        return 0;
    }
    if (!m_lpDDS || !src || !src->m_lpDDS) return DRAW_NO_SURFACE;
    // Rows of another format would be read with the wrong pixel size.
    if (src->m_dwPixelFormat != m_dwPixelFormat) return DRAW_NOT_DONE;
    BltClipInfo c{dx, dy, GetWidth(), GetHeight(), src->GetWidth(), src->GetHeight(), w, h, sx, sy, 0, 0, 0, 0, 0, 0};
    {
        LockPair lock(this, src);
        if (!lock.Ok()) return DRAW_NOT_DONE;
        if (!ClipBlt(&c)) return DRAW_NOT_DONE;
        if (mode != BLT_ALPHA) {
            AddDirtyRect(c.clippedDx, c.clippedDy, c.clippedDx + c.clippedW, c.clippedDy + c.clippedH);
            int32_t bpp = SurfaceBytesPerPixel(m_dwPixelFormat);
            int32_t dp = GetPitch(), sp = src->GetPitch();
            const size_t rowBytes = static_cast<size_t>(c.clippedW) * bpp;
            // A row as long as the pitch must begin at column 0 in both pictures, so the block
            // copy needs no x offset. At 2 bytes per pixel, 640 pixels fill a pitch of 1280; a
            // width of 639 gives 1278 and goes row by row, leaving the last two bytes alone.
            if (mode == BLT_COPY && src != this && dp == sp && rowBytes == static_cast<size_t>(dp)) {
                // Whole rows of two pictures of one pitch: one block, which
                // copies at memory speed where row by row does not.
                std::memmove(lock.pa + static_cast<intptr_t>(c.clippedDy) * dp,
                             lock.pb + static_cast<intptr_t>(c.clippedSy) * sp, rowBytes * c.clippedH);
                return DRAW_OK;
            }
            for (int32_t y = 0; y < c.clippedH; ++y) {
                uint8_t* d = lock.pa + static_cast<intptr_t>(c.clippedDy + y) * dp + static_cast<intptr_t>(c.clippedDx) * bpp;
                const uint8_t* s =
                    lock.pb + static_cast<intptr_t>(c.clippedSy + y) * sp + static_cast<intptr_t>(c.clippedSx) * bpp;
                // Source and destination can be the same picture, so a row may overlap itself,
                // which memmove allows and memcpy does not. Any mode other than BLT_COPY that gets
                // here is treated as a colour-key copy.
                if (mode == BLT_COPY)
                    std::memmove(d, s, static_cast<size_t>(c.clippedW) * bpp);
                else
                    blend_rows::KeyCopy(d, s, c.clippedW, bpp, m_dwPixelFormat == 565);
            }
            return DRAW_OK;
        }
    }
    // The lock scope has ended by now on purpose: InnerAlphaBlt locks both pictures itself, and a
    // video-memory surface must not be locked twice.
    AddDirtyRect(c.clippedDx, c.clippedDy, c.clippedDx + c.clippedW, c.clippedDy + c.clippedH);
    InnerAlphaBlt(c.clippedDx, c.clippedDy, c.clippedW, c.clippedH, src, c.clippedSx, c.clippedSy);
    return DRAW_OK;
}

// Blends src over this surface, weighting each pixel by src's alpha plane. It can be called
// directly, so it checks the rectangle again, but it does not clip it or mark it dirty; Blt does
// both before calling.
int32_t CDirectDrawSurface::InnerAlphaBlt(int32_t dx, int32_t dy, int32_t w, int32_t h, CDirectDrawSurface* src,
                                          int32_t sx, int32_t sy) {
    if (src == this) return 4;
    if (m_dwPixelFormat == 0) return src ? CDIB::InnerAlphaBlt(dx, dy, w, h, src, sx, sy) : 1;
    if (!src || !m_lpDDS || !src->m_lpDDS) return DRAW_NO_SURFACE;
    // The rectangle is trusted to be clipped by the caller; one that is not
    // would reach outside the pictures, so it draws nothing.
    CAlphaMask* alpha = src->GetAlphaMask();
    // The plane is checked apart from the picture because its size is its own, and a smaller one
    // would be read past its end.
    if (src->m_dwPixelFormat != m_dwPixelFormat || !Inside(dx, dy, w, h, GetWidth(), GetHeight()) ||
        !Inside(sx, sy, w, h, src->GetWidth(), src->GetHeight()) ||
        !Inside(sx, sy, w, h, alpha->GetWidth(), alpha->GetHeight()))
        return DRAW_NOT_DONE;
    LockPair lock(this, src);
    if (!lock.Ok()) return DRAW_NOT_DONE;
    uint32_t f = m_dwPixelFormat;
    // An unknown format is logged and still answered with DRAW_OK, with nothing drawn.
    if (f != 555 && f != 565 && f != 888 && f != 8888) {
        g_ErrorLog.Printf("%s", g_bMMX ? SJ("CDirectDrawSurface::InnerAlphaBlt(MMX on)で謎のピクセルフォーマットが…")
                                       : SJ("CDirectDrawSurface::InnerAlphaBlt(MMX off)で謎のピクセルフォーマットが…"));
        return DRAW_OK;
    }
    int32_t bpp = SurfaceBytesPerPixel(f);
    int32_t dp = GetPitch(), sp = src->GetPitch();
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* d = lock.pa + static_cast<intptr_t>(dy + y) * dp + static_cast<intptr_t>(dx) * bpp;
        const uint8_t* s = lock.pb + static_cast<intptr_t>(sy + y) * sp + static_cast<intptr_t>(sx) * bpp;
        // The plane belongs to the source, so it is addressed by source coordinates, one byte per
        // pixel whatever the pixel format.
        const uint8_t* a = alpha->GetLine(sy + y) + sx;
        if (bpp == 2)
            blend_rows::Alpha16(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(s), a, w, f == 565);
        else if (g_bMMX)
            blend_rows::AlphaGroup(d, s, a, w, bpp);
        else
            blend_rows::AlphaTable(d, s, a, w, bpp);
    }
    return DRAW_OK;
}

// Returns 0 when filled and 2 when the rectangle lies wholly off the picture. The early return for
// that case has to unlock by hand, since no LockPair is used here.
int32_t CDirectDrawSurface::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b) {
    if (m_dwPixelFormat == 0) {
        uint8_t bgr[3] = {b, g, r};
        CDIB::FillRect(x, y, w, h, bgr);
        return 0;
    }
    if (!m_lpDDS) return DRAW_NO_SURFACE;
    uint8_t* p = Lock();
    if (!p) return DRAW_NOT_DONE;
    ClipRectInfo c{x, y, GetWidth(), GetHeight(), w, h, 0, 0, 0, 0, 0, 0};
    if (!ClipRect(&c)) {
        Unlock();
        return 2;
    }
    AddDirtyRect(c.clippedX, c.clippedY, c.clippedX + c.clippedWidth, c.clippedY + c.clippedHeight);
    int32_t bpp = SurfaceBytesPerPixel(m_dwPixelFormat);
    // Blue comes first in memory for 24- and 32-bit pixels, and the fourth byte is written as 0.
    // FillRows is told bpp, so only that many bytes of px count.
    uint8_t px[4] = {b, g, r, 0};
    // The low bits of each channel are dropped to fit 16 bits. For r = 255, g = 128, b = 0, code
    // 565 gives 31 << 11 plus 32 << 5, or 0xFC00, and 555 gives 31 << 10 plus 16 << 5, or 0x7E00.
    if (m_dwPixelFormat == 565 || m_dwPixelFormat == 555) {
        uint16_t v = m_dwPixelFormat == 565 ? static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                                            : static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        std::memcpy(px, &v, 2);
    }
    int32_t pitch = GetPitch();
    FillRows(p + static_cast<intptr_t>(c.clippedY) * pitch + static_cast<intptr_t>(c.clippedX) * bpp, pitch,
             c.clippedWidth, c.clippedHeight, px, bpp);
    Unlock();
    return 0;
}

// DirectDraw does the scaling and reaches the pixels itself, so neither surface may be locked
// during the call. The rectangles are passed on unclipped, and a DirectDraw failure is returned as
// its raw code.
int32_t CDirectDrawSurface::StretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, CDirectDrawSurface* src,
                                       int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
    if (m_dwPixelFormat == 0) {
        if (src) CDIB::StretchBlt(dx, dy, dw, dh, src, sx, sy, sw, sh);
        return 0;
    }
    if (!m_lpDDS || !src || !src->m_lpDDS) return DRAW_NO_SURFACE;
    // The edges are added in 64 bits so that the sum itself cannot overflow a signed 32-bit
    // integer.
    RECT d{dx, dy, static_cast<LONG>(int64_t{dx} + dw), static_cast<LONG>(int64_t{dy} + dh)};
    RECT s{sx, sy, static_cast<LONG>(int64_t{sx} + sw), static_cast<LONG>(int64_t{sy} + sh)};
    HRESULT r = m_lpDDS->Blt(&d, src->m_lpDDS, &s, DDBLT_WAIT, nullptr);
    // The part of the rectangle on the picture is what changed.
    if (r == DD_OK) AddDirtyRect(d.left, d.top, d.right, d.bottom);
    return r;
}

// Copies a DIB of exactly the same size through GDI, which converts its pixels to the surface's
// format. The area is marked dirty only once a device context is in hand, so a failed call changes
// nothing.
int32_t CDirectDrawSurface::CopyFromDIB(CDIB* src) {
    if (!src || src->m_nWidth != GetWidth() || src->m_nHeight != GetHeight()) return 1;
    HDC dc = nullptr;
    int32_t r = GetDC(&dc);
    if (r != 0) return r;
    AddDirtyRect(0, 0, GetWidth(), GetHeight());
    ::BitBlt(dc, 0, 0, GetWidth(), GetHeight(), src->m_hDC, 0, 0, SRCCOPY);
    ReleaseDC(dc);
    return 0;
}

// The opposite direction: the DIB receives the surface's pixels through GDI. If src is itself a
// DIB, GetDC lends its own context and the same blit works. The alpha plane is not copied.
int32_t CDIB::CopyFromSurface(CDirectDrawSurface* src) {
    if (!src || src->GetWidth() != m_nWidth || src->GetHeight() != m_nHeight) return 1;
    HDC dc = nullptr;
    if (src->GetDC(&dc) != 0) return 1;
    ::BitBlt(m_hDC, 0, 0, m_nWidth, m_nHeight, dc, 0, 0, SRCCOPY);
    src->ReleaseDC(dc);
    return 0;
}
