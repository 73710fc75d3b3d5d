// Inside of the GDI subset, shared by the layer's modules (DirectDraw
// surfaces, fonts and text output, the presenter). Not for engine code.
//
// Every GDI object but a font is an HGDIOBJ__ with a kind (font handles are
// the font module's own and are told apart with QmGdiIsFont before anything
// else); a device context is an HDC__ that draws into one pixel target (the
// selected bitmap of a memory DC, a DirectDraw surface's pixels, or the
// presented picture for the window DC). The font module keeps each DC's
// text state and draws through the target GdiDCTarget gives.
#pragma once

#include <cstdint>

#include "platform/gdi.h"

enum class GdiPixelFormat : uint32_t {
    None,    // nothing to draw into (a memory DC with only its stock bitmap)
    Bgr24,   // blue, green, red
    Xrgb32,  // little-endian 0x00RRGGBB
    Rgb565,
    Rgb555,
};

// Bytes per pixel of a format; 0 for None.
int GdiBytesPerPixel(GdiPixelFormat format);
// Reads the pixel at p as 0x00RRGGBB.
uint32_t GdiReadPixel(GdiPixelFormat format, const uint8_t* p);
// Writes 0x00RRGGBB at p; 16-bit formats keep the top bits of each channel.
void GdiWritePixel(GdiPixelFormat format, uint8_t* p, uint32_t rgb);

// Rows 0 .. height - 1; row y begins at row0 + y * pitch (pitch is negative
// for a bottom-up bitmap).
struct GdiTarget {
    uint8_t* row0 = nullptr;
    int32_t pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    GdiPixelFormat format = GdiPixelFormat::None;

    uint8_t* Row(int32_t y) const { return row0 + static_cast<intptr_t>(y) * pitch; }
    bool Empty() const { return row0 == nullptr || width <= 0 || height <= 0; }
};

enum class GdiObjectKind : uint32_t { Bitmap, Other };

struct HGDIOBJ__ {
    explicit HGDIOBJ__(GdiObjectKind kind) : m_kind(kind) {}
    virtual ~HGDIOBJ__() = default;
    GdiObjectKind m_kind;
    bool m_stock = false;  // never deleted
};

// A DIB section.
struct GdiBitmap : HGDIOBJ__ {
    GdiBitmap() : HGDIOBJ__(GdiObjectKind::Bitmap) {}
    ~GdiBitmap() override;
    uint8_t* m_bits = nullptr;  // the allocation, first byte as stored
    BITMAPINFOHEADER m_header{};
    int32_t m_stride = 0;
    GdiTarget m_target;
    HDC m_selectedInto = nullptr;
};

enum class GdiDCKind : uint32_t { Memory, Surface, Window };

struct HDC__ {
    GdiDCKind m_kind = GdiDCKind::Memory;
    GdiBitmap* m_bitmap = nullptr;  // memory DC: the selected DIB section, or null (stock bitmap)
    GdiTarget m_target;             // surface and window DCs: where they draw
    HWND m_window = nullptr;        // window DC
};

// The pixels a device context draws into (empty when it has none).
GdiTarget GdiDCTarget(HDC hdc);
// The presented picture as a drawing target (the window's client area).
GdiTarget GdiScreenTarget();
// Tells the layer that a rectangle of a device context was drawn: a window
// DC shows it at once. Blits call it themselves; text output calls it after
// drawing into a DC.
void GdiDCChanged(HDC hdc, const RECT& rect);
// A device context over pixels the caller owns (DirectDraw's GetDC).
HDC GdiCreateTargetDC(const GdiTarget& target);
