/*
 * Creates, loads, locks and frees a picture kept in a DirectDraw surface or, when m_dwPixelFormat
 * is 0, in the CDIB base. Create and Load take device and format from the display's manager, pass
 * them to CreateEx and LoadEx, and register the object on success. Behind those, MakeDDSurface
 * makes the surface and TakeDescription caches its address, pitch and size for Lock and the size
 * getters. With a non-zero format, CreateEx and LoadEx refuse an object that still holds a
 * surface, so it must be freed before reuse.
 */
#include "graphics/direct_draw_surface.h"

#include <algorithm>
#include <cstring>

#include "graphics/dib_decode.h"
#include "graphics/dib_file.h"
#include "engine/archive.h"
#include "graphics/direct_draw_manager.h"
#include "graphics/draw.h"
#include "engine/error_log.h"
#include "platform/gdi.h"
#include "platform/heap_policy.h"
#include "platform/user32.h"


// Codes 888 and 0 both reach the default of 3 bytes, and so does an unknown code, which callers
// have to rule out themselves.
int32_t SurfaceBytesPerPixel(uint32_t code) {
    switch (code) {
        case 8888: return 4;
        case 565:
        case 555: return 2;
        default: return 3;
    }
}

CDirectDrawSurface::CDirectDrawSurface()
    : m_lpDDS(nullptr),
      m_dwMemoryCaps(DDSCAPS_SYSTEMMEMORY),
      m_pPixels(nullptr),
      m_ddsd{},
      m_bScreenSurface(0),
      m_bPrimary(0),
      m_dwPixelFormat(0),
      m_nDirtyLeft(0),
      m_nDirtyTop(0),
      m_nDirtyRight(0),
      m_nDirtyBottom(0) {
    SetReceiverName("CDirectDrawSurface");
}

// m_pPixels points into the surface's own memory, so it is cleared and not freed. CreateEx, LoadEx
// and Attach do not register the object, so UnregisterSurface may be called for one that was never
// registered.
CDirectDrawSurface::~CDirectDrawSurface() {
    ReleaseDDSurface();
    CDirectDrawManager::UnregisterSurface(this);
    m_pPixels = nullptr;
}

// When the first attempt fails, system memory is tried: after any error if retryAny is set
// (CreateEx), otherwise only when video memory ran out (LoadEx, LoadStraight). usedCaps tells the
// caller which memory was asked for last.
int32_t CDirectDrawSurface::MakeDDSurface(IDirectDraw* dd, int32_t w, int32_t h, uint32_t caps, bool retryAny,
                                          uint32_t* usedCaps) {
    if (!dd) return DDERR_INVALIDOBJECT;
    if (w <= 0 || h <= 0) return DDERR_INVALIDPARAMS;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DWORD>(w);
    // Two spare rows are added below the picture, so a height of 480 makes a 482-row surface.
    // TakeDescription takes them off again; the two places must change together.
    desc.dwHeight = static_cast<DWORD>(h) + 2;
    desc.ddsCaps.dwCaps = caps | DDSCAPS_OFFSCREENPLAIN;
    *usedCaps = caps;
    HRESULT r = dd->CreateSurface(&desc, &m_lpDDS, nullptr);
    if (r != DD_OK && (retryAny || r == DDERR_OUTOFVIDEOMEMORY)) {
        desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN;
        *usedCaps = DDSCAPS_SYSTEMMEMORY;
        r = dd->CreateSurface(&desc, &m_lpDDS, nullptr);
    }
    if (r != DD_OK) m_lpDDS = nullptr;
    return r;
}

// The lock is held just long enough to learn the pixel address, which Lock later returns directly
// for system memory. If it fails, m_pPixels stays null, while GetSurfaceDesc still supplies width,
// height and pitch.
void CDirectDrawSurface::TakeDescription(uint32_t caps) {
    std::memset(&m_ddsd, 0, sizeof m_ddsd);
    m_ddsd.dwSize = sizeof m_ddsd;
    m_pPixels = nullptr;
    if (m_lpDDS->Lock(nullptr, &m_ddsd, 0, nullptr) == DD_OK) {
        m_pPixels = static_cast<uint8_t*>(m_ddsd.lpSurface);
        m_lpDDS->Unlock(nullptr);
    }
    m_lpDDS->GetSurfaceDesc(&m_ddsd);
    m_dwMemoryCaps = caps;
    if (m_ddsd.dwHeight >= 2) m_ddsd.dwHeight -= 2;
    ClearDirtyRect();
}

int32_t CDirectDrawSurface::Create(int32_t w, int32_t h, uint32_t caps) {
    CDirectDrawManager* m = CDraw::GetDirectDrawManager();
    if (CreateEx(m->GetDirectDraw(), w, h, caps, m->GetFormatCode()) != 0) return 1;
    CDirectDrawManager::RegisterSurface(this);
    // Needed for the DIB path, where CreateEx returns before TakeDescription could clear the
    // rectangle.
    ClearDirtyRect();
    return 0;
}

