/*
 * Owns the DirectDraw device and keeps a list of drawing surfaces so they can be rebuilt after a
 * display change or loss. Init makes the device, then CreatePrimarySurface reads the display's
 * pixel format into m_dwFormatCode, which later surfaces are created with, so the primary must
 * come first. Surfaces are listed once created or loaded. Reload and RestoreLost walk that list
 * and do nothing while the format code is 0.
 */
#include "graphics/direct_draw_manager.h"

#include <algorithm>
#include <string>

#include "graphics/direct_draw_surface.h"
#include "engine/error_log.h"

namespace {
// Built on first use, so static objects in other sources can register before this one's globals
// exist. The list holds plain pointers and owns no surface.
std::vector<CDirectDrawSurface*>& Registry() {
    static std::vector<CDirectDrawSurface*> surfaces;
    return surfaces;
}
}  // namespace

CDirectDrawManager g_DirectDrawManager;

CDirectDrawManager::CDirectDrawManager()
    : m_bGdiOnly(0),
      m_pArchive(nullptr),
      m_hWnd(nullptr),
      m_dwFormatCode(0),
      m_lpDD(nullptr),
      m_lpClipper(nullptr) {
    SetReceiverName("CDirectDrawManager");
}

CDirectDrawManager::~CDirectDrawManager() {
    if (m_lpDD) m_lpDD->Release();
    m_lpDD = nullptr;
}

// Can be called again: the old device is released, and the list and format are cleared. With
// useDIB at 1 no device is made and the result is 1, so a nonzero result isn't necessarily an
// error.
int32_t CDirectDrawManager::Init(HWND window, uint32_t, uint32_t useDIB) {
    g_ErrorLog.Printf("CDirectDrawManager::Init()");
    if (m_lpDD) {
        m_lpDD->Release();
        m_lpDD = nullptr;
    }
    ClearSurfaces();
    m_bGdiOnly = 0;
    m_dwFormatCode = 0;
    if (useDIB == 1) {
        m_bGdiOnly = 1;
        return 1;
    }
    HRESULT r = DirectDrawCreate(nullptr, &m_lpDD, nullptr);
    g_ErrorLog.Printf("DirectDrawCreate = %d", r);
    if (r != DD_OK) {
        m_lpDD = nullptr;
        // Only these errors get their name logged, but every failure is returned to the caller.
        switch (r) {
            case DDERR_INVALIDDIRECTDRAWGUID:
            case DDERR_GENERIC:
            case DDERR_OUTOFMEMORY:
            case DDERR_INVALIDPARAMS:
            case DDERR_DIRECTDRAWALREADYCREATED:
            case DDERR_NODIRECTDRAWHW: g_ErrorLog.Printf("%s", DDErrorName(r)); break;
            default: break;
        }
        return r;
    }
    DDCAPS driver{}, emulation{};
    driver.dwSize = emulation.dwSize = 380;
    m_lpDD->GetCaps(&driver, &emulation);
    r = m_lpDD->SetCooperativeLevel(window, DDSCL_NORMAL);
    g_ErrorLog.Printf("SetCooperativeLevel = %d", r);
    if (r != DD_OK) return r;
    m_hWnd = window;
    return 0;
}

void CDirectDrawManager::Reset() {
    if (m_lpClipper) m_lpClipper->Release();
    m_lpClipper = nullptr;
    if (m_lpDD) m_lpDD->Release();
    m_lpDD = nullptr;
    m_bGdiOnly = 0;
    m_pArchive = nullptr;
    m_hWnd = nullptr;
    m_dwFormatCode = 0;
    ClearSurfaces();
}

// Depth and all three masks must match: 16 bits with a green mask of 0x07E0 is 565, with 0x03E0 it
// is 555. Other layouts, such as 32 bits with red and blue swapped, give 0.
uint32_t CDirectDrawManager::PixelFormatToCode(const DDPIXELFORMAT* f) const {
    if (m_bGdiOnly || !f) return 0;
    if (f->dwRGBBitCount == 32 && f->dwRBitMask == 0xFF0000 && f->dwGBitMask == 0xFF00 && f->dwBBitMask == 0xFF)
        return 8888;
    if (f->dwRGBBitCount == 24 && f->dwRBitMask == 0xFF0000 && f->dwGBitMask == 0xFF00 && f->dwBBitMask == 0xFF)
        return 888;
    if (f->dwRGBBitCount == 16 && f->dwRBitMask == 0xF800 && f->dwGBitMask == 0x07E0 && f->dwBBitMask == 0x1F)
        return 565;
    if (f->dwRGBBitCount == 16 && f->dwRBitMask == 0x7C00 && f->dwGBitMask == 0x03E0 && f->dwBBitMask == 0x1F)
        return 555;
    return 0;
}

