// The display's pixel format for effect tests: surfaces the effects create
// for themselves (work surfaces, frames) take the format code given here,
// as they would take the secondary surface's. Puts the display manager back
// as it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "graphics/direct_draw_manager.h"
#include "graphics/direct_draw_surface.h"
#include "platform/ddraw_test.h"

class ScreenFormat {
public:
    explicit ScreenFormat(uint32_t code)
        : m_dwCode(code), m_pSavedDD(g_DirectDrawManager.m_lpDD), m_dwSavedCode(g_DirectDrawManager.m_dwFormatCode) {
        switch (code) {
            case 8888: DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF); break;
            case 888: DDTestSetDesktopFormat(24, 0xFF0000, 0xFF00, 0xFF); break;
            case 565: DDTestSetDesktopFormat(16, 0xF800, 0x07E0, 0x1F); break;
            case 555: DDTestSetDesktopFormat(16, 0x7C00, 0x03E0, 0x1F); break;
            default: break;
        }
        if (code != 0) DirectDrawCreate(nullptr, &m_pDD, nullptr);
        g_DirectDrawManager.m_lpDD = m_pDD;
        g_DirectDrawManager.m_dwFormatCode = code;
    }
    ~ScreenFormat() {
        g_DirectDrawManager.m_lpDD = m_pSavedDD;
        g_DirectDrawManager.m_dwFormatCode = m_dwSavedCode;
        if (m_pDD) m_pDD->Release();
        if (m_dwCode != 0) DDTestReset();
    }
    ScreenFormat(const ScreenFormat&) = delete;
    ScreenFormat& operator=(const ScreenFormat&) = delete;

    uint32_t Code() const { return m_dwCode; }
    int Bpp() const { return SurfaceBytesPerPixel(m_dwCode); }

    // A picture of this format whose every pixel differs from its neighbours
    // (a hash of x and y in the raw bytes; 555 leaves its top bit clear), so a pixel taken from the wrong
    // place shows.
    std::unique_ptr<CDirectDrawSurface> Pattern(int w, int h, uint32_t seed) const {
        auto p = Blank(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Put(*p, x, y, Hash(x, y, seed) & (m_dwCode == 555 ? 0x7FFFu : ~0u));
        return p;
    }
    std::unique_ptr<CDirectDrawSurface> Blank(int w, int h) const {
        auto p = std::make_unique<CDirectDrawSurface>();
        EXPECT_EQ(0, p->CreateEx(m_pDD, w, h, 2048, m_dwCode));
        return p;
    }

    static uint32_t Hash(int x, int y, uint32_t seed) {
        uint32_t v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
        v ^= v >> 13;
        v *= 0x5bd1e995u;
        return v ^ (v >> 15);
    }
    static uint8_t* At(CDirectDrawSurface& s, int x, int y) {
        return s.Lock() + static_cast<intptr_t>(y) * s.GetPitch() + x * SurfaceBytesPerPixel(s.GetPixelFormat());
    }
    static uint32_t Raw(CDirectDrawSurface& s, int x, int y) {
        uint32_t v = 0;
        std::memcpy(&v, At(s, x, y), SurfaceBytesPerPixel(s.GetPixelFormat()));
        return v;
    }
    static void Put(CDirectDrawSurface& s, int x, int y, uint32_t v) {
        std::memcpy(At(s, x, y), &v, SurfaceBytesPerPixel(s.GetPixelFormat()));
    }
    // The number of pixels (sampled every `step`) where a and b differ.
    static int Differing(CDirectDrawSurface& a, CDirectDrawSurface& b, int step = 1) {
        int n = 0;
        for (int y = 0; y < a.GetHeight(); y += step)
            for (int x = 0; x < a.GetWidth(); x += step) n += Raw(a, x, y) != Raw(b, x, y);
        return n;
    }

private:
    uint32_t m_dwCode;
    IDirectDraw* m_pDD = nullptr;
    IDirectDraw* m_pSavedDD;
    uint32_t m_dwSavedCode;
};

constexpr uint32_t kEffectFormats[] = {0, 555, 565, 888, 8888};
