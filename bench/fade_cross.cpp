// One frame of the cross-fade over the whole 800x600 screen, per pixel
// format, beside a plain copy of the same frame's bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "effects/effect_host.h"
#include "effects/fade_cross.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_surface.h"
#include "platform/clock.h"
#include "platform/ddraw_test.h"

namespace {

// A code that matches no line, such as 0, leaves the desktop format as it was. 565 and 555 are
// both 16 bits deep and differ only in the masks.
void SetDesktop(DWORD dwCode) {
    if (dwCode == 8888) DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
    if (dwCode == 888) DDTestSetDesktopFormat(24, 0xFF0000, 0xFF00, 0xFF);
    if (dwCode == 565) DDTestSetDesktopFormat(16, 0xF800, 0x07E0, 0x1F);
    if (dwCode == 555) DDTestSetDesktopFormat(16, 0x7C00, 0x03E0, 0x1F);
}

void BM_FadeCrossFrame(benchmark::State& state) {
    const DWORD dwCode = static_cast<DWORD>(state.range(0));
    BuildBlendTables();
    QmSetVirtualTime(true);
    IDirectDraw* pDD = nullptr;
    // Code 0 stands for surfaces without a DirectDraw object: pDD stays null and is passed on as
    // such.
    if (dwCode != 0) {
        SetDesktop(dwCode);
        DirectDrawCreate(nullptr, &pDD, nullptr);
    }
    {
        // The inner block ends the life of the surfaces before pDD is released below.
        CDirectDrawSurface screen, a, b;
        screen.CreateEx(pDD, 800, 600, 2048, dwCode);
        a.CreateEx(pDD, 800, 600, 2048, dwCode);
        b.CreateEx(pDD, 800, 600, 2048, dwCode);
        a.FillRect(0, 0, 800, 600, 20, 90, 160);
        b.FillRect(0, 0, 800, 600, 230, 180, 40);
        CTaskManager tasks;
        CMsgReceiverList receivers;
        CLocalEffectHost host(&tasks, &receivers);
        CFadeCross fade;
        fade.Start(1000, &screen, &a, &b, 0, nullptr);
        // Virtual time moves only by this call, so every Update in the loop sees the same moment
        // and does the same work. It must follow Start, or the fade would begin at the later time.
        QmAdvanceTime(384);  // level 128: every frame blends, none ends the fade
        for (auto _ : state) {
            fade.Update();
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 800 * 600 *
                                SurfaceBytesPerPixel(dwCode));
        // fade is destroyed before tasks, being declared later, so it's taken off the list while
        // both still exist.
        tasks.Unlink(&fade);
    }
    if (pDD) pDD->Release();
    DDTestReset();
    // The clock mode is shared by the process, so it's switched back for whatever runs next.
    QmSetVirtualTime(false);
}
BENCHMARK(BM_FadeCrossFrame)->Arg(8888)->Arg(888)->Arg(565)->Arg(555)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
    // The argument is bytes per pixel: 4 gives 1,920,000 bytes, 3 gives 1,440,000 and 2 gives
    // 960,000, to set beside the 8888, 888 and 16-bit fades.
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
