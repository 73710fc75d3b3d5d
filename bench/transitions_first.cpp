// One mid-transition frame of each mask, wipe, blur, noise and raster kind
// over the whole 800x600 screen in the 32-bit format most desktops have,
// beside a plain copy of a frame's bytes in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/blur_normal.h"
#include "effects/blur_rotation.h"
#include "effects/effect_host.h"
#include "effects/fade_alpha.h"
#include "effects/fade_noise.h"
#include "effects/fade_raster.h"
#include "effects/mask_cross.h"
#include "effects/mask_move.h"
#include "effects/wipe_circle.h"
#include "effects/wipe_line.h"
#include "engine/archive.h"
#include "engine/format_keys.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "exm_writer.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_manager.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/effect_table.h"
#include "platform/clock.h"
#include "platform/ddraw_test.h"
#include "support/bmp_writer.h"

namespace {

// A grey 24-bit bitmap file whose blue channel is the mask.
std::vector<uint8_t> GreyBmp(int w, int h) {
    return bmp::Make24(w, h, [](int x, int y) {
        // The grey climbs in both directions and wraps at 256, which gives slanted ramps: x=40,
        // y=10 makes 310, and 310 & 255 is 54, so the pixel is 0xFF363636.
        const uint32_t v = static_cast<uint32_t>(x * 7 + y * 3) & 255;
        return 0xFF000000u | v << 16 | v << 8 | v;
    });
}

// The pictures, the work-surface format, the maps and a mask archive, for the whole run.
struct World {
    // The benchmarks built on this world share one setup, so the desktop format, the global
    // manager and the surfaces must agree on 8888. The desktop format is set before
    // DirectDrawCreate, and the manager gets the device before the surfaces are created on it.
    World() {
        BuildBlendTables();
        g_EffectTable.Build(800, 600);
        QmSetVirtualTime(true);
        DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
        DirectDrawCreate(nullptr, &pDD, nullptr);
        g_DirectDrawManager.m_lpDD = pDD;
        g_DirectDrawManager.SetFormatCode(8888);
        for (CDirectDrawSurface* p : {&screen, &a, &b}) p->CreateEx(pDD, 800, 600, 2048, 8888);
        a.FillRect(0, 0, 800, 600, 20, 90, 160);
        b.FillRect(0, 0, 800, 600, 230, 180, 40);
        b.FillRect(200, 100, 300, 200, 10, 200, 90);
        // mkdtemp writes the generated name over the X's, so the template has to be a writable
        // array; dir keeps its own copy.
        char tmpl[] = "/tmp/qm_bench_masks_XXXXXX";
        dir = mkdtemp(tmpl);
        exm::Write(dir + "/data01.exm", {{"screen.bmp", GreyBmp(800, 600)}, {"round.bmp", GreyBmp(400, 400)}}, true);
        archive.SetKey(kArchiveDirectoryKey);
        archive.Open((dir + "/data01.exm").c_str());
    }
    // rmdir removes only an empty directory, so the archive file has to go first.
    ~World() {
        std::remove((dir + "/data01.exm").c_str());
        rmdir(dir.c_str());
    }
    IDirectDraw* pDD = nullptr;
    CDirectDrawSurface screen, a, b;
    CArchive archive;
    std::string dir;
    CTaskManager tasks;
    CMsgReceiverList receivers;
    // Declared after tasks and receivers because it takes their addresses: members are built in
    // this order and destroyed in reverse, so the host goes before the lists it was given.
    CLocalEffectHost host{&tasks, &receivers};
};

// Built on the first call and kept until the process exits, so the setup is paid once and virtual
// time carries on from one benchmark to the next.
World& TheWorld() {
    static World w;
    return w;
}

// Starts the effect, moves the clock to a frame in its middle (running the
// updates a display would run on the way), then times that frame redrawn.
void RunFrame(benchmark::State& state, CEffect* pEffect, const std::function<int()>& start, DWORD dwMidMs,
              const std::function<void()>& update) {
    World& w = TheWorld();
    if (start() != 1) {
        state.SkipWithError("did not start");
        return;
    }
    // The clock moves in steps of 15 ms until dwMidMs is reached: 300 takes 20 steps. A value that
    // is not a multiple of 15 overshoots, so 100 would take 7 steps and end at 105 ms.
    for (DWORD t = 0; t < dwMidMs; t += 15) {
        QmAdvanceTime(15);
        update();
    }
    // Virtual time is left alone here, so an iteration repeats the drawing for the same moment;
    // advancing it would time a moving transition that could finish inside the loop.
    for (auto _ : state) {
        update();
        benchmark::ClobberMemory();
    }
    // A frame counts as 1,920,000 bytes, the amount BM_MemcpyFrame copies, so the two throughputs
    // compare directly. The product needs 64 bits because 1,119 frames already pass the signed
    // 32-bit limit.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 800 * 600 * 4);
    pEffect->SetSkippable(1);
    pEffect->m_nSkipRequest = 1;  // the next update ends it
    update();
    // The effect is a local of the calling benchmark while the world lives on, so it must leave
    // the shared task list before it is destroyed.
    w.tasks.Unlink(pEffect);
    w.receivers.Purge();
}

void BM_WipeLine(benchmark::State& state) {
    World& w = TheWorld();
    CWipeLine e;
    // The lambdas capture e and w by reference, which holds because RunFrame calls them only
    // before it returns.
    RunFrame(state, &e, [&] { return e.Start(660, 0, static_cast<DWORD>(state.range(0)), &w.screen, &w.a, &w.b, 0); },
             300, [&] { e.Update(); });
}
BENCHMARK(BM_WipeLine)->Arg(1)->Arg(0)->ArgName("line")->Unit(benchmark::kMicrosecond);

void BM_WipeCircle(benchmark::State& state) {
    World& w = TheWorld();
    CWipeCircle e;
    RunFrame(state, &e, [&] { return e.Start(1000, static_cast<DWORD>(state.range(0)), &w.screen, &w.a, &w.b, 0); },
             600, [&] { e.Update(); });
}
BENCHMARK(BM_WipeCircle)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMicrosecond);

