// The save and load screen in the running game: its host over the
// application's objects, and the scene host's entry points that open it.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/app_scene_host.h"
#include "app/app_screen_host.h"
#include "app/game_app.h"
#include "app/title_host_app.h"
#include "effects/fade_cross.h"
#include "engine/error_log.h"
#include "engine/mouse.h"
#include "engine/task_manager.h"
#include "engine/twl_app.h"
#include "graphics/draw.h"
#include "graphics/font_draw.h"
#include "platform/codepage.h"
#include "platform/kernel32.h"
#include "platform/user32.h"
#include "platform/winmm.h"
#include "scene/game_main.h"
#include "screens/save_load.h"
#include "screens/save_load_host.h"
#include "screens/title.h"
#include "script/save_data.h"
#include "script/save_dialog.h"
#include "script/script.h"

namespace {

CGameApp* App() { return GetGameApp(); }

// Null without an application or a script. The pointer refers to the script's own save data, so
// changes made through it are seen by everyone who uses that script.
CSaveData* Store() {
    CScript* script = App() ? App()->GetScript() : nullptr;
    return script ? &script->GetSaveData() : nullptr;
}

}  // namespace

// Most members use App() without a test, so this host may be called only while the application
// exists. The scene, the script and the layout table may still be absent, and the members that use
// them handle that case.
class CAppSaveLoadHost : public TAppScreenHost<CSaveLoadHost> {
public:
    LayoutRect GetRow(int i) override {
        CLayoutTable* t = App()->GetLayoutTable();
        return t ? t->GetSaveLoad(i) : LayoutRect{};
    }
    DWORD Now() override { return timeGetTime(); }
    int IsReplay() override { return App()->IsReplay() ? 1 : 0; }
    void PlaySe13b() override { App()->PlaySe13b(); }
    void Log(const char* message) override { g_ErrorLog.Write(message); }
    // Asks whether the scene is in the task list, not merely whether the object exists.
    int IsSceneListed() override {
        CGameMain* gm = App()->GetGameMain();
        return gm && GetTasks()->Exists(gm) ? 1 : 0;
    }
    // The button pictures are loaded on demand: if surface 0 has none yet, LoadButtons runs before
    // the surface is returned. The save screen can thus be opened from the title before a scene
    // has loaded them.
    CDirectDrawSurface* GetSystemButtons() override {
        CGameMain* gm = App()->GetGameMain();
        if (!gm) return nullptr;
        CDirectDrawSurface* s = gm->GetButtonSurface(0);
        if (!s->HasPicture()) gm->LoadButtons();
        return s;
    }
    CDirectDrawSurface* GetSceneComposed() override {
        CGameMain* gm = App()->GetGameMain();
        return gm ? &gm->ComposedScene() : nullptr;
    }
    // The returned text belongs to m_strPath and is valid only until the next call, so copy it
    // before asking for a second slot. Without save data it is an empty string, not null.
    const char* GetSlotPath(int slot) override {
        CSaveData* store = Store();
        m_strPath = store ? store->SlotPath(slot) : std::string();
        return m_strPath.c_str();
    }
    int GetLastSlot() override {
        CSaveData* store = Store();
        return store ? store->GetSettings().lastSlot : 0;
    }
    void SetLastSlot(int slot) override {
        if (CSaveData* store = Store()) store->GetSettings().lastSlot = slot;
    }
    int WriteGame(int slot) override;
    int LoadGame(int slot) override;
    // The font object is shared with the scene, so look, face, size, colour and position are all
    // set on every call. They are not put back afterwards, so other users must set their own.
    void DrawText(CDirectDrawSurface* surface, const char* text, int x, int y) override {
        CFontDraw* font = AppSceneHost().Font();
        if (!font || !surface) return;
        font->SetLook(2);
        font->SetFaceName(SJ("ＭＳ Ｐゴシック"));
        font->SetSize(18, 18);
        font->SetColor(0, 0, 0);
        font->SetPos(x, y);
        font->DrawText(surface, text);
    }
    // MessageBoxA returns only once the player has closed the box, so the calling screen waits
    // here.
    void ShowSaveError() override {
        MessageBoxA(AppSceneHost().MainWindow(), SJ("保存に失敗しました"), "ERROR", MB_OK);
    }
    LayoutRect GetConfigRow(int i) override {
        CLayoutTable* t = App()->GetLayoutTable();
        return t ? t->GetConfig(i) : LayoutRect{};
    }
    SystemSettings* GetSettings() override { return App()->GetSettings(); }
    void ApplyVolumes() override {
        if (CGameMain* gm = App()->GetGameMain()) gm->ApplyVolumes();
    }
    void SetScreenMode(int full) override { App()->SetScreenMode(full); }
    void ShowLoadError() override {
        MessageBoxA(AppSceneHost().MainWindow(), SJ("ロードに失敗しました"), "ERROR", MB_OK);
    }
    // IsSceneListed also covers a missing scene, so gm is not null when End is called. The scene
    // is ended before the title is reopened.
    void ReturnToTitle() override {
        CGameMain* gm = App()->GetGameMain();
        if (IsSceneListed()) gm->End();
        if (CTitle* title = App()->GetTitle()) title->Reopen();
    }

private:
    std::string m_strPath;
};

