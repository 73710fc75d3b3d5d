// What the menu commands and keys ask of the game's screens. A screen that is
// not part of the program yet takes nothing: the request is logged and
// dropped, as a command that finds no running screen does nothing.
#include "engine/error_log.h"
#include "game/game_app.h"
#include "game/save_dialog.h"

namespace {

void NoScreen(const char* request) { g_ErrorLog.Printf("%s: no screen takes it", request); }

}  // namespace

void CGameApp::SceneStopAutoSkip() {}

void CGameApp::SceneRequestSave() { NoScreen("save"); }

void CGameApp::SceneRequestLoad() { NoScreen("load"); }

void CGameApp::RequestConfigScreen() { NoScreen("config"); }

void CGameApp::ReturnToTitleByKey() { NoScreen("return to title (T)"); }

void CGameApp::ReturnToTitleByMenu() { NoScreen("return to title (menu)"); }

bool CGameApp::IsMoviePlaying() { return false; }

// The screens a menu action may interrupt: the scene, the title, the movie
// players, the settings panel and the save/load screen, when one of them is
// listed and not paused.
UINT CGameApp::IsMenuActionAllowed() { return 0; }

// The L key opens the load screen only when there is a game to load.
bool CGameApp::SavedGameForLoadKey() { return CSaveDialog::ExistsAny(m_strGameDir.c_str()); }
