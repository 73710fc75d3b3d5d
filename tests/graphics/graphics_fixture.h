// Surfaces in any pixel format for the blit tests, and raw pixel access.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "graphics/blend_tables.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/mmx.h"
#include "platform/ddraw_test.h"

namespace gfx_test {

// A DirectDraw device whose off-screen surfaces take the format code
// (555, 565, 888, 8888); code 0 gives no device (software pictures).
class Device {
public:
    explicit Device(uint32_t code) {
        switch (code) {
            case 8888: DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF); break;
            case 888: DDTestSetDesktopFormat(24, 0xFF0000, 0xFF00, 0xFF); break;
            case 565: DDTestSetDesktopFormat(16, 0xF800, 0x07E0, 0x1F); break;
            case 555: DDTestSetDesktopFormat(16, 0x7C00, 0x03E0, 0x1F); break;
            default: return;
        }
        DirectDrawCreate(nullptr, &m_dd, nullptr);
    }
    ~Device() {
        if (m_dd) m_dd->Release();
        DDTestReset();
    }
    IDirectDraw* Get() const { return m_dd; }

private:
    IDirectDraw* m_dd = nullptr;
};

inline void Make(CDirectDrawSurface& s, const Device& dev, uint32_t code, int w, int h) {
    ASSERT_EQ(0, s.CreateEx(dev.Get(), w, h, DDSCAPS_SYSTEMMEMORY, code));
}

inline uint8_t* PixelAt(CDirectDrawSurface& s, int x, int y) {
    return s.Lock() + static_cast<intptr_t>(y) * s.GetPitch() + x * SurfaceBytesPerPixel(s.GetPixelFormat());
}

// The pixel's bytes as a little-endian number (3 bytes for 888 and DIBs).
inline uint32_t Raw(CDirectDrawSurface& s, int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, PixelAt(s, x, y), SurfaceBytesPerPixel(s.GetPixelFormat()));
    return v;
}

inline void PutRaw(CDirectDrawSurface& s, int x, int y, uint32_t v) {
    std::memcpy(PixelAt(s, x, y), &v, SurfaceBytesPerPixel(s.GetPixelFormat()));
}

inline void FillRaw(CDirectDrawSurface& s, uint32_t v) {
    for (int y = 0; y < s.GetHeight(); ++y)
        for (int x = 0; x < s.GetWidth(); ++x) PutRaw(s, x, y, v);
}

// Restores g_bMMX after a test switches it.
struct MmxFlag {
    explicit MmxFlag(uint32_t on) : saved(g_bMMX) { g_bMMX = on; }
    ~MmxFlag() { g_bMMX = saved; }
    uint32_t saved;
};

struct TablesOnce : ::testing::Environment {
    void SetUp() override { BuildBlendTables(); }
};

constexpr uint32_t kAllCodes[] = {0, 555, 565, 888, 8888};

}  // namespace gfx_test
