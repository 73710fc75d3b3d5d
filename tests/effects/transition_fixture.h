// Transitions tested as the display shows them: screen-size pictures of
// random pixels in one pixel format (the display manager makes its work
// surfaces in that format too), a picture archive with mask pictures, and
// helpers that build an expected frame from per-pixel weights and compare
// frames byte by byte.
#pragma once

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "effect_fixture.h"
#include "engine/archive.h"
#include "engine/format_keys.h"
#include "exm_writer.h"
#include "graphics/direct_draw_manager.h"
#include "graphics/mmx.h"
#include "platform/ddraw_test.h"
#include "support/bmp_writer.h"
#include "support/temp_dir.h"

constexpr uint32_t kTransitionFormats[] = {0, 555, 565, 888, 8888};

class TransitionFixture : public EffectFixture, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr int W = 800;
    static constexpr int H = 600;

    void SetUp() override {
        EffectFixture::SetUp();
        m_uFormat = GetParam();
        m_pSavedDevice = g_DirectDrawManager.m_lpDD;
        m_uSavedFormat = g_DirectDrawManager.GetFormatCode();
        switch (m_uFormat) {
            case 8888: DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF); break;
            case 888: DDTestSetDesktopFormat(24, 0xFF0000, 0xFF00, 0xFF); break;
            case 565: DDTestSetDesktopFormat(16, 0xF800, 0x07E0, 0x1F); break;
            case 555: DDTestSetDesktopFormat(16, 0x7C00, 0x03E0, 0x1F); break;
            default: break;
        }
        if (m_uFormat) DirectDrawCreate(nullptr, &m_pDevice, nullptr);
        g_DirectDrawManager.m_lpDD = m_pDevice;
        g_DirectDrawManager.SetFormatCode(m_uFormat);
        m_pDest = Picture();
        m_pOld = Random(1);
        m_pNew = Random(2);
    }
    void TearDown() override {
        m_pDest.reset();
        m_pOld.reset();
        m_pNew.reset();
        m_pArchive.reset();
        m_pDir.reset();
        g_DirectDrawManager.m_lpDD = m_pSavedDevice;
        g_DirectDrawManager.SetFormatCode(m_uSavedFormat);
        if (m_pDevice) m_pDevice->Release();
        DDTestReset();
        EffectFixture::TearDown();
    }

    // A blank screen-size picture in the format under test.
    std::unique_ptr<CDirectDrawSurface> Picture() const {
        // A new picture runs the processor test again; a test may have chosen a path.
        const uint32_t uMmx = g_bMMX;
        auto p = std::make_unique<CDirectDrawSurface>();
        EXPECT_EQ(0, p->CreateEx(m_pDevice, W, H, 2048, m_uFormat));
        g_bMMX = uMmx;
        return p;
    }
    int Bpp() const { return SurfaceBytesPerPixel(m_uFormat); }
    // Random pixels (the unused top bit of 555 clear).
    std::unique_ptr<CDirectDrawSurface> Random(unsigned seed) const {
        auto p = Picture();
        std::mt19937 gen(seed);
        uint8_t* bits = p->Lock();
        for (int y = 0; y < H; ++y) {
            uint8_t* row = bits + static_cast<size_t>(y) * p->GetPitch();
            for (int i = 0; i < W * Bpp(); ++i) row[i] = static_cast<uint8_t>(gen());
            if (m_uFormat == 555)
                for (int x = 0; x < W; ++x) row[x * 2 + 1] &= 0x7F;
        }
        p->Unlock();
        return p;
    }
    static std::vector<uint8_t> RandomPlane(int w, int h, unsigned seed) {
        std::vector<uint8_t> v(static_cast<size_t>(w) * h);
        std::mt19937 gen(seed);
        for (auto& b : v) b = static_cast<uint8_t>(gen());
        return v;
    }
    // The frame two pictures mixed through a weight plane would give.
    std::unique_ptr<CDirectDrawSurface> Mixed(CDirectDrawSurface* p1, CDirectDrawSurface* p2,
                                              const std::vector<uint8_t>& weights) const {
        auto p = Picture();
        EXPECT_EQ(0, p->MaskBlend(p1, p2, weights.data()));
        return p;
    }
    // Pixels whose bytes differ between the two pictures.
    int Differing(CDirectDrawSurface* a, CDirectDrawSurface* b) const {
        int n = 0;
        const uint8_t* pa = a->Lock();
        const uint8_t* pb = b->Lock();
        for (int y = 0; y < H; ++y) {
            const uint8_t* ra = pa + static_cast<size_t>(y) * a->GetPitch();
            const uint8_t* rb = pb + static_cast<size_t>(y) * b->GetPitch();
            for (int x = 0; x < W; ++x) n += std::memcmp(ra + x * Bpp(), rb + x * Bpp(), Bpp()) != 0;
        }
        a->Unlock();
        b->Unlock();
        return n;
    }
    bool Same(CDirectDrawSurface* a, CDirectDrawSurface* b) const { return Differing(a, b) == 0; }

    // A picture archive holding the named grey masks (blue channel = value).
    struct Mask {
        std::string name;
        int w, h;
        std::vector<uint8_t> values;
    };
    void MakeArchive(const std::vector<Mask>& masks) {
        m_pDir = std::make_unique<TempDir>();
        std::vector<exm::File> files;
        for (const Mask& m : masks) {
            files.push_back({m.name, bmp::Make24(m.w, m.h, [&m](int x, int y) {
                                 uint32_t v = m.values[static_cast<size_t>(y) * m.w + x];
                                 return 0xFF000000u | v << 16 | v << 8 | v;
                             })});
        }
        ASSERT_TRUE(exm::Write(*m_pDir / "data01.exm", files, true));
        m_pArchive = std::make_unique<CArchive>();
        m_pArchive->SetKey(kArchiveDirectoryKey);
        ASSERT_EQ(1u, m_pArchive->Open((*m_pDir / "data01.exm").c_str()));
    }

    // Starts the effect's waiting the way the scene does.
    void Link(CEffect* pEffect) {
        pEffect->GetPauseLink()->SetWaiter(&m_Waiter);
        pEffect->SetSkippable(1);
        m_Waiter.SetPause(1);
    }
    bool Listed(CEffect* pEffect) { return m_Tasks.Exists(pEffect); }

    uint32_t m_uFormat = 0;
    IDirectDraw* m_pDevice = nullptr;
    IDirectDraw* m_pSavedDevice = nullptr;
    uint32_t m_uSavedFormat = 0;
    std::unique_ptr<CDirectDrawSurface> m_pDest, m_pOld, m_pNew;
    std::unique_ptr<TempDir> m_pDir;
    std::unique_ptr<CArchive> m_pArchive;
    PauseLink m_Waiter;
};

inline std::string FormatName(const ::testing::TestParamInfo<uint32_t>& info) {
    return info.param ? "F" + std::to_string(info.param) : std::string("Dib");
}

#define INSTANTIATE_FOR_EVERY_FORMAT(Suite) \
    INSTANTIATE_TEST_SUITE_P(Formats, Suite, ::testing::ValuesIn(kTransitionFormats), FormatName)
