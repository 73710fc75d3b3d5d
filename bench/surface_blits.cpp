// Every surface blitter and fill not timed elsewhere, and one frame of the
// simple fade, at 800x600 in each pixel format a display can have. Each
// reports "x_memcpy": its time per frame over a memcpy of an 800x600x4 frame
// timed in this same program.
// Run: build/bench/bench_surface_blits
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "frame_memcpy.h"
#include "effects/effect_host.h"
#include "effects/fade_simple.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "graphics/blend_rows.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/effect_blit.h"
#include "graphics/effect_table.h"
#include "graphics/mmx.h"
#include "platform/clock.h"
#include "platform/ddraw_test.h"

namespace {

constexpr int W = 800;
constexpr int H = 600;


void SetDesktop(uint32_t code) {
    if (code == 8888) DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
    if (code == 888) DDTestSetDesktopFormat(24, 0xFF0000, 0xFF00, 0xFF);
    if (code == 565) DDTestSetDesktopFormat(16, 0xF800, 0x07E0, 0x1F);
    if (code == 555) DDTestSetDesktopFormat(16, 0x7C00, 0x03E0, 0x1F);
}

// Three random full-screen surfaces in one format (0: the GDI picture), the
// second with a soft-edged alpha plane.
struct Surfaces {
    explicit Surfaces(uint32_t code) {
        BuildBlendTables();
        if (!g_EffectTable.m_pSine) g_EffectTable.Build(W, H);
        g_bMMX = DetectMMX();
        if (code != 0) {
            SetDesktop(code);
            DirectDrawCreate(nullptr, &dd, nullptr);
        }
        std::mt19937 rng(1);
        for (CDirectDrawSurface* s : {&dst, &src, &other}) {
            s->CreateEx(dd, W, H, DDSCAPS_SYSTEMMEMORY, code);
            if (uint8_t* p = s->Lock()) {
                for (int i = 0; i < s->GetPitch() * H; ++i) p[i] = static_cast<uint8_t>(rng());
                s->Unlock();
            }
        }
        if (CAlphaMask* m = src.GetAlphaMask())
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const int d = std::abs(x - W / 2);
                    m->GetLine(y)[x] = d < 150 ? 255 : d < 182 ? static_cast<uint8_t>((182 - d) * 8) : 0;
                }
    }
    ~Surfaces() {
        for (CDirectDrawSurface* s : {&dst, &src, &other}) s->Free();
        if (dd) dd->Release();
        DDTestReset();
    }
    IDirectDraw* dd = nullptr;
    CDirectDrawSurface dst, src, other;
};

void Run(benchmark::State& state, const std::function<void(Surfaces&)>& frame) {
    Surfaces s(static_cast<uint32_t>(state.range(0)));
    const double memcpy = frame_memcpy::Seconds();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame(s);
        benchmark::ClobberMemory();
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                        static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["x_memcpy"] = each / memcpy;
    state.counters["memcpy_us"] = memcpy * 1e6;
}

#define SURFACE_BENCH(name, body)                                        \
    void name(benchmark::State& state) { Run(state, [](Surfaces& s) { body; }); } \
    BENCHMARK(name)->Arg(8888)->Arg(888)->Arg(565)->Arg(555)->Arg(0)->Unit(benchmark::kMicrosecond)

SURFACE_BENCH(FillRect, s.dst.FillRect(0, 0, W, H, 40, 90, 160));
SURFACE_BENCH(FillRectAlpha, s.dst.FillRectAlpha(0, 0, W, H, 128, 40, 90, 160));
SURFACE_BENCH(FillAlpha, s.dst.FillAlpha(128, 40, 90, 160));
SURFACE_BENCH(StretchBltHalf, s.dst.StretchBlt(0, 0, W / 2, H / 2, &s.src, 0, 0, W, H));
SURFACE_BENCH(RotateBltTurned, s.dst.RotateBlt(0, 0, W, H, &s.src, 100, 1024.0f));
SURFACE_BENCH(RotateZoomBlt, s.dst.RotateZoomBlt(W / 2, H / 2, &s.src, 0, 0, W, H, 100, 1228.8f));
SURFACE_BENCH(RotateZoomBltMasked,
              s.dst.RotateZoomBltMasked(W / 2, H / 2, &s.src, 0, 0, W, H, 100, 1228.8f, s.src.GetAlphaMask()));
SURFACE_BENCH(ZoomAlphaBlt150, s.dst.ZoomAlphaBlt(-200, -150, &s.src, 1536));
SURFACE_BENCH(ZoomAlphaBltHalf, s.dst.ZoomAlphaBlt(200, 150, &s.src, 512));
SURFACE_BENCH(StretchAddBlt, s.dst.StretchAddBlt(0, 0, W, H, &s.other));
SURFACE_BENCH(StretchAddBltMasked, s.dst.StretchAddBltMasked(0, 0, W, H, &s.other, s.src.GetAlphaMask()));
SURFACE_BENCH(DrawLines, for (int y = 0; y < H; y += 4) s.dst.DrawLine(0, y, W - 1, H - 1 - y, 128));
SURFACE_BENCH(DrawLinesMasked,
              for (int y = 0; y < H; y += 4) s.dst.DrawLineMasked(0, y, W - 1, H - 1 - y, 128, s.src.GetAlphaMask()));
