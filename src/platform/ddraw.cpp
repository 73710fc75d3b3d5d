// The DirectDraw subset over system-memory buffers and the presenter.
#include "platform/ddraw.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

#include "platform/ddraw_test.h"
#include "platform/ddraw_window.h"
#include "platform/gdi_object.h"
#include "platform/heap_policy.h"
#include "platform/screen.h"

namespace {

// Per-operation failure settings sit beside the set of surfaces now alive. CreateSurface adds to
// that set and the surface's destructor removes from it.
struct TestState {
    DDPIXELFORMAT desktop{};
    HRESULT failResult[static_cast<int>(DDTestOp::Count)]{};
    int failTimes[static_cast<int>(DDTestOp::Count)]{};
    std::set<IDirectDrawSurface*> live;
};

DDPIXELFORMAT Format(DWORD bits, DWORD r, DWORD g, DWORD b) {
    DDPIXELFORMAT f{};
    f.dwSize = sizeof f;
    f.dwFlags = DDPF_RGB;
    f.dwRGBBitCount = bits;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    return f;
}

// A function-local static, built on first use, so the desktop format is already filled in whoever
// asks first, even during static initialisation.
TestState& T() {
    static TestState t = [] {
        TestState s;
        s.desktop = Format(32, 0xFF0000, 0x00FF00, 0x0000FF);
        return s;
    }();
    return t;
}

// Uses up one planned failure for op. After DDTestFail(op, r, 2) the next two calls that get this
// far return r and the third goes on as usual. Calls refused earlier, such as Lock with a null
// desc, use none.
HRESULT Injected(DDTestOp op) {
    TestState& t = T();
    int i = static_cast<int>(op);
    if (t.failTimes[i] <= 0) return DD_OK;
    t.failTimes[i]--;
    return t.failResult[i];
}

// Depth and all three masks must match exactly. Any other layout gives None, which makes
// CreateSurface refuse off-screen surfaces, while a primary can still be made.
GdiPixelFormat GdiFormatOf(const DDPIXELFORMAT& f) {
    if (f.dwRGBBitCount == 32 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF)
        return GdiPixelFormat::Xrgb32;
    if (f.dwRGBBitCount == 24 && f.dwRBitMask == 0xFF0000 && f.dwGBitMask == 0xFF00 && f.dwBBitMask == 0xFF)
        return GdiPixelFormat::Bgr24;
    if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0xF800 && f.dwGBitMask == 0x07E0 && f.dwBBitMask == 0x1F)
        return GdiPixelFormat::Rgb565;
    if (f.dwRGBBitCount == 16 && f.dwRBitMask == 0x7C00 && f.dwGBitMask == 0x03E0 && f.dwBBitMask == 0x1F)
        return GdiPixelFormat::Rgb555;
    return GdiPixelFormat::None;
}

// Whole bytes per pixel, at least 1: 16 bits give 2, while 4 bits would give 0 and are raised to
// 1. The primary's pitch needs this floor because its format is not checked.
int BytesOf(const DDPIXELFORMAT& f) {
    int b = static_cast<int>(f.dwRGBBitCount / 8);
    return b > 0 ? b : 1;
}

// Describes the surface's own memory without copying it, so the target may be used only while the
// surface lives.
GdiTarget TargetOf(const IDirectDrawSurface& s) {
    GdiTarget t;
    t.row0 = s.m_bits;
    t.pitch = s.m_pitch;
    t.width = static_cast<int32_t>(s.m_width);
    t.height = static_cast<int32_t>(s.m_height);
    t.format = GdiFormatOf(s.m_format);
    return t;
}