// Needs a device and a surface with no DirectDraw surface yet, so callers rebuilding the primary
// must release it first.
int32_t CDirectDrawManager::CreatePrimarySurface(CDirectDrawSurface* s) {
    if (!s || s->m_lpDDS || !m_lpDD) return 1;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    HRESULT r = m_lpDD->CreateSurface(&desc, &s->m_lpDDS, nullptr);
    if (r != DD_OK) {
        s->m_lpDDS = nullptr;
        return r;
    }
    // The program shares the screen with other windows, and the clipper keeps blits to the visible
    // part of its own.
    r = m_lpDD->CreateClipper(0, &m_lpClipper, nullptr);
    g_ErrorLog.Printf("CreateClipper = %d", r);
    if (r != DD_OK) return r;
    r = m_lpClipper->SetHWnd(0, m_hWnd);
    g_ErrorLog.Printf("SetHWnd = %d", r);
    if (r != DD_OK) return r;
    if (s->m_lpDDS->SetClipper(m_lpClipper) != DD_OK) return 1;
    // SetClipper took a reference of its own, so the clipper lives on with the surface after this
    // release.
    m_lpClipper->Release();
    m_lpClipper = nullptr;
    DDPIXELFORMAT pf{};
    pf.dwSize = 32;
    s->m_lpDDS->GetPixelFormat(&pf);
    m_dwFormatCode = PixelFormatToCode(&pf);
    s->SetPixelFormat(m_dwFormatCode);
    RegisterSurface(s);
    s->SetPrimary(1);
    s->SetMemoryCaps(DDSCAPS_VIDEOMEMORY);
    return 0;
}

int32_t CDirectDrawManager::CreateSurface(CDirectDrawSurface* s, int32_t w, int32_t h, uint32_t caps) {
    int32_t r = s->CreateEx(m_lpDD, w, h, caps, m_dwFormatCode);
    if (r == 0) RegisterSurface(s);
    return r;
}

int32_t CDirectDrawManager::LoadSurface(CDirectDrawSurface* s, const char* name, uint32_t caps, CArchive* archive) {
    int32_t r = s->LoadEx(m_lpDD, name, caps, m_dwFormatCode, archive);
    if (r == 0) RegisterSurface(s);
    return r;
}

// Size, name and caps are read before anything is released, and the name is copied, because the
// surface's own fields may not survive the release.
void CDirectDrawManager::Recreate(CDirectDrawSurface* s, bool freeFirst) {
    // A nonzero format means a DirectDraw surface, whose size is in its description; otherwise the
    // software picture's size is used.
    bool dd = s->GetPixelFormat() != 0;
    int32_t w = dd ? static_cast<int32_t>(s->GetSurfaceDesc()->dwWidth) : s->m_nWidth;
    int32_t h = dd ? static_cast<int32_t>(s->GetSurfaceDesc()->dwHeight) : s->m_nHeight;
    std::string name = s->GetFileName();
    uint32_t caps = s->GetMemoryCaps();
    if (freeFirst) {
        s->Free();
    } else {
        s->ReleaseDDSurface();
        // The surface is refilled in place and registers again when that
        // works.
        if (!dd) s->CDIB::Release();
        UnregisterSurface(s);
    }
    int32_t r;
    if (!name.empty()) {
        // Reads from the manager's archive, whichever one LoadSurface was given. A restored
        // surface goes to system memory, while a reloaded one keeps its caps.
        r = freeFirst ? s->LoadEx(m_lpDD, name.c_str(), DDSCAPS_SYSTEMMEMORY, m_dwFormatCode, m_pArchive)
                      : s->LoadEx(m_lpDD, name.c_str(), caps, m_dwFormatCode, m_pArchive);
    } else {
        // Without a file name only the size and caps carry over; nothing here brings back what was
        // drawn.
        r = s->CreateEx(m_lpDD, w, h, caps, m_dwFormatCode);
    }
    if (r == 0) {
        RegisterSurface(s);
        s->MarkAllDirty();
    }
}

void CDirectDrawManager::Reload() {
    if (m_dwFormatCode == 0) return;
    g_ErrorLog.Printf("CDirectDrawManager::Reload");
    // Walks a copy, since rebuilding removes and adds entries and would invalidate iterators into
    // the list itself.
    std::vector<CDirectDrawSurface*> walk = Registry();
    for (CDirectDrawSurface* s : walk) {
        // A surface that left the list during the walk may no longer exist, so its pointer is
        // compared but not followed.
        if (std::find(Registry().begin(), Registry().end(), s) == Registry().end()) continue;
        if (s->IsPrimary()) {
            s->ReleaseDDSurface();
            // This also refreshes the format code, so surfaces later in the walk are rebuilt in
            // the new display format.
            CreatePrimarySurface(s);
        } else {
            Recreate(s, false);
        }
    }
}

void CDirectDrawManager::RestoreLost() {
    if (m_dwFormatCode == 0) return;
    g_ErrorLog.Printf("check surface lost");
    std::vector<CDirectDrawSurface*> walk = Registry();
    for (CDirectDrawSurface* s : walk) {
        if (std::find(Registry().begin(), Registry().end(), s) == Registry().end()) continue;
        // A result of 0 needs no rebuilding, so that surface is left alone.
        if (s->Restore() == 0) continue;
        if (s->IsPrimary()) {
            s->Free();
            CreatePrimarySurface(s);
        } else {
            Recreate(s, true);
        }
    }
}

// Null and repeated surfaces are ignored, so a rebuild can register again freely. New entries go
// to the end, which makes the walks follow registration order.
void CDirectDrawManager::RegisterSurface(CDirectDrawSurface* s) {
    auto& r = Registry();
    if (s && std::find(r.begin(), r.end(), s) == r.end()) r.push_back(s);
}

void CDirectDrawManager::UnregisterSurface(CDirectDrawSurface* s) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), s), r.end());
}

// Forgets the surfaces without freeing them; they stay with their owners.
void CDirectDrawManager::ClearSurfaces() { Registry().clear(); }

const std::vector<CDirectDrawSurface*>& CDirectDrawManager::GetSurfaces() { return Registry(); }
