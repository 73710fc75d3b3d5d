// The constant-alpha blend, the mask blend and the fills toward a colour.
#include "graphics/blend_rows.h"
#include "graphics/clip.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/mmx.h"

namespace {

// Computes in pointer-sized integers, so large products are not cut to 32 bits on a 64-bit build.
// With a pitch of 1920 and 3 bytes per pixel, x = 3 on row 2 lies at 3840 + 9 = 3849.
uint8_t* RowAt(uint8_t* base, int32_t pitch, int32_t y, int32_t x, int32_t bpp) {
    return base + static_cast<intptr_t>(y) * pitch + static_cast<intptr_t>(x) * bpp;
}

// Guards the row loops: SurfaceBytesPerPixel gives 3 for an unknown code, which would then be
// drawn as 24-bit.
bool Known(uint32_t f) { return f == 555 || f == 565 || f == 888 || f == 8888; }

}  // namespace

// Mixes b over a into this surface, with alpha as b's share: 0 draws nothing and 255 becomes a
// plain copy of b. out receives the clipped rectangle only when the blend loop has run; otherwise
// it stays all zero.
RECT* CDirectDrawSurface::BlendBlt(RECT* out, CDirectDrawSurface* a, int32_t x, int32_t y, int32_t w, int32_t h,
                                   CDirectDrawSurface* b, int32_t sx, int32_t sy, uint32_t alpha) {
    // One rectangle serves all calls that pass a null out, so its contents last only until the
    // next such call.
    static RECT scratch;
    if (!out) out = &scratch;
    *out = RECT{0, 0, 0, 0};
    if (!a || !b) return out;
    if (m_dwPixelFormat == 0) return CDIB::BlendBlt(out, a, x, y, w, h, b, sx, sy, alpha);
    if (alpha > 255) alpha = 255;
    if (alpha == 0) return out;
    if (alpha == 255) {
        Blt(x, y, w, h, b, sx, sy, BLT_COPY);
        return out;
    }
    if (!m_lpDDS || !a->m_lpDDS || !b->m_lpDDS) return out;
    uint32_t f = m_dwPixelFormat;
    // a is read at the destination's own position, so it must have the
    // destination's size; both sources must be in the destination's format.
    if (!Known(f) || a->m_dwPixelFormat != f || b->m_dwPixelFormat != f || a->GetWidth() != GetWidth() ||
        a->GetHeight() != GetHeight())
        return out;
    uint8_t* pa = a->Lock();
    uint8_t* pb = b->Lock();
    uint8_t* pd = Lock();
    // The six trailing zeros are the clipped values ClipBlt fills in. Clipping looks only at the
    // destination and b; a needs none, since it has the destination's size and is read at the same
    // clipped position.
    BltClipInfo c{x, y, GetWidth(), GetHeight(), b->GetWidth(), b->GetHeight(), w, h, sx, sy, 0, 0, 0, 0, 0, 0};
    if (pa && pb && pd && ClipBlt(&c)) {
        AddDirtyRect(c.clippedDx, c.clippedDy, c.clippedDx + c.clippedW, c.clippedDy + c.clippedH);
        int32_t bpp = SurfaceBytesPerPixel(f);
        uint8_t al = static_cast<uint8_t>(alpha);
        for (int32_t row = 0; row < c.clippedH; ++row) {
            uint8_t* d = RowAt(pd, GetPitch(), c.clippedDy + row, c.clippedDx, bpp);
            const uint8_t* ra = RowAt(pa, a->GetPitch(), c.clippedDy + row, c.clippedDx, bpp);
            const uint8_t* rb = RowAt(pb, b->GetPitch(), c.clippedSy + row, c.clippedSx, bpp);
            if (bpp == 2) {
                auto* d16 = reinterpret_cast<uint16_t*>(d);
                auto* a16 = reinterpret_cast<const uint16_t*>(ra);
                auto* b16 = reinterpret_cast<const uint16_t*>(rb);
                if (g_bMMX)
                    blend_rows::Const16Group(d16, a16, b16, c.clippedW, al, f == 565);
                else
                    blend_rows::Const16Plain(d16, a16, b16, c.clippedW, al, f == 565);
            } else if (g_bMMX) {
                // With 24 or 32 bits, every byte is mixed by the same alpha, so a row is handled
                // as a run of bytes: 100 pixels of 4 bytes are 400. The 16-bit formats pack
                // several channels into each word and need the pixel-wise routines above.
                blend_rows::ConstGroup(d, ra, rb, c.clippedW * bpp, al);
            } else {
                blend_rows::ConstTable(d, ra, rb, c.clippedW * bpp, al);
            }
        }
        *out = RECT{c.clippedDx, c.clippedDy, c.clippedDx + c.clippedW, c.clippedDy + c.clippedH};
    }
    Unlock();
    b->Unlock();
    a->Unlock();
    return out;
}

