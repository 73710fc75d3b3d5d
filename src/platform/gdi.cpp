// DIB sections, device contexts and the blits between them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/gdi.h"
#include "platform/gdi_font.h"
#include "platform/gdi_font_internal.h"
#include "platform/gdi_object.h"
#include "platform/pixel_rows.h"

// Zero marks a format without pixels.
int GdiBytesPerPixel(GdiPixelFormat format) {
    switch (format) {
        case GdiPixelFormat::Bgr24: return 3;
        case GdiPixelFormat::Xrgb32: return 4;
        case GdiPixelFormat::Rgb565:
        case GdiPixelFormat::Rgb555: return 2;
        case GdiPixelFormat::None: break;
    }
    return 0;
}

// Returns 0x00RRGGBB whatever the layout. Bytes are read one by one with the lowest first, so p
// needs no alignment, and the fourth byte of a 32-bit pixel is ignored.
uint32_t GdiReadPixel(GdiPixelFormat format, const uint8_t* p) {
    switch (format) {
        case GdiPixelFormat::Bgr24: return p[0] | (p[1] << 8) | (uint32_t{p[2]} << 16);
        case GdiPixelFormat::Xrgb32: return (p[0] | (p[1] << 8) | (uint32_t{p[2]} << 16));
        case GdiPixelFormat::Rgb565: {
            uint32_t v = p[0] | (p[1] << 8);
            uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
            // The top bits are repeated below, so the range is filled: 31 becomes 248 | 7 = 255
            // and 16 becomes 128 | 4 = 132. A plain shift would turn white into 248.
            r = (r << 3) | (r >> 2);
            g = (g << 2) | (g >> 4);
            b = (b << 3) | (b >> 2);
            return (r << 16) | (g << 8) | b;
        }
        case GdiPixelFormat::Rgb555: {
            uint32_t v = p[0] | (p[1] << 8);
            uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            r = (r << 3) | (r >> 2);
            g = (g << 3) | (g >> 2);
            b = (b << 3) | (b >> 2);
            return (r << 16) | (g << 8) | b;
        }
        case GdiPixelFormat::None: break;
    }
    return 0;
}

// Takes 0x00RRGGBB. The 16-bit formats drop the low bits without rounding, so a value widened by
// GdiReadPixel returns to the same bits: 132 >> 3 is 16 again.
void GdiWritePixel(GdiPixelFormat format, uint8_t* p, uint32_t rgb) {
    uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    switch (format) {
        case GdiPixelFormat::Bgr24:
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(g);
            p[2] = static_cast<uint8_t>(r);
            return;
        case GdiPixelFormat::Xrgb32:
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(g);
            p[2] = static_cast<uint8_t>(r);
            p[3] = 0;
            return;
        case GdiPixelFormat::Rgb565: {
            uint32_t v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            return;
        }
        case GdiPixelFormat::Rgb555: {
            uint32_t v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            return;
        }
        case GdiPixelFormat::None: return;
    }
}

// Pairs with the calloc in CreateDIBSection. Freeing null is harmless, so a bitmap whose
// allocation failed can be deleted too.
GdiBitmap::~GdiBitmap() { std::free(m_bits); }

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < 40 || h.biPlanes != 1 || h.biCompression != BI_RGB) return nullptr;
    if (h.biBitCount != 24 && h.biBitCount != 32) return nullptr;
    int64_t w = h.biWidth;
    // Widened before negating, since the lowest 32-bit height has no positive counterpart in 32
    // bits.
    int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
    if (w <= 0 || rows <= 0) return nullptr;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and get a stride of 16.
    int64_t stride = ((w * h.biBitCount / 8) + 3) & ~int64_t{3};
    int64_t total = stride * rows;
    // Pictures are at most a few screens; refuse what no picture needs.
    if (w > 32768 || rows > 32768 || total > (int64_t{1} << 30)) return nullptr;
    auto* bm = new (std::nothrow) GdiBitmap;
    if (!bm) return nullptr;
    // Zeroed, so a new picture is black.
    bm->m_bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(total), 1));
    if (!bm->m_bits) {
        delete bm;
        return nullptr;
    }
    // The header keeps the sign of the height, which GetObjectA hands back, while the target holds
    // the positive row count.
    bm->m_header = h;
    bm->m_stride = static_cast<int32_t>(stride);
    GdiTarget& t = bm->m_target;
    t.width = static_cast<int32_t>(w);
    t.height = static_cast<int32_t>(rows);
    t.format = h.biBitCount == 24 ? GdiPixelFormat::Bgr24 : GdiPixelFormat::Xrgb32;
    // A negative height means that the top row comes first in memory.
    if (h.biHeight < 0) {
        t.row0 = bm->m_bits;
        t.pitch = bm->m_stride;
    } else {
        // A positive height stores the bottom row first. The target starts at the last row in
        // memory and steps backwards: with 3 rows of 16 bytes, row 0 is at offset 32 and row 2 at
        // offset 0. Drawing code can then count from the top in both cases.
        t.row0 = bm->m_bits + (rows - 1) * stride;
        t.pitch = -bm->m_stride;
    }
    // The caller gets the start of the memory, which for a bottom-up picture is its bottom row.
    // The bitmap still owns it.
    if (bits) *bits = bm->m_bits;
    return bm;
}