int32_t CDirectDrawSurface::CreateEx(IDirectDraw* dd, int32_t w, int32_t h, uint32_t caps, uint32_t format) {
    if (format == 0) {
        m_dwPixelFormat = 0;
        m_dwMemoryCaps = caps;
        return CDIB::Create(w, h, 1, 24);
    }
    // Creating over a live surface would overwrite the only pointer through which it can be
    // released.
    if (m_lpDDS) return 1;
    uint32_t used = caps;
    HRESULT r = MakeDDSurface(dd, w, h, caps, true, &used);
    if (r != DD_OK) return r;
    m_AlphaMask.Create(w, h);
    m_dwPixelFormat = format;
    TakeDescription(used);
    return 0;
}

int32_t CDirectDrawSurface::Load(const char* name, CArchive* archive) {
    CDirectDrawManager* m = CDraw::GetDirectDrawManager();
    if (LoadEx(m->GetDirectDraw(), name, DDSCAPS_SYSTEMMEMORY, m->GetFormatCode(), archive) != 0) return 1;
    CDirectDrawManager::RegisterSurface(this);
    ClearDirtyRect();
    return 0;
}

// Format 0 reads into the DIB base and 8888 or 888 goes to LoadStraight. The 16-bit formats read a
// temporary CDIB, whose pixels GDI converts to the surface's format during BitBlt. The result is
// 0, 1, the reader's code or a DirectDraw error.
int32_t CDirectDrawSurface::LoadEx(IDirectDraw* dd, const char* name, uint32_t caps, uint32_t format,
                                   CArchive* archive) {
    if (format == 0) {
        m_dwPixelFormat = 0;
        m_dwMemoryCaps = caps;
        return CDIB::Read(name, archive);
    }
    if (m_lpDDS) return 1;
    if (format == 8888 || format == 888) return LoadStraight(dd, name, caps, format, archive);
    CDIB image;
    int32_t r = image.Read(name, archive);
    if (r != 0) return r;
    uint32_t used = caps;
    HRESULT hr = MakeDDSurface(dd, image.m_nWidth, image.m_nHeight, caps, false, &used);
    if (hr != DD_OK) return hr;
    m_dwPixelFormat = format;
    TakeDescription(used);
    HDC dc = nullptr;
    if (m_lpDDS->GetDC(&dc) == DD_OK) {
        ::BitBlt(dc, 0, 0, image.m_nWidth, image.m_nHeight, image.m_hDC, 0, 0, SRCCOPY);
        m_lpDDS->ReleaseDC(dc);
    }
    int32_t w = image.m_nWidth, h = image.m_nHeight;
    PrepareAlphaPlane(w, h, image.HasAlpha());
    m_bHasAlpha = image.HasAlpha() ? 1 : 0;
    // The blit carries colours only, so the plane is copied separately at one byte per pixel:
    // 76800 bytes for 320 x 240.
    if (image.HasAlpha()) m_AlphaMask.SetData(image.m_AlphaMask.GetData(), static_cast<uint32_t>(w * h));
    m_dwMemoryCaps = used;
    m_strFileName = name;
    ClearDirtyRect();
    return 0;
}

int32_t CDirectDrawSurface::LoadStraight(IDirectDraw* dd, const char* name, uint32_t caps, uint32_t format,
                                         CArchive* archive) {
    // The file's rows go into the surface as they are read: the same pixels
    // and plane a software picture converted by a blit would give, with no
    // copy of the whole file held on the way.
    if (!name) return 1;
    DWORD size = 0;
    if (archive && (!archive->GetSize(name, &size) || size == 0)) return 1;
    DibFileBytes loose;
    if (!archive) {
        if (!DibReadLooseFile(name, &loose)) return 1;
        size = loose.size;
    }
    uint32_t used = caps;
    HRESULT made = DD_OK;
    bool began = false;
    const uint32_t oldFormat = m_dwPixelFormat;
    // CDibRows hands over the picture's layout here, and the callback answers with the memory its
    // rows go to. Returning false refuses the picture; the DirectDraw error survives in made.
    CDibRows rows(size, [&](const DibLayout& layout, DibTarget* target) {
        const int32_t w = layout.width, h = layout.height;
        {
            // every row is written below
            QmWholeWriteScope whole;
            made = MakeDDSurface(dd, w, h, caps, false, &used);
        }
        if (made != DD_OK) return false;
        // From this point the object is changed and a failed load has to be undone; earlier
        // failures leave nothing to put back.
        began = true;
        m_dwPixelFormat = format;
        TakeDescription(used);
        const bool plane = PrepareAlphaPlane(w, h, DibHasAlpha(layout));
        target->pixels = m_pPixels;
        target->pitch = m_ddsd.lPitch;
        target->format = format;
        target->alpha = DibHasAlpha(layout) && plane ? &m_AlphaMask : nullptr;
        return true;
    });
    const auto take = [&](const BYTE* bytes, UINT n) { return rows.Take(bytes, n); };
    const bool read = archive ? archive->ReadPieces(name, take) == 1 : rows.Take(loose.data(), loose.size);
    int32_t r = rows.Finish();
    if (!read) r = 1;
    if (r != 0) {
        if (began) {
            // A picture cut short is not kept half-made.
            ReleaseDDSurface();
            m_AlphaMask.Release();
            m_pPixels = nullptr;
            m_ddsd = DDSURFACEDESC{};
            m_dwPixelFormat = oldFormat;
        }
        if (made != DD_OK) return made;
        if (r == 3 && archive) DibLogBadFormat(name);
        return r;
    }
    m_bHasAlpha = DibHasAlpha(rows.Layout()) ? 1 : 0;
    m_dwMemoryCaps = used;
    m_strFileName = name;
    ClearDirtyRect();
    return 0;
}

