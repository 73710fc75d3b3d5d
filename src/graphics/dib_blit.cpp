// The software picture's blits and blends (24 bits, no dirty rectangle).
#include <cstring>

#include "graphics/blend_rows.h"
#include "graphics/blend_tables.h"
#include "graphics/clip.h"
#include "graphics/dib.h"
#include "graphics/fill_rows.h"
#include "graphics/mmx.h"
#include "platform/gdi.h"

namespace {

// Tells whether a non-empty rectangle lies wholly within sw by sh. The sums are made in 64 bits so
// they can't wrap: x = 2147483647 with w = 1 gives 2147483648 and fails, where a 32-bit sum could
// turn negative and pass.
bool Inside(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sw, int32_t sh) {
    return w > 0 && h > 0 && x >= 0 && y >= 0 && int64_t{x} + w <= sw && int64_t{y} + h <= sh;
}

// Checks nothing, so callers clip or test the rectangle first. Rows are m_nPitch bytes apart, not
// width * 3: a picture 5 pixels wide has a pitch of 16, so pixel (2, 1) is at 16 + 6 = 22.
uint8_t* At(const CDIB* d, int32_t x, int32_t y) {
    return d->m_pBits + static_cast<intptr_t>(y) * d->m_nPitch + static_cast<intptr_t>(x) * 3;
}

}  // namespace

// Clips against both pictures, then picks by mode: 0 copies, 2 blends through the source's alpha
// plane, and other values take the keyed copy. A picture can't be blitted onto itself, since
// memcpy needs rows that don't overlap.
void CDIB::Blt(int32_t dx, int32_t dy, int32_t w, int32_t h, CDIB* src, int32_t sx, int32_t sy, uint32_t mode) {
    if (!src || src == this || !m_pBits || !src->m_pBits) return;
    BltClipInfo c{dx, dy, m_nWidth, m_nHeight, src->m_nWidth, src->m_nHeight, w, h, sx, sy, 0, 0, 0, 0, 0, 0};
    if (!ClipBlt(&c)) return;
    // The clipped rectangle passes the bounds tests on both pictures, but the source's alpha plane
    // must cover it too. If it doesn't, nothing is drawn, and the result of 1 is dropped here.
    if (mode == 2) {
        InnerAlphaBlt(c.clippedDx, c.clippedDy, c.clippedW, c.clippedH, src, c.clippedSx, c.clippedSy);
        return;
    }
    for (int32_t y = 0; y < c.clippedH; ++y) {
        uint8_t* d = At(this, c.clippedDx, c.clippedDy + y);
        const uint8_t* s = At(src, c.clippedSx, c.clippedSy + y);
        if (mode == 0)
            std::memcpy(d, s, static_cast<size_t>(c.clippedW) * 3);
        else
            blend_rows::KeyCopy(d, s, c.clippedW, 3, false);
    }
}

// Unlike Blt this doesn't clip: a rectangle that is empty or partly outside is refused whole, with
// 1 and no pixel touched. The alpha plane is read at the source's coordinates, so it has to cover
// the source rectangle.
int32_t CDIB::InnerAlphaBlt(int32_t dx, int32_t dy, int32_t w, int32_t h, CDIB* src, int32_t sx, int32_t sy) {
    if (!src || src == this) return 1;
    // An unclipped rectangle would reach outside the pictures.
    if (!m_pBits || !src->m_pBits || !Inside(dx, dy, w, h, m_nWidth, m_nHeight) ||
        !Inside(sx, sy, w, h, src->m_nWidth, src->m_nHeight) ||
        !Inside(sx, sy, w, h, src->m_AlphaMask.GetWidth(), src->m_AlphaMask.GetHeight()))
        return 1;
    for (int32_t y = 0; y < h; ++y)
        blend_rows::AlphaDib(At(this, dx, dy + y), At(src, sx, sy + y), src->m_AlphaMask.GetLine(sy + y) + sx, w);
    return 0;
}

int32_t CDIB::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* bgr) {
    ClipRectInfo c{x, y, m_nWidth, m_nHeight, w, h, 0, 0, 0, 0, 0, 0};
    // A rectangle clipped away to nothing returns 2, the same as a missing picture or colour.
    // FillRectAlpha returns 0 in that case.
    if (!m_pBits || !bgr || !ClipRect(&c)) return 2;
    FillRows(At(this, c.clippedX, c.clippedY), m_nPitch, c.clippedWidth, c.clippedHeight, bgr, 3);
    return 0;
}

