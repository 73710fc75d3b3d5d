/*
 * Runs the game binary as a child process on a list of scripted steps, in a folder of its own, and
 * turns what the run leaves there into values a test can check. PlayScenario prepares the folder
 * and the environment, starts the game, waits for it under a deadline and gathers its output and
 * log. The result keeps the folder's path, and pictures and sound are read from it on demand, so
 * they must be fetched before the same scenario name is played again, which empties the folder.
 */
#include "scenario_harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/scenario.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

// A file that can't be opened reads as an empty string; PlayScenario relies on this when it takes
// an empty log as a sign that nothing was played.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// Each channel is compared by itself and the tolerance is inclusive: for 0xB9CEDD with tolerance
// 12, red (185) may be 173 to 197.
bool CapturedFrame::Near(int x, int y, uint32_t rgb, int tolerance) const {
    uint32_t p = At(x, y);
    for (int shift : {16, 8, 0}) {
        int a = int((p >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// The rectangle is cut at the frame's right and lower edges. All three channels must reach the
// level, so pure red is not bright at 200.
int CapturedFrame::CountBright(int x, int y, int w, int h, int level) const {
    int n = 0;
    for (int yy = y; yy < y + h && yy < height; ++yy)
        for (int xx = x; xx < x + w && xx < width; ++xx) {
            uint32_t p = At(xx, yy);
            if (int((p >> 16) & 0xFF) >= level && int((p >> 8) & 0xFF) >= level && int(p & 0xFF) >= level) ++n;
        }
    return n;
}

CapturedFrame ScenarioResult::Frame(const std::string& captureName) const {
    CapturedFrame f;
    if (!QmReadPng((gameDir / "captures" / captureName).string(), &f.pixels, &f.width, &f.height)) f = {};
    return f;
}

RecordedAudio ScenarioResult::Audio() const {
    RecordedAudio a;
    std::string bytes = Slurp(gameDir / "audio.raw");
    // Halving rounds down, so an odd last byte is dropped: 7 bytes give 3 samples, and the copy
    // takes 6.
    a.samples.resize(bytes.size() / 2);
    std::memcpy(a.samples.data(), bytes.data(), a.samples.size() * 2);
    return a;
}

std::string ScenarioResult::Report() const {
    std::ostringstream s;
    s << "\n--- " << gameDir.string() << ": ";
    if (timedOut) s << "timed out";
    else s << "exit code " << exitCode;
    s << "\n--- the game's output" << (output.empty() ? " (empty)" : "") << ":\n" << output;
    if (!output.empty() && output.back() != '\n') s << '\n';
    s << "--- the runner's log" << (log.empty() ? " (empty)" : "") << ":\n" << log;
    return s.str();
}

// Positions count only the sample pairs that are not silent, so padding doesn't shift them: (0,0)
// (5,5) (0,0) (5,7) gives firstCentred 0 and firstStereo 1. SIZE_MAX means that kind never
// occurred.
RecordedAudio::Sound RecordedAudio::Analyse() const {
    Sound r;
    r.firstStereo = r.firstCentred = SIZE_MAX;
    size_t order = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        int16_t left = samples[i], right = samples[i + 1];
        if (left == 0 && right == 0) continue;
        if (left != right) {
            if (r.firstStereo == SIZE_MAX) r.firstStereo = order;
            ++r.stereo;
        } else {
            if (r.firstCentred == SIZE_MAX) r.firstCentred = order;
            ++r.centred;
        }
        ++order;
    }
    return r;
}

ScenarioResult PlayScenario(const std::string& name, const std::string& steps, int timeoutSeconds,
                            const ScenarioOptions& options) {
    ScenarioResult r;
    const fs::path source = QM_GAME_DIR;
    // one folder per scenario and build (builds side by side never share one),
    // replaced by its next run and kept for a look after a failure
    r.gameDir = fs::path(QM_GAME_DIR).parent_path() / "scenario_runs" / name;
    // Removes the links of an earlier run but not the game data they point to.
    fs::remove_all(r.gameDir);
    fs::create_directories(r.gameDir / "captures");
    for (const char* sub : {"data", "system"}) fs::create_directories(r.gameDir / sub);
    for (const char* linked : {"data01.exm", "data02.exm", "data03.exm", "Movie"})
        if (fs::exists(source / linked)) fs::create_symlink(source / linked, r.gameDir / linked);
    const fs::path script = r.gameDir / "captures" / "steps.txt", logPath = r.gameDir / "captures" / "steps.log";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the game starts.
    std::ofstream(script) << steps;
    const fs::path outPath = r.gameDir / "captures" / "output.txt";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // Inherited values are dropped so that none competes with those added below; the bare
        // QM_SCENARIO prefix also covers its _OUT and _LOG forms.
        if (v.rfind("QM_SCENARIO", 0) == 0 || v.rfind("QM_LOCK_DIR=", 0) == 0 || v.rfind("SDL_VIDEODRIVER=", 0) == 0 ||
            v.rfind("SDL_AUDIODRIVER=", 0) == 0 || v.rfind("SDL_DISKAUDIO", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.push_back("QM_SCENARIO=" + script.string());
    env.push_back("QM_SCENARIO_OUT=" + (r.gameDir / "captures").string());
    env.push_back("QM_SCENARIO_LOG=" + logPath.string());
    // Runs in parallel each hold their own single-instance lock.
    env.push_back("QM_LOCK_DIR=" + r.gameDir.string());
    env.push_back("SDL_VIDEODRIVER=dummy");
    if (options.recordAudio) {
        env.push_back("SDL_AUDIODRIVER=disk");
        env.push_back("SDL_DISKAUDIOFILE=" + (r.gameDir / "audio.raw").string());
        env.push_back("SDL_DISKAUDIODELAY=0");
    } else {
        env.push_back("SDL_AUDIODRIVER=dummy");
    }
    std::vector<char*> envp;
    // These pointers lead into env's strings, so env must not change from here until execve.
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string binary = QM_GAME_BINARY;
    char* argv[] = {binary.data(), nullptr};

    pid_t pid = fork();
    if (pid == 0) {
        // The child leaves through _exit, which skips the parent's exit handlers and buffered
        // output copied by fork. Code 126 means its setup failed, 127 that the binary could not be
        // run.
        if (chdir(r.gameDir.c_str()) != 0) _exit(126);
        FILE* out = std::freopen(outPath.c_str(), "w", stdout);
        if (!out || dup2(fileno(stdout), 2) < 0) _exit(126);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (true) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            // SIGKILL can't be ignored, so this blocking wait ends soon and leaves no zombie.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Death by a signal is reported as a shell does, for example 139 for signal 11.
    if (!r.timedOut) r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.output = Slurp(outPath);
    r.log = Slurp(logPath);
    // a game that closed at once, cleanly, without a single frame played nothing
    r.started = !r.log.empty() || r.timedOut || r.exitCode != 0;
    return r;
}
