// The game's start, timed from outside: the built game is run on a copy of
// the demo game directory with SDL's dummy drivers and a step script, in real
// time. Reported, each in ms and over a memcpy of an 800x600x4 frame timed in
// this program ("x_memcpy"):
//   StartToFirstPresent  exec to the first picture presented to the window
//   StartToFirstFrame    exec to the end of the game loop's first frame
//   StartToFinishedTitle exec to the finished title (its buttons after the
//                        logo wait, the opening movie and the fade in), with
//     "beyond_waits_ms"  that time less the waits the game asks for (the 2 s
//                        logo wait, the movie's length and the fade's 255
//                        one-millisecond levels);
//     "frame_ms"         the title's frame, timed over 30 frames after it is
//                        finished;
//     "state_steps"      the title's own steps between the waits, one frame
//                        each (from its start to the logo wait, from each
//                        wait's end to the next wait's start), counted from
//                        the run's frames: the whole frames between the end
//                        of the first frame and the start of the finished
//                        one, less the frames the waits span (each its length
//                        in frames, rounded up: a wait ends on a frame). A
//                        wait that ends a frame late, or on a short frame
//                        of its own (its end more than a quarter frame after
//                        a frame of the pace), counts as one step more;
//     "beyond_waits_and_steps_ms"  the time less the waits and the steps' frames:
//                        exec to the first frame, and what the title's steps
//                        and the waits' starts cost beyond their frames.
// Each counter is the median over the runs.
// QM_START_UP_BINARY names another build of the game to time instead.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef QM_GAME_BINARY
#define QM_GAME_BINARY "quillmoor"  // without the demo build: run it from the build folder
#endif
#ifndef QM_GAME_DIR
#define QM_GAME_DIR "game"
#endif

extern char** environ;

#include "frame_memcpy.h"

namespace fs = std::filesystem;

namespace {

constexpr int W = 800, H = 600;
// The waits of the start the game asks for: the logo wait, the opening
// movie's length and the title's fade in (255 levels, one a millisecond).
constexpr double kWaitsMs[] = {2000.0, 4011.0, 255.0};
constexpr double kAskedWaitsMs = kWaitsMs[0] + kWaitsMs[1] + kWaitsMs[2];
// Frames timed after the finished title, for the title's frame.
constexpr int kFramesTimed = 30;
// A pixel of the new-game button on the finished title, and its colour.
constexpr const char* kFinishedTitlePixel = "600 318 2E3D5E";


double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the demo game directory, removed when the program ends.
struct GameDir {
    fs::path path = fs::temp_directory_path() / ("qm_bench_start_up_" + std::to_string(::getpid()));
    GameDir() {
        fs::remove_all(path);
        fs::copy(QM_GAME_DIR, path, fs::copy_options::recursive);
    }
    ~GameDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

fs::path GameCopy() {
    static const GameDir dir;
    return dir.path;
}

struct Run {
    bool ok = false;
    std::string error;
    double firstPresentMs = 0;            // after exec
    std::vector<double> stepMs;           // each logged step, after exec
    std::vector<unsigned long> stepFrame; // and its frame
};

// Runs the game on the script; times are the steady clock's, taken before
// the spawn, the first present's from the game's stderr, the steps' from
// the runner's log (whole milliseconds of the same clock).
Run RunGame(const std::string& script) {
    Run r;
    // A player's usual start: the settings and system data of an earlier
    // run in place (the very first run writes them, durably, on the way).
    const fs::path dir = GameCopy();
    static bool s_warmedUp = false;
    if (!s_warmedUp) {
        s_warmedUp = true;
        RunGame("wait 0\nend\n");
    }
    const fs::path scriptPath = dir / "start_up.txt", logPath = dir / "start_up.log", errPath = dir / "stderr.txt";
    std::ofstream(scriptPath) << script;
    fs::remove(logPath);

    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "QM_SCENARIO_REAL_TIME=1",
                                    "QM_SCENARIO=" + scriptPath.string(), "QM_SCENARIO_LOG=" + logPath.string()};
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("SDL_", 0) != 0 && v.rfind("QM_", 0) != 0) env.push_back(v);
    }
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    // QM_START_UP_BINARY times another build of the game on the same data.
    const char* other = std::getenv("QM_START_UP_BINARY");
    std::string binary = fs::absolute(other && *other ? other : QM_GAME_BINARY).string();
    char* argv[] = {binary.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const double start = NowMs();
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        r.error = "cannot run " + binary;
        return r;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.error = "the game did not end cleanly: " + ReadAll(errPath);
        return r;
    }
    const std::string err = ReadAll(errPath);
    const size_t at = err.find("scenario: first present at ");
    if (at == std::string::npos) {
        r.error = "no first present reported: " + err;
        return r;
    }
    r.firstPresentMs = std::atof(err.c_str() + at + std::strlen("scenario: first present at ")) - start;
    std::istringstream log(ReadAll(logPath));
    const uint32_t startMs = static_cast<uint32_t>(static_cast<int64_t>(start));
    for (std::string line; std::getline(log, line);) {
        unsigned long frame = 0, t = 0;
        if (std::sscanf(line.c_str(), "frame %lu t=%lu", &frame, &t) != 2) continue;
        if (line.find("timed out") != std::string::npos) {
            r.error = "the finished title never showed: " + line;
            return r;
        }
        r.stepMs.push_back(double(int32_t(uint32_t(t) - startMs)));
        r.stepFrame.push_back(frame);
    }
    r.ok = true;
    return r;
}

