// A full message page (192 glyphs: 8 lines of 24) drawn with the installed
// Japanese font in each look, into an 800x600 surface of the desktop's
// format and into a software picture, one character at a time as the
// message windows do.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/direct_draw_surface.h"
#include "graphics/font_draw.h"
#include "platform/ddraw_test.h"

namespace {

// 38 double-byte characters of running text.
const char kText[] =
    "\x96\xB6\x90\x5B\x82\xA2\x8D\x60\x92\xAC\x82\xCC\x92\xA9\x81\x41\x8F\xE0\x82\xCC\x89\xB9\x82\xAA"
    "\x90\xC3\x82\xA9\x82\xC9\x8B\xBF\x82\xA2\x82\xC4\x82\xA2\x82\xBD\x81\x42\x8F\xAD\x8F\x97\x82\xCD"
    "\x91\x8B\x82\xF0\x8A\x4A\x82\xAF\x82\xC4\x89\x93\x82\xA2\x8A\x43\x82\xF0\x8C\xA9\x82\xC2\x82\xDF"
    "\x82\xE9\x81\x42";
// Must match kText, which holds two bytes per character, 76 in all. A larger count would index
// past the text.
constexpr int kTextChars = 38;
constexpr int kLines = 8;
constexpr int kPerLine = 24;
// Serves as both the glyph size and the step between characters, so a line spans 24 * 24 = 576
// pixels, from x = 100 to 676.
constexpr int kCell = 24;

// Shared body of the eight benchmarks. Code 8888 draws into a surface made with a DirectDraw
// object; code 0 leaves dd null for the software picture. look goes to SetLook unchanged.
void DrawPage(benchmark::State& state, uint32_t code, int look) {
    IDirectDraw* dd = nullptr;
    if (code == 8888) {
        DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
        DirectDrawCreate(nullptr, &dd, nullptr);
    }
    CDirectDrawSurface surface;
    // Zero counts as success here; any other result marks the benchmark as skipped.
    if (surface.CreateEx(dd, 800, 600, DDSCAPS_SYSTEMMEMORY, code) != 0) {
        state.SkipWithError("no surface");
        return;
    }
    CFontDraw fd;
    // Size, look and colour are set once outside the loop, so only positioning and drawing are
    // timed.
    fd.Init();
    fd.SetSize(kCell, kCell);
    fd.SetLook(look);
    fd.SetColor(255, 255, 255);
    for (auto _ : state) {
        // n runs on across the lines and restarts with each page, so every iteration draws the
        // same 192 characters: five passes through the text and its first two characters again.
        int n = 0;
        for (int line = 0; line < kLines; ++line) {
            for (int i = 0; i < kPerLine; ++i, ++n) {
                const int c = n % kTextChars;
                // A character is two bytes plus the terminator. For n = 40, c is 2 and bytes 4 and
                // 5 are taken.
                const char ch[3] = {kText[2 * c], kText[2 * c + 1], '\0'};
                // Lines are 28 pixels apart, so the last cell starts at (652, 396) and the page
                // stays inside 800x600.
                fd.SetPos(100 + i * kCell, 200 + line * 28);
                fd.DrawText(&surface, ch);
            }
        }
        benchmark::ClobberMemory();
    }
    // Counts glyphs, 192 per iteration, so the item rate reads as glyphs per second.
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
    // The surface goes before the DirectDraw object it was created from.
    surface.Free();
    if (dd) dd->Release();
    DDTestReset();
}

void BM_Page8888Plain(benchmark::State& s) { DrawPage(s, 8888, 0); }
void BM_Page8888AntiAliased(benchmark::State& s) { DrawPage(s, 8888, 2); }
void BM_Page8888Bordered(benchmark::State& s) { DrawPage(s, 8888, 3); }
void BM_Page8888BorderedAntiAliased(benchmark::State& s) { DrawPage(s, 8888, 4); }
void BM_PageSoftwarePlain(benchmark::State& s) { DrawPage(s, 0, 0); }
void BM_PageSoftwareAntiAliased(benchmark::State& s) { DrawPage(s, 0, 2); }
void BM_PageSoftwareBordered(benchmark::State& s) { DrawPage(s, 0, 3); }
void BM_PageSoftwareBorderedAntiAliased(benchmark::State& s) { DrawPage(s, 0, 4); }

BENCHMARK(BM_Page8888Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page8888AntiAliased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page8888Bordered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page8888BorderedAntiAliased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSoftwarePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSoftwareAntiAliased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSoftwareBordered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSoftwareBorderedAntiAliased)->Unit(benchmark::kMillisecond);

}  // namespace
