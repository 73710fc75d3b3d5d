// A save file of any content loaded into a running scene on the demo game,
// then a few frames played and drawn: the path from a save's pages, layers
// and windows to the text layers and the screen, not only the reader. The
// input is the plain block of a save (state, then the 2000 values); it is
// scrambled and written as a whole save file, as the game would find it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/format_keys.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "graphics/direct_draw_manager.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/font_draw.h"
#include "scene/game_main.h"
#include "scene/mes_win_draw.h"
#include "scene/scene_host.h"
#include "scene/text_layer.h"
#include "script/layout_table.h"
#include "script/save_data.h"
#include "script/script.h"
#include "support/demo_scene_host.h"

namespace {

// The demo's host, with the backlog the save state refers to.
struct Host : DemoSceneHost {
    HistoryRing backlog{};
};

struct Game {
    Game()
    {
        g_DirectDrawManager.SetFormatCode(0);
        const std::string game = QM_FUZZ_GAME_DIR;
        for (auto [archive, file] : {std::pair{&host.scripts, "/data03.exm"}, std::pair{&host.pictures, "/data01.exm"}}) {
            archive->SetKey(kArchiveDirectoryKey);
            if (archive->Open((game + file).c_str()) != 1) {
                std::fprintf(stderr, "fuzz_scene_save: the demo game is not at %s\n", game.c_str());
                std::abort();
            }
        }
        dir = (std::filesystem::temp_directory_path() / ("qm_fuzz_scene_" + std::to_string(std::random_device{}()))).string();
        std::filesystem::create_directories(dir + "/data");
        std::filesystem::create_directories(dir + "/system");
        CScript& s = host.script;
        s.SetBaseDir((dir + "/").c_str());
        s.SetArchive(&host.scripts);
        s.SetBacklog(&host.backlog);
        s.GetSaveData().Alloc();
        CSaveData::SetDefaultSettings(&s.GetSaveData().GetSettings(), 0);
        if (!s.LoadVariableCsv("Variable.csv") || !s.LoadEmotionIconCsv("emotion_icon.csv")) std::abort();
        s.GetSaveData().CreateReadLog();
        host.layout.SetArchive(&host.scripts);
        host.layout.LoadHelp("help_data.csv");
        host.layout.LoadEtc("def_etc.csv");
        host.secondary.Create(800, 600, 2048);
        host.font.Init();
        scene.SetHost(&host);
        scene.SetMesWinDraw(&drawer);
        s.SetSceneFlags(&scene.m_nEndRequest, &scene.m_nSkipMode);
        CTextLayer::SetContext(TextDrawContext{&host.font, &s, &host.pictures, 0, &host});
    }

    Host host;
    CMesWinDraw drawer;
    CGameMain scene;
    std::string dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Game* game = new Game();
    Host& host = game->host;
    CSaveData& sd = host.script.GetSaveData();
    std::vector<uint8_t> file(CSaveData::kFileSize, 0);
    std::vector<uint8_t> block(CSaveData::kBlockSize, 0);
    std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    CSaveData::Scramble(0, kSaveFileKey, block.data(), block.size());
    std::memcpy(file.data() + sizeof(SaveHeader), block.data(), block.size());
    const std::string path = sd.SlotPath(0);
    {
        std::FILE* f = std::fopen((game->dir + "/data/save0.sav").c_str(), "wb");
        if (!f) return 0;
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    // What the application does for a load from the save screen.
    if (!sd.Load(path.c_str(), host.script)) return 0;
    CGameMain& scene = game->scene;
    scene.Reset();
    scene.LoadButtons();
    if (scene.RestoreScene(sd.GetState())) {
        scene.m_nEndRequest = 0;
        scene.Start();
        for (int i = 0; i < 4; ++i) {
            host.now += 33;
            host.tasks.Run(0);
            host.tasks.Run(1);
        }
        scene.DrawWindows(&host.secondary, sd.GetState());
    }
    scene.End();
    host.tasks.Run(0);
    host.tasks.Run(1);
    return 0;
}
