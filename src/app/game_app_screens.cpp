// What the menu commands and keys ask of the game's screens. Each screen acts
// only while it runs; a screen that is not part of the program yet (the
// settings panel) takes nothing: a request no screen takes is logged.
#include "app/game_app.h"
#include "engine/error_log.h"
#include "scene/game_main.h"
#include "screens/cg_mode.h"
#include "screens/config_panel.h"
#include "screens/memory_mode.h"
#include "screens/movie.h"
#include "screens/movie_mci.h"
#include "screens/omake_mode.h"
#include "screens/save_load.h"
#include "screens/sound_mode.h"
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
    // The settings panel first. The save/load screen, when it runs, lies
    // over the scene: it is the one the player sees and asks.
    if (m_pConfigPanel && m_pConfigPanel->AskReturnToTitle(1)) return;
    if (m_pSoundMode && m_pSoundMode->AskReturnToTitle()) return;
    if (m_pCGMode && m_pCGMode->ReturnToTitle(0)) return;
    if (m_pMemoryMode && m_pMemoryMode->ReturnToTitle(0)) return;
    if (m_pSaveLoad && m_pSaveLoad->AskReturnToTitle(0)) return;
    if (m_pGameMain && m_pGameMain->AskReturnToTitle(0)) return;
    if (m_pOmakeMode && m_pOmakeMode->AskReturnToTitle()) return;
    NoScreen("return to title (T)");
}

void CGameApp::ReturnToTitleByMenu() {
    // The screens over the scene are asked before it.
    if (m_pCGMode && m_pCGMode->ReturnToTitle(1)) return;
    if (m_pMemoryMode && m_pMemoryMode->ReturnToTitle(1)) return;
    if (m_pSaveLoad && m_pSaveLoad->AskReturnToTitle(1)) return;
    if (m_pOmakeMode && m_pOmakeMode->AskReturnToTitle()) return;
    if (m_pGameMain && m_pGameMain->AskReturnToTitle(1)) return;
    NoScreen("return to title (menu)");
}

UINT CGameApp::IsMenuActionAllowed() {
    CTaskManager* tasks = GetTaskManager();
    if (m_pGameMain && RunsUnpaused(tasks, m_pGameMain, m_pGameMain->GetPauseLink())) return 1;
    if (m_pTitle && RunsUnpaused(tasks, m_pTitle, m_pTitle->GetPauseLink())) return 1;
    if (m_pMovie && RunsUnpaused(tasks, m_pMovie, m_pMovie->GetPauseLink())) return 1;
    if (m_pMciMovie && RunsUnpaused(tasks, m_pMciMovie, m_pMciMovie->GetPauseLink())) return 1;
    if (m_pConfigPanel && RunsUnpaused(tasks, m_pConfigPanel, m_pConfigPanel->GetPauseLink())) return 1;
    if (m_pSaveLoad && RunsUnpaused(tasks, m_pSaveLoad, m_pSaveLoad->GetPauseLink())) return 1;
    return 0;
}

// The L key opens the load screen only when there is a game to load.
bool CGameApp::SavedGameForLoadKey() { return CSaveDialog::ExistsAny(m_strGameDir.c_str()); }