// Builds the header, the image records and the thumbnail in the store's own state and header, then
// writes both to the slot's file. It returns 0 before changing anything if the store, the scene,
// the state or the header is absent.
int CAppSaveLoadHost::WriteGame(int slot) {
    CSaveData* store = Store();
    CGameMain* gm = App()->GetGameMain();
    if (!store || !gm || !store->GetState() || !store->GetHeader()) return 0;
    // The call fails when the directory is already there, which is the usual case, so its result
    // is not looked at. The name is appended directly, so the game directory must end with a
    // separator.
    CreateDirectoryA((store->GetGameDir() + "data\\").c_str(), nullptr);
    SaveHeader* header = store->GetHeader();
    ScriptState* state = store->GetState();
    // Clears only what is laid out before the thumbnail, which MakeThumbnail handles further down.
    // A header field added after the thumbnail would not be cleared here.
    std::memset(header, 0, offsetof(SaveHeader, thumbnail));
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The library counts years from 1900 and months from 0, so a tm_year of 124 and a tm_mon of 2
    // are stored as 2024 and 3.
    header->year = static_cast<uint32_t>(local.tm_year + 1900);
    header->month = static_cast<uint32_t>(local.tm_mon + 1);
    header->day = static_cast<uint32_t>(local.tm_mday);
    header->hour = static_cast<uint32_t>(local.tm_hour);
    header->minute = static_cast<uint32_t>(local.tm_min);
    // Gives text such as 2024/03/05/09:07, with a slash between day and hour as well.
    std::snprintf(header->dateText, sizeof header->dateText, "%d/%02d/%02d/%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    header->protect = 0;
    header->reserved340 = 0;
    // The copy is limited to the smaller of the two arrays. A name that fills the header's field
    // would arrive without its end mark, so the last byte is then forced to zero.
    std::memcpy(header->sceneName, state->sceneName, std::min(sizeof header->sceneName, sizeof state->sceneName));
    header->sceneName[sizeof header->sceneName - 1] = '\0';
    // Only windows 0 to 2 have a page; a current window of -1 or 3 falls back to page 0.
    const int w = (state->currentWindow >= 0 && state->currentWindow < 3) ? state->currentWindow : 0;
    CSaveLoad::FillPageText(header, state->pages[w]);
    // The records are cleared first so that an entry the scene does not have is saved as zeros,
    // not with what an earlier save left there.
    std::memset(state->images, 0, sizeof state->images);
    for (int i = 0; i < 100; ++i)
        if (ImageRecord* rec = gm->Images().GetEntry(i)) state->images[i] = *rec;

    // The thumbnail: the scene's layers and windows, without the buttons.
    CDirectDrawSurface picture;
    // The scene is composed again on a surface of its own instead of being copied from the screen,
    // which may be showing the save page by now.
    picture.Create(800, 600, 0x800);
    gm->ComposeLayersMasked(&picture, &state->layers);
    SystemSettings& settings = store->GetSettings();
    // DrawWindows reads the live settings, so the player's value is kept, set to 0 for this one
    // drawing and put back. A return added between these steps would leave the buttons switched
    // off.
    const int32_t buttons = settings.buttonsShown;
    settings.buttonsShown = 0;
    gm->DrawWindows(&picture, state);
    settings.buttonsShown = buttons;
    CSaveData::MakeThumbnail(header, &picture);

    // The result is held back because the read log is written whether or not the save succeeded;
    // the caller learns only about the save file.
    const int written = store->WriteSaveFile(store->SlotPath(slot).c_str(), state, header);
    store->WriteReadLog();
    return written;
}

// The file is loaded first, so a failed load returns before the running scene is reset. After that
// the selection and the scene are cleared and the buttons loaded, and only then is the scene
// rebuilt from the loaded state. A 0 from RestoreScene therefore comes when the old scene has
// already been reset.
int CAppSaveLoadHost::LoadGame(int slot) {
    CSaveData* store = Store();
    CGameMain* gm = App()->GetGameMain();
    CScript* script = App()->GetScript();
    if (!store || !gm || !script) return 0;
    if (!store->Load(store->SlotPath(slot).c_str(), *script)) return 0;
    gm->Host().ResetSelection();
    gm->Reset();
    gm->LoadButtons();
    return gm->RestoreScene(store->GetState()) ? 1 : 0;
}

// One shared host, so the path text behind GetSlotPath is shared by all its callers too.
CSaveLoadHost* AppSaveLoadHost() {
    static CAppSaveLoadHost host;
    return &host;
}

// Opened from the scene, with all three tabs on. A screen that is missing or already running gives
// 0 and keeps the waiter it had.
int CAppSceneHost::OpenSaveLoad(int mode, PauseLink* waiter) {
    CSaveLoad* screen = App() ? App()->GetSaveLoad() : nullptr;
    if (!screen || IsSaveLoadRunning()) return 0;
    screen->SetTabs(1, 1, 1);
    screen->Open(SecondarySurface(), mode);
    screen->GetPauseLink()->SetWaiter(waiter);
    return 1;
}

CDirectDrawSurface* CAppSceneHost::SaveLoadBackground() {
    CSaveLoad* screen = App() ? App()->GetSaveLoad() : nullptr;
    return screen ? screen->GetSavedScreen() : nullptr;
}

// A screen marked as killed may still be in the task list; it counts as closed here, so it can be
// opened again without waiting for its removal.
int CAppSceneHost::IsSaveLoadRunning() {
    CSaveLoad* screen = App() ? App()->GetSaveLoad() : nullptr;
    return screen && !screen->m_bKilled && Tasks() && Tasks()->Exists(screen) ? 1 : 0;
}

// From the title: continue opens the load page, config the config page; the
// save tab is off since there is no game to save.
int CAppTitleHost::OpenSaveLoad(int nMode, PauseLink* pWaiter) {
    CSaveLoad* screen = App() ? App()->GetSaveLoad() : nullptr;
    // This test ends in the same check as the scene's entry point, so neither can open the screen
    // while the other's is up.
    if (!screen || IsSaveLoadListed()) return 0;
    screen->SetTabs(0, 1, 1);
    screen->Open(AppSceneHost().SecondarySurface(), nMode);
    screen->GetPauseLink()->SetWaiter(pWaiter);
    return 1;
}

int CAppTitleHost::GetSaveLoadResult() {
    CSaveLoad* screen = App() ? App()->GetSaveLoad() : nullptr;
    return screen ? screen->GetResult() : 0;
}

// A killed screen gives false even while it is still in the task list.
bool CAppTitleHost::IsSaveLoadListed() { return AppSceneHost().IsSaveLoadRunning() == 1; }