SURFACE_BENCH(ScreenBlt, s.dst.ScreenBlt(0, 0, W, H, &s.other, 0, 0));
SURFACE_BENCH(Noise, s.dst.Noise(0, 0, 64, 1));
SURFACE_BENCH(Negate, s.dst.Negate());
SURFACE_BENCH(AddBrightness, s.dst.AddBrightness(&s.other, 64));

// The blitters' pixel loops on the locked surfaces, for the paths the
// surface calls do not choose: the per-pixel zoom, the 16-byte rows beside
// the 32-byte ones, and the rotate walking every row.
EffectPixels View(CDirectDrawSurface& s) {
    EffectPixels v;
    v.bits = s.Lock();
    s.Unlock();
    v.width = s.GetWidth();
    v.height = s.GetHeight();
    v.pitch = s.GetPitch();
    v.format = s.GetPixelFormat();
    v.alpha = s.GetAlphaMask()->IsEmpty() ? nullptr : s.GetAlphaMask()->GetData();
    return v;
}

// The 16-byte loops for the body, then the flag as it was.
struct NarrowVectors {
    NarrowVectors() { blend_rows::g_bWideVectors = false; }
    ~NarrowVectors() { blend_rows::g_bWideVectors = saved; }
    bool saved = blend_rows::g_bWideVectors;
};

#define PIXELS_BENCH(name, body)                                                                      \
    void name(benchmark::State& state) {                                                              \
        Run(state, [](Surfaces& s) {                                                                  \
            EffectPixels d = View(s.dst), src = View(s.src);                                          \
            body;                                                                                     \
        });                                                                                           \
    }                                                                                                 \
    BENCHMARK(name)->Arg(8888)->Arg(888)->Unit(benchmark::kMicrosecond)
// The same in every destination format (0: the GDI picture).
#define ZOOM_PIXELS_BENCH(name, body) PIXELS_BENCH(name, body)->Arg(565)->Arg(555)->Arg(0)

ZOOM_PIXELS_BENCH(ZoomAlphaBlt150PerPixel, ZoomAlphaBltPixelsPlain(d, -200, -150, src, 1536));
ZOOM_PIXELS_BENCH(ZoomAlphaBlt150Rows16, NarrowVectors n; ZoomAlphaBltPixels(d, -200, -150, src, 1536));
ZOOM_PIXELS_BENCH(ZoomAlphaBltHalfPerPixel, ZoomAlphaBltPixelsPlain(d, 200, 150, src, 512));
ZOOM_PIXELS_BENCH(ZoomAlphaBltHalfRows16, NarrowVectors n; ZoomAlphaBltPixels(d, 200, 150, src, 512));
// A scale whose columns and rows all fall between source pixels.
ZOOM_PIXELS_BENCH(ZoomAlphaBltOddScale, ZoomAlphaBltPixels(d, 0, 0, src, 700));
ZOOM_PIXELS_BENCH(ZoomAlphaBltOddScalePerPixel, ZoomAlphaBltPixelsPlain(d, 0, 0, src, 700));
// Three 300 x 560 characters at half size, as a scene composes them.
PIXELS_BENCH(ZoomAlphaBltThreeHalfCharacters, src.width = 300; src.height = 560;
             for (int c = 0; c < 3; ++c) ZoomAlphaBltPixels(d, c * 250, 40, src, 512));
// A 100 x 100 sprite at half size on the whole screen.
PIXELS_BENCH(RotateBltSmallSpriteHalf, src.width = src.height = 100;
             RotateBltPixels(d, 300, 200, 100, 100, src, 0, 1024, 512.0f));
PIXELS_BENCH(RotateBltSmallSpriteHalfEveryRow, src.width = src.height = 100;
             RotateBltPixelsEveryRow(d, 300, 200, 100, 100, src, 0, 1024, 512.0f));

// The rotate-zoom testing every pixel of its box, as before the spans.
PIXELS_BENCH(RotateZoomBltEveryPixel,
             RotateZoomBltPixelsEveryPixel(d, W / 2, H / 2, src, 0, 0, W, H, EffectSine(100), EffectCosine(100),
                                           1228.8f, nullptr, 0));

// One frame of the fade to white, half way.
void FadeSimpleFrame(benchmark::State& state) {
    QmSetVirtualTime(true);
    {
        CTaskManager tasks;
        CMsgReceiverList receivers;
        CLocalEffectHost host(&tasks, &receivers);
        CFadeSimple fade;
        Surfaces* held = nullptr;
        Run(state, [&](Surfaces& s) {
            if (held != &s) {
                held = &s;
                fade.Start(1000, &s.dst, &s.other, 0);
                QmAdvanceTime(500);
            }
            fade.Update();
        });
        tasks.Unlink(&fade);
    }
    QmSetVirtualTime(false);
}
BENCHMARK(FadeSimpleFrame)->Arg(8888)->Arg(888)->Arg(565)->Arg(555)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
