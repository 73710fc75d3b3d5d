// Composing a scene (an opaque background and three characters with soft
// alpha edges) into the game screen at 800x600 in 8888, beside a plain
// memcpy of the same frame so the cost per frame shows against memory speed.
// Run: build/bench/bench_scene_compose
#include <benchmark/benchmark.h>


#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/blend_rows.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_manager.h"
#include "graphics/mmx.h"
#include "platform/ddraw_test.h"
#include "scene/game_main.h"
#include "scene/layer_order.h"

namespace {

constexpr int W = 800;
constexpr int H = 600;

struct Scene {
    Scene() {
        BuildBlendTables();
        g_bMMX = DetectMMX();
        DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
        // Surfaces in the desktop format a window would give: 8888.
        g_DirectDrawManager.Init(nullptr, 0, 0);
        if (g_DirectDrawManager.GetDirectDraw()) g_DirectDrawManager.SetFormatCode(8888);
        std::memset(&table, 0, sizeof table);
        for (LayerInfo& l : table.layers) {
            l.slot = -1;
            l.priority = -1;
        }
        LayerInfo& bg = table.layers[0];
        scene.SetColorLayer(&bg, W, H, 40, 90, 160, 255);
        bg.blitMode = 0;
        bg.priority = 100;
        // Three characters 300 × 560: opaque bodies, 32-pixel soft edges,
        // transparent around them.
        for (int c = 1; c <= 3; ++c) {
            LayerInfo& l = table.layers[c];
            scene.SetColorLayer(&l, 300, 560, static_cast<BYTE>(60 * c), 200, 120, 0);
            l.x = (c - 1) * 250;
            l.y = 40;
            l.priority = c;
            CAlphaMask* a = scene.Images().GetSurface(l.slot)->GetAlphaMask();
            for (int y = 0; y < 560; ++y)
                for (int x = 0; x < 300; ++x) {
                    const int d = std::abs(x - 150);
                    a->GetLine(y)[x] = d < 100 ? 255 : d < 132 ? static_cast<BYTE>((132 - d) * 8) : 0;
                }
        }
        SortLayerOrder(&table);
        screen.Create(W, H, 2048);
        frameBytes = static_cast<size_t>(screen.GetPitch()) * H;
        src.assign(frameBytes, 7);
        out.assign(frameBytes, 0);
    }
    ~Scene() {
        scene.Images().Clear();
        screen.Free();
        DDTestReset();
    }
    CGameMain scene;
    SceneLayerTable table;
    CDirectDrawSurface screen;
    std::vector<uint8_t> src, out;
    size_t frameBytes = 0;
};

void Report(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void MemcpyFrame(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        std::memcpy(s.out.data(), s.src.data(), s.frameBytes);
        benchmark::ClobberMemory();
    }
    Report(state, s.frameBytes);
}
BENCHMARK(MemcpyFrame)->Unit(benchmark::kMicrosecond);

// Composes the scene, with its characters at the rate (100: full size) or
// left out (0), on the vector loops of the width given.
void Compose(benchmark::State& state, int characterRate, bool wideVectors) {
    Scene s;
    state.counters["format"] = static_cast<double>(s.screen.GetPixelFormat());
    for (int c = 1; c <= 3; ++c) {
        if (characterRate == 0) s.table.layers[c].visible = 0;
        else s.table.layers[c].rate = characterRate;
    }
    const bool saved = blend_rows::g_bWideVectors;
    blend_rows::g_bWideVectors = saved && wideVectors;
    for (auto _ : state) {
        s.scene.ComposeLayers(&s.screen, &s.table);
        benchmark::ClobberMemory();
    }
    blend_rows::g_bWideVectors = saved;
    Report(state, s.frameBytes);
}

void ComposeBackgroundAndThreeCharacters(benchmark::State& state) { Compose(state, 100, true); }
BENCHMARK(ComposeBackgroundAndThreeCharacters)->Unit(benchmark::kMicrosecond);

void ComposeWithHalfSizeCharacters(benchmark::State& state) { Compose(state, 50, true); }
BENCHMARK(ComposeWithHalfSizeCharacters)->Unit(benchmark::kMicrosecond);

// The fill and the background alone: what the characters add to.
void ComposeBackgroundOnly(benchmark::State& state) { Compose(state, 0, true); }
BENCHMARK(ComposeBackgroundOnly)->Unit(benchmark::kMicrosecond);

// The same on the 16-byte vector loops, as on a processor without AVX2.
void ComposeWithHalfSizeCharacters16ByteVectors(benchmark::State& state) { Compose(state, 50, false); }
BENCHMARK(ComposeWithHalfSizeCharacters16ByteVectors)->Unit(benchmark::kMicrosecond);

}  // namespace