HDC CreateCompatibleDC(HDC) {
    auto* dc = new (std::nothrow) HDC__;
    return dc;
}

// Wraps pixels that belong to someone else. The target is copied, so later changes to the caller's
// structure are not seen, and SelectObject refuses bitmaps for this kind.
HDC GdiCreateTargetDC(const GdiTarget& target) {
    auto* dc = new (std::nothrow) HDC__;
    if (!dc) return nullptr;
    dc->m_kind = GdiDCKind::Surface;
    dc->m_target = target;
    return dc;
}

BOOL DeleteDC(HDC hdc) {
    if (!hdc) return FALSE;
    // Text state is looked up by the handle, so it is dropped while the handle is still valid.
    QmGdiForgetDcText(hdc);
    // Without this the bitmap would point at a dead DC, and could be neither deleted nor selected
    // elsewhere.
    if (hdc->m_bitmap) hdc->m_bitmap->m_selectedInto = nullptr;
    delete hdc;
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    if (!hdc || !obj) return nullptr;
    // Font handles belong to the font module and are not objects of ours.
    if (QmGdiIsFont(obj)) return QmGdiSelectFont(hdc, obj);
    switch (obj->m_kind) {
        case GdiObjectKind::Bitmap: {
            if (hdc->m_kind != GdiDCKind::Memory) return nullptr;
            auto* bm = static_cast<GdiBitmap*>(obj);
            // A bitmap can be in one DC at a time. Selecting it again into the same DC is allowed.
            if (bm->m_selectedInto && bm->m_selectedInto != hdc) return nullptr;
            // The stock bitmap of a fresh memory DC is not an object of ours:
            // selecting it back yields null, which callers treat as "none".
            GdiBitmap* old = hdc->m_bitmap;
            // Cleared before the new link is set, because old and bm may be the same bitmap. The
            // other order would leave it marked as free while still selected.
            if (old) old->m_selectedInto = nullptr;
            hdc->m_bitmap = bm;
            bm->m_selectedInto = hdc;
            return old;
        }
        default: return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ obj) {
    if (!obj) return FALSE;
    // Must come before any member is read, as a font handle does not point at a GdiObject.
    if (QmGdiIsFont(obj)) return QmGdiDeleteFont(obj);
    if (obj->m_stock) return FALSE;
    if (obj->m_kind == GdiObjectKind::Bitmap) {
        auto* bm = static_cast<GdiBitmap*>(obj);
        // A bitmap selected into a DC stays until it is selected out.
        if (bm->m_selectedInto) return FALSE;
    }
    delete obj;
    return TRUE;
}

// Returns the bytes written, or 0 on failure. A null out asks for the size, and room for less than
// a DIBSECTION but at least a BITMAP gets the BITMAP alone.
int GetObjectA(HGDIOBJ obj, int size, void* out) {
    if (!obj || QmGdiIsFont(obj) || obj->m_kind != GdiObjectKind::Bitmap) return 0;
    auto* bm = static_cast<GdiBitmap*>(obj);
    BITMAP b{};
    b.bmType = 0;
    b.bmWidth = bm->m_target.width;
    b.bmHeight = bm->m_target.height;
    b.bmWidthBytes = bm->m_stride;
    b.bmPlanes = 1;
    b.bmBitsPixel = bm->m_header.biBitCount;
    b.bmBits = bm->m_bits;
    if (!out) return static_cast<int>(sizeof(DIBSECTION));
    if (size >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = b;
        ds.dsBmih = bm->m_header;
        std::memcpy(out, &ds, sizeof ds);
        return static_cast<int>(sizeof ds);
    }
    if (size >= static_cast<int>(sizeof(BITMAP))) {
        std::memcpy(out, &b, sizeof b);
        return static_cast<int>(sizeof b);
    }
    return 0;
}

// The blits, GetPixel and text output all find their pixels through this. A null DC, or a memory
// DC with no bitmap, gives an empty target that they check for.
GdiTarget GdiDCTarget(HDC hdc) {
    if (!hdc) return GdiTarget{};
    if (hdc->m_kind == GdiDCKind::Memory) return hdc->m_bitmap ? hdc->m_bitmap->m_target : GdiTarget{};
    return hdc->m_target;
}

namespace {

// Text output draws into the pixels a DC draws into.
bool TextTargetOf(HDC dc, QmTextTarget* out) {
    GdiTarget t = GdiDCTarget(dc);
    // Text needs rows that run forward in memory, so a bottom-up bitmap, with its negative pitch,
    // is turned away.
    if (t.Empty() || t.pitch <= 0) return false;
    out->bits = t.row0;
    out->width = t.width;
    out->height = t.height;
    out->pitch = t.pitch;
    switch (t.format) {
        case GdiPixelFormat::Bgr24: out->format = 888; break;
        case GdiPixelFormat::Xrgb32: out->format = 8888; break;
        case GdiPixelFormat::Rgb565: out->format = 565; break;
        case GdiPixelFormat::Rgb555: out->format = 555; break;
        case GdiPixelFormat::None: return false;
    }
    return true;
}

// The comma expression registers the resolver during static initialisation. The variable exists
// only to make that call run.
const bool g_textTargetInstalled = (QmGdiSetDcTargetResolver(TextTargetOf), true);

// One row of n pixels from format S to format D, with the pixel reader and
// writer inlined for the pair (a picture load converts every pixel of it).
template <GdiPixelFormat D, GdiPixelFormat S>
void ConvertRowAs(uint8_t* d, const uint8_t* s, int n) {
    constexpr int db = D == GdiPixelFormat::Bgr24 ? 3 : D == GdiPixelFormat::Xrgb32 ? 4 : 2;
    constexpr int sb = S == GdiPixelFormat::Bgr24 ? 3 : S == GdiPixelFormat::Xrgb32 ? 4 : 2;
    for (int i = 0; i < n; ++i, d += db, s += sb) {
        // These formats share the order of their first three bytes, so no packing through RGB is
        // needed. The unused fourth byte is set to zero.
        if constexpr (D == GdiPixelFormat::Xrgb32 && (S == GdiPixelFormat::Bgr24 || S == GdiPixelFormat::Xrgb32)) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 0;
        } else if constexpr (D == GdiPixelFormat::Bgr24 && S == GdiPixelFormat::Xrgb32) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        } else {
            GdiWritePixel(D, d, GdiReadPixel(S, s));
        }
    }
}