// A result of 1 from Create is taken to mean that a plane of this size was already there. Its old
// values would then apply to the new picture, so they are cleared unless the file's own alpha will
// replace them.
bool CDirectDrawSurface::PrepareAlphaPlane(int32_t w, int32_t h, bool picturesOwn) {
    // A plane of another size left from an earlier picture cannot serve.
    if (!m_AlphaMask.IsEmpty() && (m_AlphaMask.GetWidth() != w || m_AlphaMask.GetHeight() != h))
        m_AlphaMask.Release();
    const bool kept = m_AlphaMask.Create(w, h) == 1;
    // A new plane is zeroed already, and left untouched costs no memory.
    if (kept && !picturesOwn) m_AlphaMask.Fill(0);
    return !m_AlphaMask.IsEmpty();
}

// Takes over the caller's reference: there is no AddRef here, yet ReleaseDDSurface will call
// Release. The caps are set to system memory so that Lock returns the address cached below, and
// the height is used whole, without the two spare rows of MakeDDSurface.
void CDirectDrawSurface::Attach(IDirectDrawSurface* surface) {
    if (!surface) return;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    surface->GetSurfaceDesc(&desc);
    m_lpDDS = surface;
    m_dwMemoryCaps = DDSCAPS_SYSTEMMEMORY;
    m_nWidth = static_cast<int32_t>(desc.dwWidth);
    m_nHeight = static_cast<int32_t>(desc.dwHeight);
    CDraw* display = CDraw::GetDisplay();
    m_dwPixelFormat = display ? display->GetSecondarySurface()->GetPixelFormat() : 0;
    DDSURFACEDESC lock{};
    lock.dwSize = sizeof lock;
    m_pPixels = nullptr;
    if (surface->Lock(nullptr, &lock, 0, nullptr) == DD_OK) {
        m_pPixels = static_cast<uint8_t*>(lock.lpSurface);
        m_nPitch = lock.lPitch;
        surface->Unlock(nullptr);
    }
    // Width, height and pitch are given by the description here too, so the
    // blits can address the attached pixels.
    m_ddsd = desc;
}

// The format code and the size in m_ddsd outlast the picture, so HasPicture, not GetWidth, tells
// whether one is still held.
void CDirectDrawSurface::Free() {
    if (m_dwPixelFormat == 0) CDIB::Release();
    m_AlphaMask.Release();
    m_strFileName.clear();
    ReleaseDDSurface();
    // Freed pixels must not be handed out again.
    m_pPixels = nullptr;
    m_ddsd.lpSurface = nullptr;
    CDirectDrawManager::UnregisterSurface(this);
}

// DirectDraw gives back the surface's memory but not its contents, so the picture has to be drawn
// or loaded again after success. Apart from 1 for no surface, the raw DirectDraw code is returned.
int32_t CDirectDrawSurface::Restore() {
    if (!m_lpDDS) return 1;
    HRESULT r = m_lpDDS->Restore();
    if (r != DD_OK) {
        switch (r) {
            case DDERR_NOEXCLUSIVEMODE:
            case DDERR_WRONGMODE:
            case DDERR_IMPLICITLYCREATED:
            case DDERR_INVALIDOBJECT:
            case DDERR_INVALIDPARAMS:
            case DDERR_OUTOFMEMORY:
            case DDERR_UNSUPPORTED:
            case DDERR_GENERIC: g_ErrorLog.Printf("Restore %s", DDErrorName(r)); break;
            default: break;
        }
    }
    return r;
}

