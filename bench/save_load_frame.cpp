// One frame of the save and load screen with all 100 slots saved: the list
// drawn (three rows with thumbnails, numbers and dates, the buttons) and the
// pointer hit-tested over a row, beside a plain memcpy of an 800x600x4
// frame. The screen reads the slot files once when it opens; the benchmark
// removes them after the first frame and fails if a later frame misses them.
// Run: build/bench/bench_save_load_frame
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_surface.h"
#include "screens/save_load.h"
#include "screens/save_load_host.h"
#include "script/save_data.h"

namespace {

constexpr int W = 800;
constexpr int H = 600;

// Stands in for the layout table the screen asks its host for. Indices 20 to 22 are the three list
// rows, 140 pixels apart; an index not listed gets an all-zero rectangle.
LayoutRect Row(int i) {
    switch (i) {
    case 20: return {50, 100, 0, 0, 500, 120};
    case 21: return {50, 240, 0, 0, 500, 120};
    case 22: return {50, 380, 0, 0, 500, 120};
    case 10: case 11: case 12: case 13:
    case 15: case 16: case 17: case 18: return {400, 10, 0, 0, 80, 30};
    case 23: case 24: case 25: case 26: return {400, 50, 0, 0, 80, 30};
    case 28: case 29: case 30: case 31: return {400, 90, 0, 0, 80, 25};
    case 33: case 34: return {10, 10, 0, 0, 128, 96};
    case 35: return {150, 10, 0, 0, 40, 18};
    case 36: return {150, 40, 0, 0, 160, 18};
    case 47: case 48: case 49: return {700, 100, 0, 0, 40, 10};
    default: return {0, 0, 0, 0, 0, 0};
    }
}

// The least a CSaveLoad needs to run: real task and receiver lists, real surfaces and slot paths,
// with fixed answers or empty bodies for the rest. Sounds, messages, text drawing and loading
// therefore cost nothing in the figure.
class BenchHost : public CSaveLoadHost {
public:
    explicit BenchHost(const std::string& dir) : m_strDir(dir) {
        for (CDirectDrawSurface* p : {&m_Screen, &m_Work1, &m_Work2}) p->CreateEx(nullptr, W, H, 2048, 0);
    }
    CTaskManager* GetTasks() override { return &m_Tasks; }
    CMsgReceiverList* GetReceivers() override { return &m_Receivers; }
    CDirectDrawSurface* GetScreen() override { return &m_Screen; }
    // Any number other than 1 gives m_Work2, which also serves as the button picture and the
    // composed scene.
    CDirectDrawSurface* GetWorkSurface(int n) override { return n == 1 ? &m_Work1 : &m_Work2; }
    CFadeCross* GetFadeCross() override { return nullptr; }
    CArchive* GetPictureArchive() override { return nullptr; }
    POINT GetMousePos() override { return {0, 0}; }
    int ExistsAnySave() override { return 1; }
    void SetMenuEnables(int, int, int, int) override {}
    void PlaySe04c() override {}
    void PlaySe13a() override {}
    LayoutRect GetRow(int i) override { return Row(i); }
    // Time stands still, so nothing that depends on it can differ between frames.
    DWORD Now() override { return 0; }
    int IsReplay() override { return 0; }
    void PlaySe13b() override {}
    void Log(const char*) override {}
    int IsSceneListed() override { return 1; }
    CDirectDrawSurface* GetSystemButtons() override { return &m_Work2; }
    CDirectDrawSurface* GetSceneComposed() override { return &m_Work2; }
    // The pointer leads into m_strPath and is good only until the next call, which overwrites the
    // string. Slot 7 gives "/save7.sav" below the directory.
    const char* GetSlotPath(int slot) override {
        m_strPath = m_strDir + "/save" + std::to_string(slot) + ".sav";
        return m_strPath.c_str();
    }
    int GetLastSlot() override { return 40; }
    void SetLastSlot(int) override {}
    int WriteGame(int) override { return 1; }
    int LoadGame(int) override { return 1; }
    void DrawText(CDirectDrawSurface*, const char* text, int, int) override {
        // Draws nothing. A slash in the text is how a date is recognised, and the count tells
        // SaveLoadFrame whether the rows still show their data.
        if (std::strchr(text, '/')) ++m_nDates;
    }
    void ShowSaveError() override {}
    void ShowLoadError() override {}
    void ReturnToTitle() override {}

    CTaskManager m_Tasks;
    CMsgReceiverList m_Receivers;
    CDirectDrawSurface m_Screen, m_Work1, m_Work2;
    std::string m_strDir, m_strPath;
    int m_nDates = 0;
};

// Writes a file for every slot into a temporary directory and owns the host that hands out their
// paths. Both last as long as this object.
struct Slots {
    Slots() {
        BuildBlendTables();
        // The process id keeps two runs at the same time from sharing a directory.
        dir = (std::filesystem::temp_directory_path() / ("qm_bench_save_load_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        host = std::make_unique<BenchHost>(dir);
        CSaveData store;
        // The store is allocated before its header and state are fetched, and is then reused for
        // all slots.
        store.Alloc();
        SaveHeader* h = store.GetHeader();
        // 128 * 96 pixels of 3 bytes, 36,864 in all. The value wraps at 256, which gives a pattern
        // rather than a flat picture.
        for (int i = 0; i < 128 * 96 * 3; ++i) h->thumbnail[i] = static_cast<uint8_t>(i * 7);
        for (int n = 0; n < CSaveLoad::kSlotCount; ++n) {
            h->year = 2026;
            // The only field that differs between slots: slot 75 gets minute 15.
            h->minute = static_cast<uint32_t>(n % 60);
            store.WriteSaveFile(host->GetSlotPath(n), store.GetState(), h);
        }
    }
    ~Slots() {
        host.reset();
        // Removing a directory that is already gone is no error, so this also works after the
        // benchmark has deleted it.
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<BenchHost> host;
};

void Memcpy(benchmark::State& state) {
    std::vector<uint8_t> src(size_t(W) * H * 4, 1), out(src.size());
    for (auto _ : state) {
        std::memcpy(out.data(), src.data(), src.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
}
BENCHMARK(Memcpy);

void SaveLoadFrame(benchmark::State& state) {
    // Declared before screen so that it's destroyed after it, since screen keeps using the host.
    Slots slots;
    BenchHost& host = *slots.host;
    CSaveLoad screen(&host);
    screen.Open(&host.m_Screen, CSaveLoad::kModeSave);
    // The first frame reads the slots; the files are gone after it.
    screen.Draw(&host.m_Screen);
    // From here on a second read of the slots has no files to find, and the date count below would
    // show it.
    std::filesystem::remove_all(slots.dir);
    for (auto _ : state) {
        host.m_nDates = 0;
        screen.Draw(&host.m_Screen);
        // The point (490, 265) lies in row 21, which starts at (50, 240), at offset (440, 25).
        // DoNotOptimize keeps the otherwise unused result from being dropped.
        benchmark::DoNotOptimize(screen.HitTest(50 + 440, 240 + 25));
        benchmark::ClobberMemory();
        // Three rows are visible with one date each. The counter is cleared before each Draw, so
        // it covers just that frame.
        if (host.m_nDates != 3) {
            state.SkipWithError("a frame read the slot files again");
            // SkipWithError only records the failure; leaving the loop is up to the caller.
            break;
        }
    }
    // The task list belongs to the host and outlives screen, so screen is taken off it before
    // being destroyed.
    host.m_Tasks.Unlink(&screen);
}
BENCHMARK(SaveLoadFrame);

}  // namespace