// Turns the source format, known only at run time, into a template argument. ConvertRow does the
// same for the destination, so the switches run once a row and not once a pixel.
template <GdiPixelFormat D>
void ConvertRowTo(uint8_t* d, GdiPixelFormat sf, const uint8_t* s, int n) {
    switch (sf) {
        case GdiPixelFormat::Bgr24: return ConvertRowAs<D, GdiPixelFormat::Bgr24>(d, s, n);
        case GdiPixelFormat::Xrgb32: return ConvertRowAs<D, GdiPixelFormat::Xrgb32>(d, s, n);
        case GdiPixelFormat::Rgb565: return ConvertRowAs<D, GdiPixelFormat::Rgb565>(d, s, n);
        case GdiPixelFormat::Rgb555: return ConvertRowAs<D, GdiPixelFormat::Rgb555>(d, s, n);
        case GdiPixelFormat::None: return;
    }
}

// Copies one row of n pixels between formats.
void ConvertRow(GdiPixelFormat df, uint8_t* d, GdiPixelFormat sf, const uint8_t* s, int n) {
    // A plain copy keeps the fourth byte of 32-bit pixels, while the conversions write zero there.
    if (df == sf) {
        std::memcpy(d, s, static_cast<size_t>(n) * GdiBytesPerPixel(df));
        return;
    }
    // Software pictures reach a 32-bit screen every frame of some effects:
    // the same bytes as the pixel-by-pixel path, a row at a time.
    if (sf == GdiPixelFormat::Bgr24 && df == GdiPixelFormat::Xrgb32 && n > 0) {
        Bgr24RowToXrgb32(d, s, n);
        return;
    }
    switch (df) {
        case GdiPixelFormat::Bgr24: return ConvertRowTo<GdiPixelFormat::Bgr24>(d, sf, s, n);
        case GdiPixelFormat::Xrgb32: return ConvertRowTo<GdiPixelFormat::Xrgb32>(d, sf, s, n);
        case GdiPixelFormat::Rgb565: return ConvertRowTo<GdiPixelFormat::Rgb565>(d, sf, s, n);
        case GdiPixelFormat::Rgb555: return ConvertRowTo<GdiPixelFormat::Rgb555>(d, sf, s, n);
        case GdiPixelFormat::None: return;
    }
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
    if (!dst || !src || rop != SRCCOPY) return FALSE;
    GdiTarget d = GdiDCTarget(dst), s = GdiDCTarget(src);
    if (d.Empty() || s.Empty() || w <= 0 || h <= 0) return FALSE;
    // Keep the parts that lie inside both bitmaps.
    int64_t x0 = std::max<int64_t>({0, x, int64_t{x} - sx});
    // A source start below zero moves the destination start on by the same amount: with y 1 and sy
    // -3, drawing begins at row 4, which reads source row 0.
    int64_t y0 = std::max<int64_t>({0, y, int64_t{y} - sy});
    int64_t x1 = std::min<int64_t>({d.width, int64_t{x} + w, int64_t{x} - sx + s.width});
    int64_t y1 = std::min<int64_t>({d.height, int64_t{y} + h, int64_t{y} - sy + s.height});
    // Nothing visible still counts as success, and no change is reported.
    if (x1 <= x0 || y1 <= y0) return TRUE;
    int db = GdiBytesPerPixel(d.format), sb = GdiBytesPerPixel(s.format);
    int n = static_cast<int>(x1 - x0);
    for (int64_t row = y0; row < y1; ++row) {
        // Maps a destination row back to its source: with y -2 and sy 0, row 0 reads source row 2.
        int64_t srow = row - y + sy;
        int64_t scol = x0 - x + sx;
        ConvertRow(d.format, d.Row(static_cast<int32_t>(row)) + x0 * db, s.format,
                   s.Row(static_cast<int32_t>(srow)) + scol * sb, n);
    }
    // Only the clipped area is reported, with right and bottom exclusive.
    GdiDCChanged(dst, RECT{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1),
                           static_cast<LONG>(y1)});
    return TRUE;
}

