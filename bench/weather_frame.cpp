// One frame of each weather effect with 120 particles (the count every start
// asks for) on an 800x600 8888 screen: the repaint of the scene's picture,
// a move of every particle and its drawing, far particles through a mask.
// Beside it a plain memcpy of the same frame's bytes, timed in the same run;
// each weather benchmark reports its time as a ratio to that memcpy.
// Run: build/bench/bench_weather_frame
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effects/effect_host.h"
#include "effects/leaf_effect.h"
#include "effects/rain_effect.h"
#include "effects/snow_effect.h"
#include "engine/archive.h"
#include "engine/format_keys.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "exm_writer.h"
#include "graphics/alpha_mask.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_surface.h"
#include "platform/clock.h"
#include "platform/ddraw_test.h"
#include "support/bmp_writer.h"

namespace {

constexpr size_t kFrameBytes = 800 * 600 * 4;


double MemcpyMs() {
    std::vector<uint8_t> a(kFrameBytes, 7), b(kFrameBytes);
    const int n = 200;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        a[i] = static_cast<uint8_t>(i);
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / n;
}

struct World {
    World() {
        BuildBlendTables();
        QmSetVirtualTime(true);
        DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
        DirectDrawCreate(nullptr, &dd, nullptr);
        screen.CreateEx(dd, 800, 600, DDSCAPS_SYSTEMMEMORY, 8888);
        background.CreateEx(dd, 800, 600, DDSCAPS_SYSTEMMEMORY, 8888);
        background.FillRect(0, 0, 800, 600, 20, 30, 60);
        mask.Create(800, 600);
        for (int y = 0; y < 600; ++y) std::memset(mask.GetLine(y), y < 330 ? 0 : (y - 330) * 255 / 270, 800);
        char tmpl[] = "/tmp/qm_bench_weather_XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        std::vector<exm::File> files = {{"yuki.bmp", bmp::Make24(32, 32, bmp::Solid(0xFFC8C8DC))}};
        const int sizes[9][2] = {{288, 48}, {384, 48}, {384, 48}, {480, 64}, {640, 80},
                                 {896, 48}, {480, 64}, {640, 80}, {896, 48}};
        for (int i = 0; i < 9; ++i) files.push_back({CLeafEffect::SheetName(i), bmp::Make24(sizes[i][0], sizes[i][1], bmp::Solid(0xFFF0A0B4))});
        exm::Write(dir + "/data01.exm", files, true);
        archive.SetKey(kArchiveDirectoryKey);
        archive.Open((dir + "/data01.exm").c_str());
    }
    ~World() {
        screen.Free();
        background.Free();
        std::system(("rm -rf '" + dir + "'").c_str());
        if (dd) dd->Release();
        DDTestReset();
        QmSetVirtualTime(false);
    }
    IDirectDraw* dd = nullptr;
    CDirectDrawSurface screen, background;
    CAlphaMask mask;
    std::string dir;
    CArchive archive;
};

// Runs frames of an effect whose every frame moves: the clock goes on by the interval each time.
template <class TEffect, class TStart>
void RunFrames(benchmark::State& state, TEffect& effect, DWORD dwInterval, TStart start) {
    World w;
    CTaskManager tasks;
    CMsgReceiverList receivers;
    CLocalEffectHost host(&tasks, &receivers);
    host.SetScreen(&w.screen);
    effect.SetArchive(&w.archive);
    start(effect, w);
    for (int i = 0; i < 60; ++i) {  // let the particles fall into view
        QmAdvanceTime(dwInterval);
        effect.Update();
    }
    const double memcpyMs = MemcpyMs();
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QmAdvanceTime(dwInterval);
        effect.Update();
        benchmark::ClobberMemory();
        ++n;
    }
    const double frameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / double(n ? n : 1);
    state.counters["x_memcpy"] = frameMs / memcpyMs;
    effect.Stop();
    tasks.RemoveAll();
}

// The rain has no archive; a wrapper gives it the same shape as the others.
struct Rain : CRainEffect {
    void SetArchive(CArchive*) {}
};

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<uint8_t> a(kFrameBytes, 7), b(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFrameBytes));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

void BM_RainFrame(benchmark::State& state) {
    Rain rain;
    RunFrames(state, rain, 64, [](Rain& e, World& w) { e.Start(120, &w.background, &w.mask, 0.0f); });
}
BENCHMARK(BM_RainFrame)->Unit(benchmark::kMicrosecond);

void BM_SnowFrame(benchmark::State& state) {
    CSnowEffect snow;
    RunFrames(state, snow, 32, [](CSnowEffect& e, World& w) {
        e.Start(120, &w.background, "yuki.bmp", &w.mask, 0.0f);
        e.SetWind(0, 1, 0);
    });
}
BENCHMARK(BM_SnowFrame)->Unit(benchmark::kMicrosecond);

void BM_LeafFrame(benchmark::State& state) {
    CLeafEffect leaves;
    RunFrames(state, leaves, 33, [](CLeafEffect& e, World& w) { e.Start(120, &w.background, 1, &w.mask, 0.0f); });
}
BENCHMARK(BM_LeafFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