// Empty and reversed rectangles fail. StretchCopy divides by the destination's width and height,
// so Blt must run this check on the rectangle first.
bool ValidRect(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

// Nearest-pixel scaled copy of src rectangle s into d rectangle r, clipped
// to d's bounds; returns the drawn part of the destination.
RECT StretchCopy(const GdiTarget& d, const RECT& r, const GdiTarget& s, const RECT& sr) {
    // 64-bit values keep the offset-times-size products below from overflowing.
    int64_t dw = r.right - r.left, dh = r.bottom - r.top;
    int64_t sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    int64_t x0 = std::max<int64_t>(0, r.left), x1 = std::min<int64_t>(d.width, r.right);
    int64_t y0 = std::max<int64_t>(0, r.top), y1 = std::min<int64_t>(d.height, r.bottom);
    if (x1 <= x0 || y1 <= y0) return RECT{0, 0, 0, 0};
    int db = GdiBytesPerPixel(d.format), sb = GdiBytesPerPixel(s.format);
    bool same = dw == sw && dh == sh && d.format == s.format;
    for (int64_t y = y0; y < y1; ++y) {
        // The offset is taken from r.top, not from the clipped y0, so clipping leaves the scaling
        // unchanged. Stretching 2 source rows to 4 maps offsets 0, 1, 2, 3 to rows 0, 0, 1, 1.
        int64_t sy = sr.top + (y - r.top) * sh / dh;
        uint8_t* drow = d.Row(static_cast<int32_t>(y));
        const uint8_t* srow = s.Row(static_cast<int32_t>(sy));
        if (same) {
            // Pixels clipped off on the left are skipped in the source too: with r.left at -10, x0
            // is 0 and reading starts at sr.left + 10. memmove allows the two spans of a row to
            // overlap when a surface is copied onto itself.
            std::memmove(drow + x0 * db, srow + (sr.left + x0 - r.left) * sb, static_cast<size_t>(x1 - x0) * db);
            continue;
        }
        for (int64_t x = x0; x < x1; ++x) {
            // Columns scale like rows, and each pixel goes through a read and a write, so this
            // path also converts between formats.
            int64_t sx = sr.left + (x - r.left) * sw / dw;
            GdiWritePixel(d.format, drow + x * db, GdiReadPixel(s.format, srow + sx * sb));
        }
    }
    return RECT{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1), static_cast<LONG>(y1)};
}

}  // namespace

// The macro turns each constant's own name into the returned text, which is static and must not be
// freed. Results outside the list, DD_OK among them, give null.
const char* DDErrorName(HRESULT r) {
    switch (r) {
#define QM_DDERR(name) \
    case name: return #name;
        QM_DDERR(DDERR_GENERIC)
        QM_DDERR(DDERR_OUTOFMEMORY)
        QM_DDERR(DDERR_INVALIDPARAMS)
        QM_DDERR(DDERR_UNSUPPORTED)
        QM_DDERR(DDERR_INVALIDOBJECT)
        QM_DDERR(DDERR_INVALIDRECT)
        QM_DDERR(DDERR_INVALIDCLIPLIST)
        QM_DDERR(DDERR_NOALPHAHW)
        QM_DDERR(DDERR_NOCLIPLIST)
        QM_DDERR(DDERR_NOEXCLUSIVEMODE)
        QM_DDERR(DDERR_NOMIRRORHW)
        QM_DDERR(DDERR_NORASTEROPHW)
        QM_DDERR(DDERR_NOROTATIONHW)
        QM_DDERR(DDERR_NOSTRETCHHW)
        QM_DDERR(DDERR_NOZBUFFERHW)
        QM_DDERR(DDERR_OUTOFVIDEOMEMORY)
        QM_DDERR(DDERR_SURFACEBUSY)
        QM_DDERR(DDERR_SURFACELOST)
        QM_DDERR(DDERR_WRONGMODE)
        QM_DDERR(DDERR_IMPLICITLYCREATED)
        QM_DDERR(DDERR_NODDROPSHW)
        QM_DDERR(DDERR_INVALIDDIRECTDRAWGUID)
        QM_DDERR(DDERR_DIRECTDRAWALREADYCREATED)
        QM_DDERR(DDERR_NODIRECTDRAWHW)
#undef QM_DDERR
        default: return nullptr;
    }
}

// ---- test controls ----

void DDTestFail(DDTestOp op, HRESULT result, int times) {
    // Each operation has one slot: a later call replaces the earlier result and count, and a count
    // of 0 turns the failure off.
    int i = static_cast<int>(op);
    T().failResult[i] = result;
    T().failTimes[i] = times;
}

