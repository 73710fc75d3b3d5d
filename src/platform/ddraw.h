// The layer's DirectDraw subset: the device, the primary surface (the
// presented picture in the window), a clipper bound to the window, and
// system-memory off-screen surfaces whose pixel memory never moves.
//
// The desktop format is 32-bit 0x00RRGGBB; tests may choose another desktop
// format (555, 565, 888 or an unusable one) before creating the device, and
// every off-screen surface then takes it. Surfaces are never lost here unless
// a test injects it (ddraw_test.h).
#pragma once

#include <cstddef>

#include "platform/win_types.h"

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DD_MAKE_ERR(uint32_t code) {
    return static_cast<HRESULT>(0x88760000u | code);
}
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_INVALIDOBJECT = DD_MAKE_ERR(130);
constexpr HRESULT DDERR_INVALIDRECT = DD_MAKE_ERR(150);
constexpr HRESULT DDERR_INVALIDCLIPLIST = DD_MAKE_ERR(140);
constexpr HRESULT DDERR_NOALPHAHW = DD_MAKE_ERR(180);
constexpr HRESULT DDERR_NOCLIPLIST = DD_MAKE_ERR(205);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = DD_MAKE_ERR(225);
constexpr HRESULT DDERR_NOMIRRORHW = DD_MAKE_ERR(250);
constexpr HRESULT DDERR_NORASTEROPHW = DD_MAKE_ERR(280);
constexpr HRESULT DDERR_NOROTATIONHW = DD_MAKE_ERR(290);
constexpr HRESULT DDERR_NOSTRETCHHW = DD_MAKE_ERR(310);
constexpr HRESULT DDERR_NOZBUFFERHW = DD_MAKE_ERR(350);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = DD_MAKE_ERR(380);
constexpr HRESULT DDERR_SURFACEBUSY = DD_MAKE_ERR(430);
constexpr HRESULT DDERR_SURFACELOST = DD_MAKE_ERR(450);
constexpr HRESULT DDERR_WRONGMODE = DD_MAKE_ERR(587);
constexpr HRESULT DDERR_IMPLICITLYCREATED = DD_MAKE_ERR(590);
constexpr HRESULT DDERR_NODDROPSHW = DD_MAKE_ERR(480);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = DD_MAKE_ERR(561);
constexpr HRESULT DDERR_DIRECTDRAWALREADYCREATED = DD_MAKE_ERR(562);
constexpr HRESULT DDERR_NODIRECTDRAWHW = DD_MAKE_ERR(563);

// The name the log prints for a result ("DDERR_SURFACELOST"), or null.
const char* DDErrorName(HRESULT result);

constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;

constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;

constexpr DWORD DDPF_RGB = 0x00000040;

constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};

struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    void* lpSurface;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

struct DDCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwVidMemTotal;
    DWORD dwVidMemFree;
};

struct DDBLTFX {
    DWORD dwSize;
};

struct GUID;
class IDirectDrawSurface;
class IDirectDrawClipper;

class IDirectDraw {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation);
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, void* outer);
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer);
    // A mode of the picture's size enters full screen; the desktop's size
    // leaves it. Surfaces keep their memory and format.
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel);

    // Inside of the layer.
    IDirectDraw();
    DDPIXELFORMAT m_format{};
    HWND m_window = nullptr;

private:
    ~IDirectDraw() = default;
    ULONG m_refs = 1;
};

class IDirectDrawClipper {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT SetHWnd(DWORD flags, HWND window);
    HRESULT GetHWnd(HWND* out);

    IDirectDrawClipper() = default;
    HWND m_window = nullptr;

private:
    ~IDirectDrawClipper() = default;
    ULONG m_refs = 1;
};

class IDirectDrawSurface {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event);
    HRESULT Unlock(void* bits);
    HRESULT GetDC(HDC* out);
    HRESULT ReleaseDC(HDC hdc);
    // Copies src's rectangle into this surface's rectangle (null: whole
    // surfaces), scaling with the nearest-pixel rule of StretchBlt. Source
    // rectangles must lie inside the source; destination rectangles are
    // clipped to the destination (for the primary, to the window's picture,
    // with the rectangle in screen coordinates).
    HRESULT Blt(RECT* dst, IDirectDrawSurface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx);
    HRESULT GetPixelFormat(DDPIXELFORMAT* out);
    HRESULT GetSurfaceDesc(DDSURFACEDESC* out);
    HRESULT Restore();
    HRESULT IsLost();
    HRESULT SetClipper(IDirectDrawClipper* clipper);

    // Inside of the layer.
    IDirectDrawSurface() = default;
    bool m_primary = false;
    bool m_lost = false;
    bool m_locked = false;
    HDC m_dc = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    int32_t m_pitch = 0;
    uint8_t* m_bits = nullptr;
    size_t m_bytes = 0;  // of m_bits
    DDPIXELFORMAT m_format{};
    DWORD m_caps = 0;
    IDirectDraw* m_device = nullptr;
    IDirectDrawClipper* m_clipper = nullptr;

private:
    ~IDirectDrawSurface();
    ULONG m_refs = 1;
};

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, void* outer);
