// What the menu commands and keys ask of the game's screens. Each screen acts
// only while it runs; a screen that is not part of the program yet (the
// settings panel, the extras screens, the movie players) takes nothing: a
// request no screen takes is logged.
#include "app/game_app.h"
#include "engine/error_log.h"
#include "scene/game_main.h"
#include "screens/save_load.h"
#include "screens/title.h"
#include "script/save_dialog.h"

namespace {

void NoScreen(const char* request) { g_ErrorLog.Printf("%s: no screen takes it", request); }

bool RunsUnpaused(CTaskManager* tasks, CTask* task, PauseLink* link) {
    return task && tasks->Exists(task) && !link->IsPaused();
}

}  // namespace

void CGameApp::SceneStopAutoSkip() {
    if (m_pGameMain) m_pGameMain->StopAutoSkip();
}

void CGameApp::SceneRequestSave() {
    if (m_pGameMain) m_pGameMain->RequestSave();
}

void CGameApp::SceneRequestLoad() {
    if (m_pGameMain) m_pGameMain->RequestLoad();
}

void CGameApp::RequestConfigScreen() {
    if (m_pGameMain) m_pGameMain->RequestConfig();
    if (m_pTitle) m_pTitle->RequestConfig();
}

void CGameApp::ReturnToTitleByKey() {
    // The settings panel, the music screen, the gallery and the scene replay
    // screen would be asked before the scene; none of them is built yet.
    // The save/load screen, when it runs, lies over the scene: it is the one
    // the player sees and asks.
    if (m_pSaveLoad && m_pSaveLoad->AskReturnToTitle(0)) return;
    if (m_pGameMain && m_pGameMain->AskReturnToTitle(0)) return;
    // The extras screen, not built yet, would follow.
    NoScreen("return to title (T)");
}

void CGameApp::ReturnToTitleByMenu() {
    // The save/load screen is asked before the scene (so would the gallery,
    // the scene replay and the extras screens, which are not built yet).
    if (m_pSaveLoad && m_pSaveLoad->AskReturnToTitle(1)) return;
    if (m_pGameMain && m_pGameMain->AskReturnToTitle(1)) return;
    NoScreen("return to title (menu)");
}

bool CGameApp::IsMoviePlaying() { return false; }

UINT CGameApp::IsMenuActionAllowed() {
    CTaskManager* tasks = GetTaskManager();
    if (m_pGameMain && RunsUnpaused(tasks, m_pGameMain, m_pGameMain->GetPauseLink())) return 1;
    if (m_pTitle && RunsUnpaused(tasks, m_pTitle, m_pTitle->GetPauseLink())) return 1;
    // The movie players and the settings panel are not part of the program yet.
    if (m_pSaveLoad && RunsUnpaused(tasks, m_pSaveLoad, m_pSaveLoad->GetPauseLink())) return 1;
    return 0;
}

// The L key opens the load screen only when there is a game to load.
bool CGameApp::SavedGameForLoadKey() { return CSaveDialog::ExistsAny(m_strGameDir.c_str()); }