// The mask holds one byte per pixel in rows of exactly w bytes, without padding, so row 2 of a
// 640-wide picture starts at byte 1280. Its length is not passed in, so the caller must supply at
// least w * h bytes.
int32_t CDirectDrawSurface::MaskBlend(CDirectDrawSurface* src1, CDirectDrawSurface* src2, const uint8_t* mask) {
    if (!src1 || !src2 || !mask) return DRAW_NOT_DONE;
    if (m_dwPixelFormat == 0) {
        CDIB::MaskBlend(src1, src2, mask);
        return 0;
    }
    uint32_t f = m_dwPixelFormat;
    int32_t w = src1->GetWidth(), h = src1->GetHeight();
    // All three pictures must have src1's size and format.
    if (!Known(f) || !m_lpDDS || !src1->m_lpDDS || !src2->m_lpDDS || src1->m_dwPixelFormat != f ||
        src2->m_dwPixelFormat != f || src2->GetWidth() != w || src2->GetHeight() != h || GetWidth() != w ||
        GetHeight() != h)
        return DRAW_NOT_DONE;
    // All three pictures are locked before any pixel is touched, and one null address skips the
    // drawing and leaves the result at DRAW_NOT_DONE. The unlocks run in the opposite order.
    uint8_t* p1 = src1->Lock();
    uint8_t* p2 = src2->Lock();
    uint8_t* pd = Lock();
    int32_t result = DRAW_NOT_DONE;
    if (p1 && p2 && pd) {
        AddDirtyRect(0, 0, w, h);
        int32_t bpp = SurfaceBytesPerPixel(f);
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* d = RowAt(pd, GetPitch(), y, 0, bpp);
            const uint8_t* r1 = RowAt(p1, src1->GetPitch(), y, 0, bpp);
            const uint8_t* r2 = RowAt(p2, src2->GetPitch(), y, 0, bpp);
            const uint8_t* m = mask + static_cast<size_t>(y) * w;
            if (bpp == 2)
                blend_rows::Mask16(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(r1),
                                   reinterpret_cast<const uint16_t*>(r2), m, w, f == 565);
            else if (g_bMMX)
                blend_rows::MaskGroup(d, r1, r2, m, w, bpp);
            else
                blend_rows::MaskTable(d, r1, r2, m, w, bpp);
        }
        result = DRAW_OK;
    }
    Unlock();
    src2->Unlock();
    src1->Unlock();
    return result;
}

// Moves the existing pixels toward one colour, reading and writing the same row. DRAW_OK means
// only that the pixels could be reached: a rectangle wholly off the picture also returns it with
// nothing drawn, whereas FillRect returns 2.
int32_t CDirectDrawSurface::FillRectAlpha(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alpha, uint8_t r,
                                          uint8_t g, uint8_t b) {
    if (m_dwPixelFormat == 0) return CDIB::FillRectAlpha(x, y, w, h, alpha, r, g, b);
    uint8_t* p = m_lpDDS ? Lock() : nullptr;
    if (!p) return DRAW_NOT_DONE;
    ClipRectInfo c{x, y, GetWidth(), GetHeight(), w, h, 0, 0, 0, 0, 0, 0};
    if (ClipRect(&c) && Known(m_dwPixelFormat)) {
        int32_t bpp = SurfaceBytesPerPixel(m_dwPixelFormat);
        for (int32_t row = 0; row < c.clippedHeight; ++row) {
            uint8_t* d = RowAt(p, GetPitch(), c.clippedY + row, c.clippedX, bpp);
            if (bpp == 2)
                blend_rows::Fill16(reinterpret_cast<uint16_t*>(d), c.clippedWidth, alpha, r, g, b,
                                   m_dwPixelFormat == 565);
            else
                blend_rows::FillTable(d, c.clippedWidth, bpp, alpha, r, g, b);
        }
    }
    Unlock();
    return DRAW_OK;
}

// The DIB case is sent to the base's own whole-picture fill; otherwise the full rectangle goes
// through FillRectAlpha, which does the locking.
int32_t CDirectDrawSurface::FillAlpha(uint8_t alpha, uint8_t r, uint8_t g, uint8_t b) {
    if (m_dwPixelFormat == 0) return CDIB::FillAlpha(alpha, r, g, b);
    return FillRectAlpha(0, 0, GetWidth(), GetHeight(), alpha, r, g, b);
}