void BM_FadeAlpha(benchmark::State& state) {
    World& w = TheWorld();
    CFadeAlpha e;
    RunFrame(state, &e,
             [&] { return e.Start(1200, "round.bmp", 1024.0f, 4096.0f, &w.screen, &w.a, &w.b, 1, 0, &w.archive); }, 600,
             [&] { e.Update(); });
}
BENCHMARK(BM_FadeAlpha)->Unit(benchmark::kMicrosecond);

void BM_MaskCross(benchmark::State& state) {
    World& w = TheWorld();
    CMaskCross e;
    // The argument picks the moment: 300 runs 20 updates before the timing and 900 runs 60.
    RunFrame(state, &e, [&] { return e.Start(1200, "screen.bmp", &w.screen, &w.a, &w.b, 0, &w.archive); },
             static_cast<DWORD>(state.range(0)), [&] { e.Update(); });
}
BENCHMARK(BM_MaskCross)->Arg(300)->Arg(900)->ArgName("ms")->Unit(benchmark::kMicrosecond);

void BM_MaskMove(benchmark::State& state) {
    World& w = TheWorld();
    CMaskMove e;
    RunFrame(state, &e, [&] { return e.Start(1000, "screen.bmp", &w.screen, &w.a, &w.b, 2, 0, &w.archive); }, 450,
             [&] { e.Update(); });
}
BENCHMARK(BM_MaskMove)->Unit(benchmark::kMicrosecond);

void BM_FadeNoise(benchmark::State& state) {
    World& w = TheWorld();
    CFadeNoise e;
    RunFrame(state, &e, [&] { return e.Start(900, &w.screen, &w.a, &w.b, 0, nullptr); }, 150, [&] { e.Update(); });
}
BENCHMARK(BM_FadeNoise)->Unit(benchmark::kMicrosecond);

void BM_FadeRaster(benchmark::State& state) {
    World& w = TheWorld();
    CFadeRaster e;
    // 150 ms: the rising wave; 450 ms: the cross-fade under the wave.
    RunFrame(state, &e, [&] { return e.Start(1000, &w.screen, &w.a, &w.b, 2, 0); },
             static_cast<DWORD>(state.range(0)), [&] { e.Update(); });
}
BENCHMARK(BM_FadeRaster)->Arg(150)->Arg(450)->ArgName("ms")->Unit(benchmark::kMicrosecond);

void BM_BlurRotation(benchmark::State& state) {
    World& w = TheWorld();
    CBlurRotation e;
    RunFrame(state, &e, [&] { return e.Start(900, 1024.0f, 1536.0f, &w.screen, &w.b, 4, 1, 0); }, 300,
             [&] { e.Update(); });
}
BENCHMARK(BM_BlurRotation)->Unit(benchmark::kMicrosecond);

void BM_BlurNormal(benchmark::State& state) {
    World& w = TheWorld();
    CBlurNormal e;
    RunFrame(state, &e, [&] { return e.Start(100, &w.screen, &w.b, 0, 128, 0); }, 45, [&] { e.Update(); });
}
BENCHMARK(BM_BlurNormal)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
    const size_t uBytes = 800u * 600u * 4u;
    // Filling both vectors here touches their pages before the loop, which keeps first-use page
    // faults out of the timing.
    std::vector<unsigned char> src(uBytes, 7), dst(uBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), uBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * uBytes));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