// A device copies this format when it is constructed, so devices that already exist, and the
// surfaces they make, keep the old one.
void DDTestSetDesktopFormat(DWORD bits, DWORD r, DWORD g, DWORD b) { T().desktop = Format(bits, r, g, b); }

void DDTestLoseAllSurfaces() {
    // Only the flag changes; the pixel memory stays allocated, and Restore clears the flag again.
    for (IDirectDrawSurface* s : T().live) s->m_lost = true;
}

int DDTestLiveSurfaces() { return static_cast<int>(T().live.size()); }

void DDTestReset() {
    TestState& t = T();
    t.desktop = Format(32, 0xFF0000, 0x00FF00, 0x0000FF);
    // Clearing the counts is enough, since Injected reads a result only while its count is above
    // 0. Live surfaces stay listed and keep their lost flags.
    for (int& n : t.failTimes) n = 0;
}

// ---- device ----

HRESULT DirectDrawCreate(GUID*, IDirectDraw** out, void* outer) {
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT r = Injected(DDTestOp::Create)) return r;
    auto* dd = new (std::nothrow) IDirectDraw;
    if (!dd) return DDERR_OUTOFMEMORY;
    *out = dd;
    return DD_OK;
}

IDirectDraw::IDirectDraw() : m_format(T().desktop) {}

ULONG IDirectDraw::AddRef() { return ++m_refs; }

// Each surface holds a reference to its device, so the device outlives its surfaces even if the
// caller releases it first.
ULONG IDirectDraw::Release() {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectDraw::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
    // Reports no capabilities at all: everything is zeroed except the caller's dwSize. Either
    // pointer may be null.
    for (DDCAPS* c : {driver, emulation}) {
        if (!c) continue;
        DWORD size = c->dwSize;
        std::memset(c, 0, sizeof *c);
        c->dwSize = size;
    }
    return DD_OK;
}

HRESULT IDirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
    if (HRESULT r = Injected(DDTestOp::CooperativeLevel)) return r;
    if (flags != DDSCL_NORMAL) return DDERR_UNSUPPORTED;
    m_window = window;
    return DD_OK;
}

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer) {
    if (!desc || !out || outer) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
    DWORD caps = desc->ddsCaps.dwCaps;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (HRESULT r = Injected(DDTestOp::CreatePrimary)) return r;
        // The primary gets no pixel memory: m_bits stays null, and Blt draws to the screen target
        // instead. Any size in desc is ignored.
        auto* s = new (std::nothrow) IDirectDrawSurface;
        if (!s) return DDERR_OUTOFMEMORY;
        s->m_primary = true;
        s->m_format = m_format;
        s->m_width = SCREEN_WIDTH;
        s->m_height = SCREEN_HEIGHT;
        s->m_caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
        s->m_device = this;
        AddRef();
        T().live.insert(s);
        *out = s;
        return DD_OK;
    }
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
    if (HRESULT r = Injected(DDTestOp::CreateSurface)) return r;
    // The limit also bounds the arithmetic below: 16384 pixels of 4 bytes give a pitch of 65536,
    // which fits m_pitch, and 16384 such rows take 1 GiB.
    if (desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > 16384 || desc->dwHeight > 16384)
        return DDERR_INVALIDPARAMS;
    if (GdiFormatOf(m_format) == GdiPixelFormat::None) return DDERR_UNSUPPORTED;
    int bpp = BytesOf(m_format);
    // Rows are kept 8-byte aligned so the blend loops can read whole groups.
    int64_t pitch = (int64_t{desc->dwWidth} * bpp + 7) & ~int64_t{7};
    // For example, 3 pixels of 3 bytes are 9 bytes, which round up to a pitch of 16.
    int64_t bytes = pitch * desc->dwHeight;
    auto* s = new (std::nothrow) IDirectDrawSurface;
    if (!s) return DDERR_OUTOFMEMORY;
    // calloc's blocks are 16-byte aligned, and a large one comes zeroed from
    // the system untouched: its pages are first faulted in by whoever draws
    // there, not all at once here. A block of the same size just freed is
    // taken again instead, cleared.
    static_assert(alignof(std::max_align_t) >= 16);
    // The rounded size is stored because the destructor must hand back the block with the size it
    // was taken with.
    s->m_bytes = static_cast<size_t>((bytes + 15) & ~int64_t{15});
    s->m_bits = static_cast<uint8_t*>(QmTakeZeroedBlock(s->m_bytes));
    if (!s->m_bits) {
        // The device and the live entry are not set yet, so the destructor has no device reference
        // to drop and its erase finds nothing.
        s->Release();
        return DDERR_OUTOFMEMORY;
    }
    s->m_width = desc->dwWidth;
    s->m_height = desc->dwHeight;
    s->m_pitch = static_cast<int32_t>(pitch);
    s->m_format = m_format;
    // Every off-screen surface lives in system memory here.
    s->m_caps = (caps & ~DDSCAPS_VIDEOMEMORY) | DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN;
    s->m_device = this;
    AddRef();
    T().live.insert(s);
    *out = s;
    return DD_OK;
}

