// The demo game in skip mode, headless (dummy video and sound drivers), in
// virtual time: Ctrl held from the first page to the first choice, from the
// choice to the map, and from the map on. The rate counted is of main-loop
// frames (every frame the display ends, presented or not) that skip mode ran
// unpaced, over the real time they took, beside a frame memcpy timed here.
// "pages" is the skip through the first two chapters to the map; "all" adds
// the third chapter from the map on.
// Run: build/bench/bench_skip_run
#include <benchmark/benchmark.h>

#include <string>

#include "frame_memcpy.h"
#include "game_run.h"
#include "scenarios/scenario_harness.h"

namespace {

using namespace game_run;

std::string SkipScript() {
    return NewGame() + "wait 200\nmark start\n"
           "keydown CONTROL\nwait 40\nkeyup CONTROL\nwait 10\n" +  // skip stops at the choice
           Press(kChoiceX, kStraightY) +
           "wait 10\nkeydown CONTROL\nwait 120\nkeyup CONTROL\nwait 30\nmark map\n" +  // and at the map
           Press(kHillX, kHillY) +
           "wait 60\nkeydown CONTROL\nwait 300\nmark third\nkeyup CONTROL\nwait 10\nend\n";
}

void SkipRun(benchmark::State& state) {
    const double memcpyUs = frame_memcpy::Microseconds();
    for (auto _ : state) {
        ScenarioResult r = PlayScenario("bench_skip_run", SkipScript(), 120);
        auto marks = ReadMarks(r.log);
        if (r.timedOut || r.exitCode != 0 || !marks.count("map") || !marks.count("third")) {
            state.SkipWithError(("the game did not play the skip: " + r.Report()).c_str());
            return;
        }
        const double pageFrames = double(marks["map"]["unpaced_frames"]);
        const double pageUs = double(marks["map"]["unpaced_us"]);
        const double allFrames = pageFrames + double(marks["third"]["unpaced_frames"]);
        const double allUs = pageUs + double(marks["third"]["unpaced_us"]);
        if (pageFrames < 50 || allFrames - pageFrames < 20) {
            state.SkipWithError("skip mode did not run: too few unpaced frames");
            return;
        }
        state.counters["pages_frames"] = pageFrames;
        state.counters["pages_fps"] = pageFrames * 1e6 / pageUs;
        state.counters["pages_frame_x_memcpy"] = pageUs / pageFrames / memcpyUs;
        state.counters["all_frames"] = allFrames;
        state.counters["all_fps"] = allFrames * 1e6 / allUs;
        state.counters["all_frame_x_memcpy"] = allUs / allFrames / memcpyUs;
        state.counters["memcpy_us"] = memcpyUs;
    }
}
BENCHMARK(SkipRun)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

BENCHMARK(frame_memcpy::Benchmark)->Name("Memcpy")->Unit(benchmark::kMicrosecond);

}  // namespace
