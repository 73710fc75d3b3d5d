// One 800x600 frame of each motion, water, whirl and batch-animation effect,
// per pixel format, beside a plain copy of the same frame's bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/batch_anim.h"
#include "effects/earthquake.h"
#include "effects/effect_host.h"
#include "effects/fade_water.h"
#include "effects/fade_whirl.h"
#include "effects/rotate.h"
#include "effects/scroll_normal.h"
#include "effects/zoom_normal.h"
#include "engine/archive.h"
#include "engine/format_keys.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "exm_writer.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_manager.h"
#include "graphics/direct_draw_surface.h"
#include "platform/clock.h"
#include "platform/ddraw_test.h"
#include "support/bmp_writer.h"

namespace {

// The value is the first benchmark argument, so kind:9 in the results is kBatch. KindsAndFormats
// runs from kScroll to kBatch, so a new kind belongs between them and needs its own case in
// BM_MotionFrame; without one, frame stays empty and calling it throws.
enum Kind { kScroll, kScroll2, kZoom, kZoomRotation, kRotate, kEarthquake, kFadeWater, kRipple, kWhirl, kBatch };

// The masks are in the order red, green, blue: 565 gives green six bits (0x07E0), while 555 gives
// each channel five. Any other code leaves the desktop as it was.
void SetDesktop(DWORD dwCode) {
    if (dwCode == 8888) DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
    if (dwCode == 888) DDTestSetDesktopFormat(24, 0xFF0000, 0xFF00, 0xFF);
    if (dwCode == 565) DDTestSetDesktopFormat(16, 0xF800, 0x07E0, 0x1F);
    if (dwCode == 555) DDTestSetDesktopFormat(16, 0x7C00, 0x03E0, 0x1F);
}

// Paints bands 8 rows high whose colours wrap in the BYTE casts: with seed 1 the band at y=88 gets
// 88*3+1 = 265, stored as 9. The heights used here, 600 and 560, are multiples of 8, so the last
// band ends on the bottom edge.
void Stripes(CDirectDrawSurface& s, int seed) {
    for (int y = 0; y < s.GetHeight(); y += 8)
        s.FillRect(0, y, s.GetWidth(), 8, static_cast<BYTE>(y * 3 + seed), static_cast<BYTE>(seed * 40),
                   static_cast<BYTE>(255 - y));
}


// The benchmark library may call this several times while it looks for an iteration count, so each
// call builds its own surfaces and effect and puts the manager's globals back at the end.
void BM_MotionFrame(benchmark::State& state) {
    const Kind eKind = static_cast<Kind>(state.range(0));
    const DWORD dwCode = static_cast<DWORD>(state.range(1));
    BuildBlendTables();
    QmSetVirtualTime(true);
    QmAdvanceTime(100000);
    // Stays null for format 0: no device is created, and the surfaces are made with a null pointer
    // and code 0.
    IDirectDraw* pDD = nullptr;
    if (dwCode != 0) {
        SetDesktop(dwCode);
        DirectDrawCreate(nullptr, &pDD, nullptr);
    }
    IDirectDraw* pSavedDD = g_DirectDrawManager.m_lpDD;
    const uint32_t dwSavedCode = g_DirectDrawManager.m_dwFormatCode;
    g_DirectDrawManager.m_lpDD = pDD;
    g_DirectDrawManager.m_dwFormatCode = dwCode;
    const std::string strArchive = "bench_transitions_second.exm";
    {
        // These live in an inner block so that the surfaces are destroyed before pDD is released
        // and the test desktop is reset.
        CDirectDrawSurface screen, a, b, wide, overlay;
        screen.CreateEx(pDD, 800, 600, 2048, dwCode);
        a.CreateEx(pDD, 800, 600, 2048, dwCode);
        b.CreateEx(pDD, 800, 600, 2048, dwCode);
        // Twice the screen's width, so an 800-pixel view fits at any x from 0 to 800; the two
        // scroll cases pass those ends in opposite order.
        wide.CreateEx(pDD, 1600, 600, 2048, dwCode);
        overlay.CreateEx(pDD, 360, 560, 2048, dwCode);
        Stripes(a, 1);
        Stripes(b, 5);
        Stripes(wide, 3);
        Stripes(overlay, 4);
        overlay.GetAlphaMask()->Fill(200);
        screen.Blt(0, 0, 800, 600, &a, 0, 0, 0);
        CTaskManager tasks;
        CMsgReceiverList receivers;
        CLocalEffectHost host(&tasks, &receivers);
        std::unique_ptr<CEffect> pEffect;
        // Holds a lambda with a raw copy of the effect's pointer, while pEffect owns the object,
        // so it must not be called once pEffect is reset.
        std::function<void()> frame;
        CArchive archive;
        // The batch animation needs only an archive here, so the other two callbacks do nothing.
        // pArchive stays null except in the kBatch case.
        struct BatchHost : CBatchAnimHost {
            CArchive* pArchive = nullptr;
            CArchive* PictureArchive() override { return pArchive; }
            void MarkSeen(const char*) override {}
            void MakeBackground(const char*) override {}
        } batchHost;
        // Apart from kEarthquake and kBatch, a case moves the clock 50000 ms on after starting the
        // effect. The clock then stands still, so the timed loop works on one moment.
        switch (eKind) {
            case kScroll: {
                auto* p = new CScrollNormal;
                p->Start(100000, 0, 0, 800, 0, &screen, &wide, 0);
                QmAdvanceTime(50000);
                frame = [p] { p->Update(); };
                pEffect.reset(p);
                break;
            }
            case kScroll2: {
                auto* p = new CScrollNormal2;
                p->Start(100000, 800, 0, 0, 0, &screen, &wide, 0, 420, 40, &overlay);
                QmAdvanceTime(50000);
                frame = [p] { p->Update(); };
                pEffect.reset(p);
                break;
            }
            case kZoom: {
                auto* p = new CZoomNormal;
                p->Start(100000, 1024, 1280, &screen, &b, 0);
                QmAdvanceTime(50000);
                frame = [p] { p->Update(); };
                pEffect.reset(p);
                break;
            }
            case kZoomRotation: {
                auto* p = new CZoomRotation;
                p->Start(100000, 512, 1024, &screen, &b, 0);
                QmAdvanceTime(50000);
                frame = [p] { p->Update(); };
                pEffect.reset(p);
                break;
            }
            case kRotate: {
                auto* p = new CRotate;
                p->Start(100000, 1, &screen, &b, 0);
                QmAdvanceTime(50000);
                frame = [p] { p->Update(); };
                pEffect.reset(p);
                break;
            }
            case kEarthquake: {
                auto* p = new CEarthquake;
                p->Start(2, 100000, &screen, &b, 0);
                frame = [p] { p->Update(); };
                pEffect.reset(p);
                break;
            }
            case kFadeWater: {
                auto* p = new CFadeWater;
                p->Start(100000, &screen, &a, &b, 3, 0);
                QmAdvanceTime(50000);
                frame = [p] { p->Update(); };
                pEffect.reset(p);
                break;
            }
            case kRipple: {
                auto* p = new CFadeWater;
                // The same class as in kFadeWater through its other entry point, which takes one
                // picture instead of two.
                p->StartRipple(100000, 48, &screen, &b, 0);
                QmAdvanceTime(50000);
                frame = [p] { p->Update(); };
                pEffect.reset(p);
                break;
            }
            case kWhirl: {
                auto* p = new CFadeWhirl;
                p->Start(100000, &screen, &a, &b, 0);
                QmAdvanceTime(50000);
                frame = [p] { p->Update(); };
                pEffect.reset(p);
                break;
            }
            case kBatch: {
                // Waits of 0: every update shows the next frame.
                exm::Write(strArchive, {{"f0.bmp", bmp::Make24(800, 600, bmp::Solid(0xFF0A141E))}, {"f1.bmp", bmp::Make24(800, 600, bmp::Solid(0xFFC86400))}},
                           false);
                archive.SetKey(kArchiveDirectoryKey);
                archive.Open(strArchive.c_str());
                batchHost.pArchive = &archive;
                auto* p = new CBatchAnim;
                p->SetHost(&batchHost);
                const char kDefs[] = "b_\x96\x87\x90\x94=2\r\nb_0=f0.bmp,-1\r\nb_1=f1.bmp,-1\r\n";
                // The length leaves out the terminating zero. The file names in the text must
                // match the two written to the archive above.
                p->ParseDefinitions(kDefs, sizeof kDefs - 1);
                p->Start(&screen, "b", 0);
                frame = [p] { p->Update(); };
                pEffect.reset(p);
                break;
            }
        }
        for (auto _ : state) {
            frame();
            benchmark::ClobberMemory();
        }
        // The byte count follows the pixel format: 1,920,000 per frame at 4 bytes per pixel,
        // 960,000 at 2.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 800 * 600 * SurfaceBytesPerPixel(dwCode));
        if (tasks.Exists(pEffect.get())) tasks.Unlink(pEffect.get());
        pEffect->SetRemoved(1);
        receivers.Purge();
        // Deleted by hand because batchHost and archive are declared after pEffect: at the end of
        // the block they would be destroyed first, while a CBatchAnim had been given a pointer to
        // the host.
        pEffect.reset();
    }
    // Only kBatch writes this file; for the other kinds the removal just fails, and its result is
    // ignored.
    std::remove(strArchive.c_str());
    g_DirectDrawManager.m_lpDD = pSavedDD;
    g_DirectDrawManager.m_dwFormatCode = dwSavedCode;
    if (pDD) pDD->Release();
    DDTestReset();
    QmSetVirtualTime(false);
}

void KindsAndFormats(benchmark::internal::Benchmark* b) {
    for (int kind = kScroll; kind <= kBatch; ++kind)
        for (int code : {8888, 888, 565, 555, 0}) b->Args({kind, code});
}
BENCHMARK(BM_MotionFrame)->Apply(KindsAndFormats)->ArgNames({"kind", "format"})->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
    const size_t uBytes = 800u * 600u * static_cast<size_t>(state.range(0));
    std::vector<unsigned char> src(uBytes, 7), dst(uBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), uBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * uBytes));
}
BENCHMARK(BM_MemcpyFrame)->Arg(4)->Arg(3)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