HRESULT IDirectDraw::CreateClipper(DWORD, IDirectDrawClipper** out, void* outer) {
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = new (std::nothrow) IDirectDrawClipper;
    return *out ? DD_OK : DDERR_OUTOFMEMORY;
}

HRESULT IDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD) {
    int dw = 0, dh = 0;
    ScreenGetDesktopSize(&dw, &dh);
    // The picture's size is tested first, so on a desktop of that same size the call enters full
    // screen and does not leave it.
    if (width == SCREEN_WIDTH && height == SCREEN_HEIGHT) {
        ScreenSetFullScreen(true);
        return DD_OK;
    }
    if (width == static_cast<DWORD>(dw) && height == static_cast<DWORD>(dh)) {
        ScreenSetFullScreen(false);
        return DD_OK;
    }
    return DDERR_INVALIDPARAMS;
}

// ---- clipper ----

ULONG IDirectDrawClipper::AddRef() { return ++m_refs; }

ULONG IDirectDrawClipper::Release() {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND window) {
    m_window = window;
    DDWindowAttach(window);
    return DD_OK;
}

HRESULT IDirectDrawClipper::GetHWnd(HWND* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = m_window;
    return DD_OK;
}

// ---- surface ----

IDirectDrawSurface::~IDirectDrawSurface() {
    // The DC goes before the pixel memory it draws into. The device comes last, as this may be its
    // final reference.
    if (m_dc) DeleteDC(m_dc);
    if (m_clipper) m_clipper->Release();
    QmGiveBackBlock(m_bits, m_bytes);
    T().live.erase(this);
    if (m_device) m_device->Release();
}

ULONG IDirectDrawSurface::AddRef() { return ++m_refs; }

ULONG IDirectDrawSurface::Release() {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectDrawSurface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) {
    if (!desc) return DDERR_INVALIDPARAMS;
    if (HRESULT r = Injected(DDTestOp::Lock)) return r;
    if (m_lost) return DDERR_SURFACELOST;
    // The primary is the presented picture: it is drawn only by Blt.
    if (m_primary || !m_bits) return DDERR_UNSUPPORTED;
    if (m_locked) return DDERR_SURFACEBUSY;
    if (rect) return DDERR_UNSUPPORTED;
    // Fills in the pitch and pixel pointer the caller draws with. Only the whole surface can be
    // locked, by one holder at a time, until Unlock.
    GetSurfaceDesc(desc);
    m_locked = true;
    return DD_OK;
}

