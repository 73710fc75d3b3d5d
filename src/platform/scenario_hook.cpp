// Wires the scenario runner into the platform layer: virtual time, the
// presenter's frame hook, and the window system's input queue.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/clock.h"
#include "platform/input_inject.h"
#include "platform/scenario.h"
#include "platform/screen.h"
#include "platform/user32.h"
#include "platform/winmm.h"

namespace {

// A game that keeps running this many frames after the end step is stopped;
// so is a run longer than QM_SCENARIO_FRAMES frames (default 30000).
constexpr uint64_t kFramesAfterEnd = 300;

// The game's main window, found by its class name the first time input goes out.
HWND Window() {
    static HWND window = nullptr;
    if (!window) window = FindWindowA("GANE_LUMLUM_CLASS", nullptr);
    return window;
}

class CInputSink : public CScenarioSink {
public:
    void MouseMove(int x, int y) override { QmInjectMouseMove(Window(), x, y); }
    void MouseButton(int button, bool down, int x, int y) override {
        QmInjectMouseButton(Window(), button, down, x, y);
    }
    void Wheel(int steps) override { QmInjectMouseWheel(Window(), steps); }
    void Key(UINT vk, bool down) override { QmInjectKey(Window(), vk, down); }
    void Close() override { QmInjectCloseRequest(Window()); }
    void Command(UINT id) override { PostMessageA(Window(), WM_COMMAND, id, 0); }
};

struct ScenarioRun {
    CInputSink sink;
    std::unique_ptr<CScenarioRunner> runner;
    uint64_t frameLimit = 30000;
};
ScenarioRun* g_pScenario = nullptr;

std::string Folder(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

bool QmScenarioStartFromEnvironment() {
    const char* path = std::getenv("QM_SCENARIO");
    if (!path || !*path || g_pScenario) return g_pScenario != nullptr;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScenarioStep> steps;
    std::string error;
    if (!in || !QmParseScenario(text.str(), &steps, &error)) {
        std::fprintf(stderr, "scenario %s: %s\n", path, in ? error.c_str() : "cannot read the file");
        std::exit(2);
    }
    const char* out = std::getenv("QM_SCENARIO_OUT");
    const char* log = std::getenv("QM_SCENARIO_LOG");
    const char* limit = std::getenv("QM_SCENARIO_FRAMES");
    g_pScenario = new ScenarioRun;
    if (limit && std::atoi(limit) > 0) g_pScenario->frameLimit = uint64_t(std::atoi(limit));
    g_pScenario->runner = std::make_unique<CScenarioRunner>(std::move(steps), &g_pScenario->sink,
                                                            out ? out : Folder(path),
                                                            log ? log : std::string(path) + ".log");
    // QM_SCENARIO_REAL_TIME keeps the real clock (measuring an idle game's cost).
    if (!std::getenv("QM_SCENARIO_REAL_TIME")) QmSetVirtualTime(true);
    ScreenSetFrameHook([](const uint32_t* pixels, int width, int height) {
        CScenarioRunner& r = *g_pScenario->runner;
        r.OnFrame(pixels, width, height, timeGetTime());
        if (r.GetFramesSinceEnd() > kFramesAfterEnd) {
            std::fprintf(stderr, "scenario: the game did not close after the end step\n");
            std::_Exit(3);
        }
        if (r.GetFrame() > g_pScenario->frameLimit) {
            std::fprintf(stderr, "scenario: stopped after %llu frames\n", (unsigned long long)r.GetFrame());
            std::_Exit(4);
        }
    });
    return true;
}