void Report(benchmark::State& state, const std::vector<double>& ms) {
    if (ms.empty()) return;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["x_memcpy"] = median / 1000.0 / frame_memcpy::Seconds();
}

void StartToFirstPresent(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        Run r = RunGame("wait 0\nend\n");
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        ms.push_back(r.firstPresentMs);
        state.SetIterationTime(r.firstPresentMs / 1000.0);
    }
    Report(state, ms);
}
BENCHMARK(StartToFirstPresent)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// Times exec to the first step of the script, run once per iteration; empty
// when a run failed.
std::vector<double> TimeFirstStep(benchmark::State& state, const std::string& steps) {
    std::vector<double> ms;
    for (auto _ : state) {
        Run r = RunGame(steps);
        if (!r.ok || r.stepMs.empty()) {
            state.SkipWithError(r.ok ? "no step logged" : r.error.c_str());
            return {};
        }
        ms.push_back(r.stepMs.front());
        state.SetIterationTime(r.stepMs.front() / 1000.0);
    }
    return ms;
}

void StartToFirstFrame(benchmark::State& state) { Report(state, TimeFirstStep(state, "wait 0\nend\n")); }
BENCHMARK(StartToFirstFrame)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void StartToFinishedTitle(benchmark::State& state) {
    // The first frame, the finished title, and kFramesTimed frames on.
    const std::string script = std::string("wait 0\nuntil ") + kFinishedTitlePixel + " 100000\nwait " +
                               std::to_string(kFramesTimed) + "\nend\n";
    std::vector<double> ms, frameMs, steps, beyondSteps;
    for (auto _ : state) {
        Run r = RunGame(script);
        if (!r.ok || r.stepMs.size() < 3) {
            state.SkipWithError(r.ok ? "a step was not logged" : r.error.c_str());
            return;
        }
        const double finished = r.stepMs[1];
        const double frame = (r.stepMs[2] - r.stepMs[1]) / double(r.stepFrame[2] - r.stepFrame[1]);
        // The game's frame rate, a whole number of frames a second.
        const double fps = std::round(1000.0 / frame);
        double waitFrames = 0;
        for (double w : kWaitsMs) waitFrames += std::ceil(w * fps / 1000.0 - 1e-9);
        const double n = double(r.stepFrame[1] - r.stepFrame[0]) - 1 - waitFrames;
        ms.push_back(finished);
        frameMs.push_back(frame);
        steps.push_back(n);
        beyondSteps.push_back(finished - kAskedWaitsMs - n * 1000.0 / fps);
        state.SetIterationTime(finished / 1000.0);
    }
    Report(state, ms);
    state.counters["beyond_waits_ms"] = Median(ms) - kAskedWaitsMs;
    state.counters["frame_ms"] = Median(frameMs);
    state.counters["state_steps"] = Median(steps);
    state.counters["beyond_waits_and_steps_ms"] = Median(beyondSteps);
}
BENCHMARK(StartToFinishedTitle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(frame_memcpy::Benchmark)->Name("Memcpy")->Unit(benchmark::kMicrosecond);

}  // namespace
