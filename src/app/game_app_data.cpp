// The game data behind the archives (layout tables, variables, emotion icons,
// batch animations, name plates, the sound channels), the system data and the
// read-text log: read at start-up, written at exit.
#include <cstdio>

#include "app/game_app.h"
#include "platform/codepage.h"
#include "platform/user32.h"
#include "scene/game_main.h"
#include "script/layout_table.h"
#include "script/script.h"
#include "sound/script_sound_channels.h"

namespace {

void ShowError(HWND owner, const char* utf8) { MessageBoxA(owner, SJ(utf8), "ERROR", MB_OK); }

}  // namespace

UINT CGameApp::LoadChannelsAndTables() {
    HWND owner = GetWindow()->GetHandle();
    m_pLayoutTable->SetArchive(m_pScriptArchive);
    m_pScript->SetArchive(m_pScriptArchive);

    // Screens without their layout draw at the origin: a warning, no stop.
    struct {
        int (CLayoutTable::*load)(const char*);
        const char* file;
        const char* failed;
    } layouts[] = {
        {&CLayoutTable::LoadHelp, "help_data.csv", "help_data.csvの読み込みに失敗しました"},
        {&CLayoutTable::LoadHistory, "def_hist.csv", "def_hist.csvの読み込みに失敗しました"},
        {&CLayoutTable::LoadSaveLoad, "def_saveload.csv", "def_saveload.csvの読み込みに失敗しました"},
        {&CLayoutTable::LoadEtc, "def_etc.csv", "def_etc.csvの読み込みに失敗しました"},
        {&CLayoutTable::LoadConfig, "def_config.csv", "def_config.csvの読み込みに失敗しました"},
        {&CLayoutTable::LoadOmake, "def_omake.csv", "def_omake.csvの読み込みに失敗しました"},
        {&CLayoutTable::LoadTitle, "def_title.csv", "def_title.csvの読み込みに失敗しました"},
    };
    for (const auto& l : layouts)
        if (!(m_pLayoutTable->*l.load)(l.file)) ShowError(owner, l.failed);

    // No game can run without its variables and emotion icons.
    if (!m_pScript->LoadVariableCsv("Variable.csv")) {
        ShowError(owner, "変数データの読み込みに失敗しました");
        return 0;
    }
    if (!m_pScript->LoadEmotionIconCsv("emotion_icon.csv")) {
        ShowError(owner, "emotion_icon.csvの読み込みに失敗しました");
        return 0;
    }
    if (!m_pScript->LoadBatchAnimCsv("batch_anim.csv")) ShowError(owner, "batch_anim.csvの読み込みに失敗しました");
    if (!m_pScript->LoadNamePlateCsv("nama_data.csv")) ShowError(owner, "nama_data.csvの読み込みに失敗しました");

    // Every channel reads the sound archive; the three effect channels have
    // it once more as their fallback.
    m_pSoundChannels->SetArchives(m_pSoundArchive, m_pSoundArchive);
    return 1;
}

SystemSettings* CGameApp::GetSettings() { return m_pScript ? &m_pScript->GetSaveData().GetSettings() : nullptr; }

void CGameApp::ReadSystemState() {
    CSaveData& store = m_pScript->GetSaveData();
    // A crash during an earlier run's save may have left half a file beside one.
    store.RemoveStaleTemporaries();
    store.LoadSystem();
    UpdateMenuChecks(&store.GetSettings());
    if (store.GetSettings().fullScreen == 1) SetScreenMode(1);
    if (!store.LoadReadLog()) ShowError(GetWindow()->GetHandle(), "既読が初期化されていません");
}

void CGameApp::ApplyStartupMutes() {
    // Each channel's mute is its kind's (music 0-1, effects 2-4, voices 5-10)
    // or the mute of everything: the scene's rule, shared with the settings.
    if (m_pGameMain) m_pGameMain->ApplyChannelMutes();
}

void CGameApp::ApplyChannelVolumeOf(int channel, void* app) {
    // The channel's volume from the settings, as the scene sets it.
    auto* self = static_cast<CGameApp*>(app);
    if (self->m_pGameMain) self->m_pGameMain->ApplyChannelVolume(channel);
}

void CGameApp::WriteSystemState() {
    CSaveData& store = m_pScript->GetSaveData();
    store.SaveSystem();
    store.WriteReadLog();
}