HRESULT IDirectDrawSurface::Unlock(void*) {
    if (!m_locked) return DDERR_INVALIDPARAMS;
    m_locked = false;
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetDC(HDC* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (m_lost) return DDERR_SURFACELOST;
    if (m_primary || !m_bits) return DDERR_UNSUPPORTED;
    if (m_dc) return DDERR_SURFACEBUSY;
    // A non-null m_dc marks the DC as handed out, so a second GetDC reports busy until ReleaseDC
    // gets this same handle back.
    m_dc = GdiCreateTargetDC(TargetOf(*this));
    if (!m_dc) return DDERR_OUTOFMEMORY;
    *out = m_dc;
    return DD_OK;
}

HRESULT IDirectDrawSurface::ReleaseDC(HDC hdc) {
    if (!m_dc || hdc != m_dc) return DDERR_INVALIDPARAMS;
    DeleteDC(m_dc);
    m_dc = nullptr;
    return DD_OK;
}

HRESULT IDirectDrawSurface::Blt(RECT* dst, IDirectDrawSurface* src, RECT* srcRect, DWORD, DDBLTFX*) {
    if (!src) return DDERR_INVALIDPARAMS;
    if (m_primary) {
        if (HRESULT r = Injected(DDTestOp::PrimaryBlt)) return r;
    }
    if (m_lost || src->m_lost) return DDERR_SURFACELOST;
    if (src->m_primary || !src->m_bits) return DDERR_UNSUPPORTED;
    GdiTarget s = TargetOf(*src);
    RECT sr = srcRect ? *srcRect : RECT{0, 0, s.width, s.height};
    // The source must lie fully inside its surface, because StretchCopy clips only the destination
    // and would otherwise read outside the pixels.
    if (!ValidRect(sr) || sr.left < 0 || sr.top < 0 || sr.right > s.width || sr.bottom > s.height)
        return DDERR_INVALIDRECT;
    if (m_primary) {
        // A frame is done: a block kept for a surface made again goes back.
        QmReleaseKeptBlock();
        RECT r = dst ? *dst : RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        if (!ValidRect(r)) return DDERR_INVALIDRECT;
        // Screen coordinates to the picture: in a window the picture is the
        // client area; in full screen the logical screen is the picture.
        POINT origin{0, 0};
        HWND window = m_clipper ? m_clipper->m_window : nullptr;
        if (window) DDWindowClientOrigin(window, &origin);
        // With the client area at (100, 50), a screen rectangle from (100, 50) to (300, 250)
        // becomes (0, 0) to (200, 200) in the picture.
        if (!ScreenIsFullScreen()) {
            r.left -= origin.x;
            r.right -= origin.x;
            r.top -= origin.y;
            r.bottom -= origin.y;
        }
        RECT drawn = StretchCopy(GdiScreenTarget(), r, s, sr);
        // Presents even when clipping left nothing to draw; the rectangle passed is then empty.
        ScreenPresentFrame(drawn);
        return DD_OK;
    }
    if (!m_bits) return DDERR_UNSUPPORTED;
    GdiTarget d = TargetOf(*this);
    RECT r = dst ? *dst : RECT{0, 0, d.width, d.height};
    if (!ValidRect(r)) return DDERR_INVALIDRECT;
    StretchCopy(d, r, s, sr);
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetPixelFormat(DDPIXELFORMAT* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = m_format;
    return DD_OK;
}

HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* out) {
    if (!out) return DDERR_INVALIDPARAMS;
    DWORD size = out->dwSize;
    std::memset(out, 0, sizeof *out);
    out->dwSize = size;
    out->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    out->dwWidth = m_width;
    out->dwHeight = m_height;
    // The primary's m_pitch stays 0, so its pitch is worked out from the screen width and the
    // desktop format.
    out->lPitch = m_primary ? SCREEN_WIDTH * BytesOf(m_format) : m_pitch;
    out->lpSurface = m_bits;
    if (m_bits) out->dwFlags |= DDSD_LPSURFACE;
    out->ddpfPixelFormat = m_format;
    out->ddsCaps.dwCaps = m_caps;
    return DD_OK;
}

HRESULT IDirectDrawSurface::Restore() {
    if (HRESULT r = Injected(DDTestOp::Restore)) return r;
    // The pixels are as they were before the loss, since losing a surface does not free its
    // memory.
    m_lost = false;
    return DD_OK;
}

HRESULT IDirectDrawSurface::IsLost() { return m_lost ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface::SetClipper(IDirectDrawClipper* clipper) {
    // The new clipper is referenced before the old one is released, so setting the same clipper
    // again cannot destroy it in between. Null just detaches the current one.
    if (clipper) clipper->AddRef();
    if (m_clipper) m_clipper->Release();
    m_clipper = clipper;
    return DD_OK;
}
