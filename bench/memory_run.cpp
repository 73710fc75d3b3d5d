// The game's resident size through the demo, headless (dummy video and sound
// drivers), in virtual time: the whole story read three times in one process
// (the detour with its movie and the night's snow and rain, the forest, back
// to the title each time), the resident size read at the title after each
// reading, and the peak over all three. Beside them, a bare 800x600 window's
// resident size under the same drivers (this program run again as a child
// that only opens the window), and a frame memcpy timed here.
// Run: build/bench/bench_memory_run
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "frame_memcpy.h"
#include "game_run.h"
#include "platform/bare_window.h"
#include "platform/scenario.h"
#include "scenarios/scenario_harness.h"

namespace {

using namespace game_run;

constexpr const char* kBareWindowArg = "--bare-window";

// The child: the window open and presented, then its sizes on stdout.
int BareWindowChild() {
    if (!QmBareWindowOpen(60)) return 1;
    const ScenarioMemory m = QmScenarioMemory();
    std::printf("rss_kb=%ld peak_kb=%ld\n", m.residentKb, m.peakKb);
    QmBareWindowClose();
    return 0;
}

// The bare window's sizes, read from the child; false when it failed.
bool BareWindow(ScenarioMemory* m) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    FILE* child = popen(("'" + std::string(self) + "' " + kBareWindowArg).c_str(), "r");
    if (!child) return false;
    const bool read = std::fscanf(child, "rss_kb=%ld peak_kb=%ld", &m->residentKb, &m->peakKb) == 2;
    return pclose(child) == 0 && read;
}

std::string ThreeReadings() {
    std::string s;
    for (int i = 1; i <= 3; ++i) s += NewGame() + ReadTheDetour() + "mark reading" + std::to_string(i) + "\n";
    return s + "end\n";
}

void MemoryThroughTheDemo(benchmark::State& state) {
    const double memcpyUs = frame_memcpy::Microseconds();
    for (auto _ : state) {
        ScenarioMemory bare;
        if (!BareWindow(&bare)) {
            state.SkipWithError("the bare window did not open");
            return;
        }
        ScenarioResult r = PlayScenario("bench_memory_run", ThreeReadings(), 300);
        auto marks = ReadMarks(r.log);
        if (r.timedOut || r.exitCode != 0 || !marks.count("reading3")) {
            state.SkipWithError(("the game did not read the demo three times: " + r.Report()).c_str());
            return;
        }
        const double mb = 1.0 / 1024;
        const double r1 = double(marks["reading1"]["rss_kb"]) * mb, r2 = double(marks["reading2"]["rss_kb"]) * mb,
                     r3 = double(marks["reading3"]["rss_kb"]) * mb;
        const double peak = double(marks["reading3"]["peak_kb"]) * mb;
        state.counters["reading1_MB"] = r1;
        state.counters["reading2_MB"] = r2;
        state.counters["reading3_MB"] = r3;
        state.counters["growth_MB"] = r3 - r1;
        state.counters["peak_MB"] = peak;
        state.counters["bare_window_MB"] = double(bare.residentKb) * mb;
        state.counters["bare_window_peak_MB"] = double(bare.peakKb) * mb;
        state.counters["peak_over_bare_MB"] = peak - double(bare.peakKb) * mb;
        // real time per frame of a reading, as a ratio to the memcpy
        const double frames = double(marks["reading3"].frame - marks["reading2"].frame);
        const double us = double(marks["reading3"]["real_us"] - marks["reading2"]["real_us"]);
        state.counters["reading_frame_x_memcpy"] = us / frames / memcpyUs;
        state.counters["memcpy_us"] = memcpyUs;
    }
}
BENCHMARK(MemoryThroughTheDemo)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(frame_memcpy::Benchmark)->Name("Memcpy")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kBareWindowArg) == 0) return BareWindowChild();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