// Returns the DIB's bits, the cached address of a system-memory surface, or the address from a
// real DirectDraw lock. Only the last waits for the hardware and needs Unlock, but callers pair
// the calls without having to know which case applies.
uint8_t* CDirectDrawSurface::Lock() {
    if (m_dwPixelFormat == 0) return m_pBits;
    if (!m_lpDDS) return nullptr;
    if (m_dwMemoryCaps == DDSCAPS_SYSTEMMEMORY) return m_pPixels;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (m_lpDDS->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return nullptr;
    return static_cast<uint8_t*>(desc.lpSurface);
}

int32_t CDirectDrawSurface::Unlock() {
    if (m_dwPixelFormat == 0 || m_dwMemoryCaps != DDSCAPS_VIDEOMEMORY) return 0;
    if (!m_lpDDS) return 0;
    return m_lpDDS->Unlock(nullptr);
}

// A DIB lends the device context it owns, so ReleaseDC has nothing to do for it. A DirectDraw
// surface stays locked until ReleaseDC, so the two calls must be paired.
int32_t CDirectDrawSurface::GetDC(HDC* out) {
    if (m_dwPixelFormat == 0) {
        *out = m_hDC;
        return m_hDC ? 0 : 1;
    }
    if (!m_lpDDS) return 1;
    HRESULT r = m_lpDDS->GetDC(out);
    return r == DD_OK ? 0 : r;
}

int32_t CDirectDrawSurface::ReleaseDC(HDC hdc) {
    if (m_dwPixelFormat == 0) return 0;
    if (!m_lpDDS) return 1;
    HRESULT r = m_lpDDS->ReleaseDC(hdc);
    return r == DD_OK ? 0 : r;
}

int32_t CDirectDrawSurface::GetWidth() const {
    return m_dwPixelFormat ? static_cast<int32_t>(m_ddsd.dwWidth) : m_nWidth;
}
int32_t CDirectDrawSurface::GetHeight() const {
    return m_dwPixelFormat ? static_cast<int32_t>(m_ddsd.dwHeight) : m_nHeight;
}
int32_t CDirectDrawSurface::GetPitch() const { return m_dwPixelFormat ? m_ddsd.lPitch : m_nPitch; }

void CDirectDrawSurface::ReleaseDDSurface() {
    if (m_lpDDS) m_lpDDS->Release();
    m_lpDDS = nullptr;
}

std::string CDirectDrawSurface::GetFileName() const {
    return m_dwPixelFormat ? m_strFileName : std::string(m_szName);
}

// Keeps one bounding box with exclusive right and bottom edges, not a list. Adding {50,5,60,15} to
// {10,10,20,20} gives {10,5,60,20}, which also covers the untouched area between them.
void CDirectDrawSurface::AddDirtyRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    // Only what lies on the picture can be presented.
    int32_t w = GetWidth(), h = GetHeight();
    if (w > 0 && h > 0) {
        l = std::max(l, 0);
        t = std::max(t, 0);
        r = std::min(r, w);
        b = std::min(b, h);
    }
    // An empty rectangle must be dropped before the merge, or its corners would still stretch the
    // box.
    if (r <= l || b <= t) return;
    if (!IsDirty()) {
        m_nDirtyLeft = l;
        m_nDirtyTop = t;
        m_nDirtyRight = r;
        m_nDirtyBottom = b;
        return;
    }
    m_nDirtyLeft = std::min(m_nDirtyLeft, l);
    m_nDirtyTop = std::min(m_nDirtyTop, t);
    m_nDirtyRight = std::max(m_nDirtyRight, r);
    m_nDirtyBottom = std::max(m_nDirtyBottom, b);
}

void CDirectDrawSurface::ClearDirtyRect() { m_nDirtyLeft = m_nDirtyTop = m_nDirtyRight = m_nDirtyBottom = 0; }

// Four zeros mean clean. A stored rectangle cannot look like that, because AddDirtyRect accepts
// only r > l and b > t.
bool CDirectDrawSurface::IsDirty() const {
    return m_nDirtyLeft != 0 || m_nDirtyTop != 0 || m_nDirtyRight != 0 || m_nDirtyBottom != 0;
}

void CDirectDrawSurface::GetDirtyRect(RECT* out) const {
    if (out) *out = RECT{m_nDirtyLeft, m_nDirtyTop, m_nDirtyRight, m_nDirtyBottom};
}

void CDirectDrawSurface::MarkAllDirty() { AddDirtyRect(0, 0, GetWidth(), GetHeight()); }

// Window damage may lie anywhere, so a screen surface is marked whole before Flip. Other
// DirectDraw surfaces ignore the message, while a DIB goes straight to Flip.
LRESULT CDirectDrawSurface::WndProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message != WM_PAINT) return 0;
    if (m_dwPixelFormat != 0) {
        if (!m_bScreenSurface) return 0;
        MarkAllDirty();
    }
    if (CDraw* display = CDraw::GetDisplay()) display->Flip();
    return 0;
}
