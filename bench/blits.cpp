// Full-screen blits and blends at 800x600 in 8888 and 565, each beside a
// plain memcpy of the same frame so the ratio to memory speed shows.
// Run: build/bench/bench_blits
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/blend_rows.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/mmx.h"
#include "platform/ddraw_test.h"

namespace {

constexpr int W = 800;
constexpr int H = 600;

// The fixture each benchmark in here builds before its timed loop, so set-up cost stays out of the
// figures. It changes state shared by the whole process: the test desktop format, which the
// destructor resets, and g_bMMX, which every new Frame sets again.
struct Frame {
    explicit Frame(uint32_t code) {
        BuildBlendTables();
        // The desktop format is set before DirectDrawCreate and before the surfaces are made. Any
        // code other than 8888 gets the 16-bit masks with 5, 6 and 5 bits.
        if (code == 8888)
            DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
        else
            DDTestSetDesktopFormat(16, 0xF800, 0x07E0, 0x1F);
        DirectDrawCreate(nullptr, &dd, nullptr);
        for (CDirectDrawSurface* s : {&dst, &a, &b}) s->CreateEx(dd, W, H, DDSCAPS_SYSTEMMEMORY, code);
        std::mt19937 rng(1);
        for (CDirectDrawSurface* s : {&dst, &a, &b}) {
            uint8_t* p = s->Lock();
            // The fill covers pitch times height, so it includes any padding at the row ends. The
            // generator starts from a constant, so each run blends the same bytes.
            for (int i = 0; i < s->GetPitch() * H; ++i) p[i] = static_cast<uint8_t>(rng());
        }
        // A character picture: transparent around, opaque inside, a soft edge.
        CAlphaMask* m = a.GetAlphaMask();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // d is the distance in columns from the middle: x = 400 gives 0 and level 255, x =
                // 566 gives 166 and (182 - 166) * 8 = 128, x = 600 gives 200 and level 0.
                int d = std::abs(x - W / 2);
                m->GetLine(y)[x] = d < 150 ? 255 : d < 182 ? static_cast<uint8_t>((182 - d) * 8) : 0;
            }
        mask.resize(static_cast<size_t>(W) * H);
        // 7 is odd, so any 256 neighbours in a row pass through all levels from 0 to 255. The i /
        // W term adds one more step per row.
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(i * 7 + i / W);
        // Taken from the real pitch, so Memcpy moves as many bytes as a surface of this format
        // holds.
        frameBytes = static_cast<size_t>(dst.GetPitch()) * H;
        src.resize(frameBytes);
        out.resize(frameBytes);
        g_bMMX = DetectMMX();
    }
    // The surfaces are freed by hand because member destructors run only after this body, when dd
    // has already been released.
    ~Frame() {
        for (CDirectDrawSurface* s : {&dst, &a, &b}) s->Free();
        dd->Release();
        DDTestReset();
    }
    IDirectDraw* dd = nullptr;
    CDirectDrawSurface dst, a, b;
    // mask has one level per pixel for MaskBlend. src and out are the plain memory that Memcpy
    // copies between.
    std::vector<uint8_t> mask, src, out;
    size_t frameBytes = 0;
};

// Must be called after the timed loop, when iterations() is final. All benchmarks count the same
// frameBytes per iteration, so their byte rates can be divided by Memcpy's directly.
void Report(benchmark::State& state, const Frame& f) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.frameBytes));
    state.counters["px/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * W * H,
                                                benchmark::Counter::kIsRate);
}

void Memcpy(benchmark::State& state) {
    Frame f(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        std::memcpy(f.out.data(), f.src.data(), f.frameBytes);
        // Makes the compiler treat the written memory as observed, so it can't drop the copy.
        benchmark::ClobberMemory();
    }
    Report(state, f);
}

void Copy(benchmark::State& state) {
    Frame f(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        f.dst.Blt(0, 0, W, H, &f.b, 0, 0, BLT_COPY);
        benchmark::ClobberMemory();
    }
    Report(state, f);
}

void ColourKey(benchmark::State& state) {
    Frame f(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        f.dst.Blt(0, 0, W, H, &f.b, 0, 0, BLT_COLORKEY);
        benchmark::ClobberMemory();
    }
    Report(state, f);
}

void AlphaBlend(benchmark::State& state) {
    Frame f(static_cast<uint32_t>(state.range(0)));
    // Has to come after the Frame is built, because its constructor overwrites g_bMMX with the
    // detected value.
    g_bMMX = static_cast<uint32_t>(state.range(1));
    for (auto _ : state) {
        // Of the 800 columns, 299 are opaque, 437 transparent and 64 lie in the edges, so few
        // pixels need a real mix.
        f.dst.Blt(0, 0, W, H, &f.a, 0, 0, BLT_ALPHA);
        benchmark::ClobberMemory();
    }
    Report(state, f);
}

void AlphaBlendAllMixed(benchmark::State& state) {
    Frame f(static_cast<uint32_t>(state.range(0)));
    g_bMMX = static_cast<uint32_t>(state.range(1));
    // Replaces the character-shaped mask, so no pixel is fully opaque or fully transparent and
    // each one must be mixed.
    f.a.GetAlphaMask()->Fill(128);
    for (auto _ : state) {
        f.dst.Blt(0, 0, W, H, &f.a, 0, 0, BLT_ALPHA);
        benchmark::ClobberMemory();
    }
    Report(state, f);
}

// The same with the 16-byte loops, as on processors without AVX2.
void AlphaBlendAllMixed16ByteLoops(benchmark::State& state) {
    // The flag is global and later benchmarks run in the same process, so its old value is put
    // back afterwards.
    bool saved = blend_rows::g_bWideVectors;
    blend_rows::g_bWideVectors = false;
    AlphaBlendAllMixed(state);
    blend_rows::g_bWideVectors = saved;
}

void CrossFade(benchmark::State& state) {
    Frame f(static_cast<uint32_t>(state.range(0)));
    g_bMMX = static_cast<uint32_t>(state.range(1));
    RECT out;
    for (auto _ : state) {
        f.dst.BlendBlt(&out, &f.a, 0, 0, W, H, &f.b, 0, 0, 100);
        benchmark::ClobberMemory();
    }
    Report(state, f);
}

void MaskBlend(benchmark::State& state) {
    Frame f(static_cast<uint32_t>(state.range(0)));
    g_bMMX = static_cast<uint32_t>(state.range(1));
    for (auto _ : state) {
        // The mask is passed without a pitch: its rows lie W bytes apart with no padding.
        f.dst.MaskBlend(&f.a, &f.b, f.mask.data());
        benchmark::ClobberMemory();
    }
    Report(state, f);
}

}  // namespace

BENCHMARK(Memcpy)->Arg(8888)->Arg(565)->Unit(benchmark::kMicrosecond);
BENCHMARK(Copy)->Arg(8888)->Arg(565)->Unit(benchmark::kMicrosecond);
BENCHMARK(ColourKey)->Arg(8888)->Arg(565)->Unit(benchmark::kMicrosecond);
// The first argument is the pixel format code, the second the value written to g_bMMX.
BENCHMARK(AlphaBlend)->Args({8888, 1})->Args({8888, 0})->Args({565, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(AlphaBlendAllMixed)->Args({8888, 1})->Args({565, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(AlphaBlendAllMixed16ByteLoops)->Args({8888, 1})->Args({565, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(CrossFade)->Args({8888, 1})->Args({8888, 0})->Args({565, 1})->Args({565, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(MaskBlend)->Args({8888, 1})->Args({8888, 0})->Args({565, 1})->Unit(benchmark::kMicrosecond);