int32_t CDIB::StretchBlt(int32_t dx, int32_t dy, int32_t dw, int32_t dh, CDIB* src, int32_t sx, int32_t sy,
                         int32_t sw, int32_t sh) {
    // GDI scales between the two memory contexts, so no clipping is done here. The leading :: is
    // needed, or the name would find this method. Callers get 0 even when nothing was drawn.
    if (src && m_hDC && src->m_hDC) ::StretchBlt(m_hDC, dx, dy, dw, dh, src->m_hDC, sx, sy, sw, sh, SRCCOPY);
    return 0;
}

RECT* CDIB::BlendBlt(RECT* out, CDIB* a, int32_t x, int32_t y, int32_t w, int32_t h, CDIB* b, int32_t sx,
                     int32_t sy, uint32_t alpha) {
    // Shared by the calls that pass no rectangle: the next such call overwrites the result, so
    // copy it before blending again.
    static RECT scratch;
    if (!out) out = &scratch;
    *out = RECT{0, 0, 0, 0};
    // a is read at the destination's position and must have its size.
    if (!a || !b || !m_pBits || !a->m_pBits || !b->m_pBits || a->m_nWidth != m_nWidth || a->m_nHeight != m_nHeight)
        return out;
    if (alpha > 255) alpha = 255;
    BltClipInfo c{x, y, m_nWidth, m_nHeight, b->m_nWidth, b->m_nHeight, w, h, sx, sy, 0, 0, 0, 0, 0, 0};
    if (!ClipBlt(&c)) return out;
    uint8_t al = static_cast<uint8_t>(alpha);
    int32_t bytes = c.clippedW * 3;
    // Bytes that fill whole groups of 8. A width of 5 gives 15 bytes: 8 are grouped and the last 7
    // go through the table.
    int32_t grouped = bytes / 8 * 8;
    for (int32_t row = 0; row < c.clippedH; ++row) {
        uint8_t* d = At(this, c.clippedDx, c.clippedDy + row);
        const uint8_t* ra = At(a, c.clippedDx, c.clippedDy + row);
        const uint8_t* rb = At(b, c.clippedSx, c.clippedSy + row);
        if (!g_bMMX) {
            blend_rows::ConstTable(d, ra, rb, bytes, al);
        } else if (al == 255 || al == 0) {
            // Whole groups copy b or keep the destination; the bytes past
            // the last group take the table blend.
            if (al == 255) std::memmove(d, rb, grouped);
            blend_rows::ConstTable(d + grouped, ra + grouped, rb + grouped, bytes - grouped, al);
        } else {
            blend_rows::ConstGroup(d, ra, rb, bytes, al);
        }
    }
    *out = RECT{c.clippedDx, c.clippedDy, c.clippedDx + c.clippedW, c.clippedDy + c.clippedH};
    return out;
}

// Blends two pictures of this picture's exact size; a mismatch draws nothing. The mask has one
// byte per pixel and no row padding, so it must hold w * h bytes: at width 5, row 2 starts at byte
// 10 of the mask but at byte 32 of the pictures.
void CDIB::MaskBlend(CDIB* src1, CDIB* src2, const uint8_t* mask) {
    if (!src1 || !src2 || !mask || !m_pBits || !src1->m_pBits || !src2->m_pBits) return;
    int32_t w = src1->m_nWidth, h = src1->m_nHeight;
    if (src2->m_nWidth != w || src2->m_nHeight != h || m_nWidth != w || m_nHeight != h) return;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* m = mask + static_cast<size_t>(y) * w;
        if (g_bMMX)
            blend_rows::MaskGroup(At(this, 0, y), At(src1, 0, y), At(src2, 0, y), m, w, 3);
        else
            blend_rows::MaskTable(At(this, 0, y), At(src1, 0, y), At(src2, 0, y), m, w, 3);
    }
}

// Fails only without a picture; a rectangle wholly outside counts as done. The colour comes as
// red, green, blue, whereas FillRect takes a pointer to blue, green, red.
int32_t CDIB::FillRectAlpha(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alpha, uint8_t r, uint8_t g,
                            uint8_t b) {
    if (!m_pBits) return 1;
    ClipRectInfo c{x, y, m_nWidth, m_nHeight, w, h, 0, 0, 0, 0, 0, 0};
    if (!ClipRect(&c)) return 0;
    for (int32_t row = 0; row < c.clippedHeight; ++row)
        blend_rows::FillTable(At(this, c.clippedX, c.clippedY + row), c.clippedWidth, 3, alpha, r, g, b);
    return 0;
}

int32_t CDIB::FillAlpha(uint8_t alpha, uint8_t r, uint8_t g, uint8_t b) {
    if (!m_pBits) return 1;
    return FillRectAlpha(0, 0, m_nWidth, m_nHeight, alpha, r, g, b);
}
