// The program's DirectDraw device and the registry of every drawing surface,
// walked to recreate or reload them after display changes and lost surfaces.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/msg_receiver.h"
#include "platform/ddraw.h"

class CArchive;
class CDirectDrawSurface;

class CDirectDrawManager : public CMsgReceiver {
public:
    CDirectDrawManager();
    ~CDirectDrawManager() override;
    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override { return 0; }

    // 0 on success, 1 in GDI-only mode, else the DirectDraw error.
    int32_t Init(HWND window, uint32_t fullScreen, uint32_t useDIB);
    uint32_t PixelFormatToCode(const DDPIXELFORMAT* format) const;
    int32_t CreatePrimarySurface(CDirectDrawSurface* surface);
    int32_t CreateSurface(CDirectDrawSurface* surface, int32_t w, int32_t h, uint32_t caps);
    // The surface's load result; only a loaded surface is registered.
    int32_t LoadSurface(CDirectDrawSurface* surface, const char* name, uint32_t caps, CArchive* archive);
    void Reload();
    void RestoreLost();
    // Back to the state before Init: no device, window, archive or format,
    // and no registered surfaces (tests that ran a display call it).
    void Reset();
    IDirectDraw* GetDirectDraw() const { return m_lpDD; }
    uint32_t GetFormatCode() const { return m_dwFormatCode; }
    void SetFormatCode(uint32_t code) { m_dwFormatCode = code; }
    void SetArchive(CArchive* archive) { m_pArchive = archive; }
    CArchive* GetArchive() const { return m_pArchive; }
    uint32_t IsGdiOnly() const { return m_bGdiOnly; }

    static void RegisterSurface(CDirectDrawSurface* surface);
    static void UnregisterSurface(CDirectDrawSurface* surface);
    static void ClearSurfaces();
    static const std::vector<CDirectDrawSurface*>& GetSurfaces();

    uint32_t m_bGdiOnly;
    CArchive* m_pArchive;
    HWND m_hWnd;
    uint32_t m_dwFormatCode;
    IDirectDraw* m_lpDD;
    IDirectDrawClipper* m_lpClipper;

private:
    // Recreates a non-primary surface in place after its DirectDraw surface
    // went; `freeFirst` frees it as a restore does.
    void Recreate(CDirectDrawSurface* surface, bool freeFirst);
};

extern CDirectDrawManager g_DirectDrawManager;