BOOL StretchBlt(HDC dst, int dx, int dy, int dw, int dh, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
    if (!dst || !src || rop != SRCCOPY) return FALSE;
    GdiTarget d = GdiDCTarget(dst), s = GdiDCTarget(src);
    if (d.Empty() || s.Empty() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return FALSE;
    int db = GdiBytesPerPixel(d.format), sb = GdiBytesPerPixel(s.format);
    // Clipping is against the destination alone. Source bounds are tested for each sample, since
    // scaling makes their edges fall between pixels.
    int64_t x0 = std::max<int64_t>(0, dx), x1 = std::min<int64_t>(d.width, int64_t{dx} + dw);
    int64_t y0 = std::max<int64_t>(0, dy), y1 = std::min<int64_t>(d.height, int64_t{dy} + dh);
    if (x1 <= x0 || y1 <= y0) return TRUE;
    for (int64_t y = y0; y < y1; ++y) {
        // Nearest-row sampling that rounds down: stretching 2 rows to 4 reads rows 0, 0, 1, 1. It
        // counts from dy and not the clipped start, so clipping does not shift the picture. The
        // 64-bit product cannot overflow.
        int64_t syy = sy + (y - dy) * sh / dh;
        if (syy < 0 || syy >= s.height) continue;
        uint8_t* drow = d.Row(static_cast<int32_t>(y));
        const uint8_t* srow = s.Row(static_cast<int32_t>(syy));
        for (int64_t x = x0; x < x1; ++x) {
            int64_t sxx = sx + (x - dx) * sw / dw;
            // Destination pixels with no source pixel keep what they had.
            if (sxx < 0 || sxx >= s.width) continue;
            GdiWritePixel(d.format, drow + x * db, GdiReadPixel(s.format, srow + sxx * sb));
        }
    }
    GdiDCChanged(dst, RECT{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1),
                           static_cast<LONG>(y1)});
    return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    GdiTarget t = GdiDCTarget(hdc);
    // An empty target also covers a null DC.
    if (t.Empty() || x < 0 || y < 0 || x >= t.width || y >= t.height) return CLR_INVALID;
    uint32_t rgb = GdiReadPixel(t.format, t.Row(y) + static_cast<intptr_t>(x) * GdiBytesPerPixel(t.format));
    // COLORREF is 0x00BBGGRR.
    return RGB(static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
}
