// One whole game frame at a click-wait, in this process, on the demo game's
// own archives and the installed Japanese font: the demo's first script read
// to its second page (the moor by day, a character, the message window with
// the page's text and the speaker's plate, the window's buttons and the
// blinking wait mark), then, per frame, the scene composed anew from its
// layers and drawn whole onto the secondary surface in the desktop's format
// (8888), beside a frame memcpy.
// Run: build/bench/bench_scene_frame
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame_memcpy.h"
#include "engine/archive.h"
#include "engine/format_keys.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "graphics/blend_tables.h"
#include "graphics/direct_draw_manager.h"
#include "graphics/font_draw.h"
#include "graphics/mmx.h"
#include "platform/ddraw_test.h"
#include "platform/scenario.h"
#include "platform/user32.h"
#include "scene/game_main.h"
#include "scene/mes_win_draw.h"
#include "scene/text_layer.h"
#include "script/layout_table.h"
#include "script/script.h"
#include "script/script_state.h"
#include "sound/sound_channel_calls.h"
#include "support/demo_scene_host.h"

#ifndef QM_GAME_DIR
#define QM_GAME_DIR "game"  // without the demo build: run it from the build folder
#endif

namespace {

constexpr int W = 800, H = 600;

// The scene plays no sound here.
class SilentChannels : public CSoundChannelCalls {
public:
    int Stop(int) override { return 0; }
    int StopAndRelease(int) override { return 0; }
    int Play(int, uint32_t, const char*, int) override { return 0; }
    int Load(int, uint32_t, const char*) override { return 0; }
    int SetBufferVolume(int, int32_t) override { return 0; }
    void SetBufferMute(int, int) override {}
    int IsBufferLoop(int) override { return 0; }
    int IsBufferPlaying(int) override { return 0; }
};

struct ClickWait {
    ClickWait() {
        BuildBlendTables();
        g_bMMX = DetectMMX();
        DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
        g_DirectDrawManager.Init(nullptr, 0, 0);
        if (g_DirectDrawManager.GetDirectDraw()) g_DirectDrawManager.SetFormatCode(8888);
        const std::string dir = QM_GAME_DIR;
        for (auto [archive, file] : {std::pair{&host.pictures, "/data01.exm"}, {&host.scripts, "/data03.exm"}}) {
            archive->SetKey(kArchiveDirectoryKey);
            if (!archive->Open((dir + file).c_str())) return;
        }
        host.layout.SetArchive(&host.scripts);
        host.layout.LoadHelp("help_data.csv");
        host.layout.LoadEtc("def_etc.csv");
        host.script.SetArchive(&host.scripts);
        host.script.LoadVariableCsv("Variable.csv");
        host.script.LoadEmotionIconCsv("emotion_icon.csv");
        host.script.LoadNamePlateCsv("nama_data.csv");
        host.script.GetSaveData().Alloc();
        CSaveData::SetDefaultSettings(&host.script.GetSaveData().GetSettings(), 0);
        host.script.SetSoundChannels(&channels);
        host.font.Init();
        host.secondary.Create(W, H, 2048);
        drawer.SetScene(&scene);
        scene.SetHost(&host);
        scene.SetMesWinDraw(&drawer);
        if (!scene.StartScript("main.txt")) return;
        scene.Start();
        // The first page, a click, and the second page shown whole.
        Frames(200);
        Click();
        Frames(200);
        ready = State() && TextShown();
    }
    ~ClickWait() {
        scene.Reset();
        scene.SetHost(nullptr);
        CTextLayer::SetContext(TextDrawContext{});
    }
    ScriptState* State() { return host.script.GetSaveData().GetState(); }
    void Frame() {
        host.now += 33;
        host.tasks.Run(0);
        host.tasks.Run(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Click() {
        scene.WndProc(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(400, 300));
        Frames(2);
        scene.WndProc(nullptr, WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
    }
    // White text in the bottom window.
    bool TextShown() {
        const std::vector<uint32_t> px = Picture();
        int bright = 0;
        for (int y = 416; y < 566; ++y)
            for (int x = 23; x < 520; ++x) {
                const uint32_t c = px[size_t(y) * W + x];
                bright += ((c >> 16) & 0xFF) > 240 && ((c >> 8) & 0xFF) > 240 && (c & 0xFF) > 240;
            }
        return bright > 30;
    }
    // The secondary surface as 0x00RRGGBB rows.
    std::vector<uint32_t> Picture() {
        std::vector<uint32_t> px(size_t(W) * H, 0);
        const uint8_t* bits = host.secondary.Lock();
        if (!bits) return px;
        for (int y = 0; y < H; ++y) {
            std::memcpy(&px[size_t(y) * W], bits + size_t(y) * host.secondary.GetPitch(), size_t(W) * 4);
            for (int x = 0; x < W; ++x) px[size_t(y) * W + x] &= 0xFFFFFF;
        }
        host.secondary.Unlock();
        return px;
    }

    SilentChannels channels;
    DemoSceneHost host;
    CMesWinDraw drawer;
    CGameMain scene;
    bool ready = false;
};

void SceneFrameAtAClickWait(benchmark::State& state) {
    static ClickWait* wait = new ClickWait;  // kept: its scene outlives the runs
    if (!wait->ready) {
        state.SkipWithError("the demo's second page was not reached");
        return;
    }
    if (const char* out = std::getenv("QM_SCENE_FRAME_PNG")) {
        const std::vector<uint32_t> px = wait->Picture();
        QmWritePng(out, px.data(), W, H);
    }
    ScriptState* s = wait->State();
    for (auto _ : state) {
        wait->scene.ComposeLayers(&wait->scene.ComposedScene(), &s->layers);
        wait->scene.m_nRecompose = 1;
        wait->Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SceneFrameAtAClickWait)->Unit(benchmark::kMicrosecond);

BENCHMARK(frame_memcpy::Benchmark)->Name("Memcpy")->Unit(benchmark::kMicrosecond);

}  // namespace
