/*
 * Connects the title screen to the running application: each call looks the application up again
 * and forwards to its window, surfaces, sounds or game scene, and the host keeps no data of its
 * own. Menu changes go through EnableItem, while the layout table and script variables can come
 * from the scene host. StartGame is the one call that joins several steps in a fixed order.
 */
#include "screens/title_host_app.h"

#include "effects/fade_cross.h"
#include "engine/mouse.h"
#include "engine/twl_app.h"
#include "game/app_scene_host.h"
#include "game/game_app.h"
#include "game/game_main.h"
#include "game/save_dialog.h"
#include "game/script.h"
#include "resources/resource_ids.h"
#include "screens/movie_hook.h"

namespace {

CGameApp* App() { return GetGameApp(); }

// Does nothing while there is no application, window or menu. Windows does not repaint the bar
// when an item changes, so DrawMenuBar follows.
void EnableItem(UINT uId, int nOn) {
    if (!App()) return;
    HWND hWnd = App()->GetWindow()->GetHandle();
    HMENU hMenu = hWnd ? GetMenu(hWnd) : nullptr;
    if (!hMenu) return;
    EnableMenuItem(hMenu, uId, MF_BYCOMMAND | (nOn ? MF_ENABLED : MF_GRAYED));
    DrawMenuBar(hWnd);
}

}  // namespace

// Created at the first call and kept until the program ends; callers share it and must not delete
// it.
CAppTitleHost* GetAppTitleHost() {
    static CAppTitleHost host;
    return &host;
}

CTaskManager* CAppTitleHost::GetTasks() { return App()->GetTaskManager(); }
CMsgReceiverList* CAppTitleHost::GetReceivers() { return App()->GetWindow()->GetReceivers(); }
CDirectDrawSurface* CAppTitleHost::GetScreen() { return App()->GetScreenSurface(); }
CDirectDrawSurface* CAppTitleHost::GetWorkSurface(int n) { return App()->GetWorkSurface(n); }
CFadeCross* CAppTitleHost::GetFadeCross() { return App()->GetFadeCross(9); }
CTimeWait* CAppTitleHost::GetTimeWait() { return App()->GetTimeWait(); }
CArchive* CAppTitleHost::GetPictureArchive() { return App()->GetPictureArchive(); }
LayoutRect CAppTitleHost::GetTitleRow(int i) {
    const CLayoutTable* pLayout = App()->GetLayoutTable();
    // The application's own table comes first, then the scene's. With neither, a default rectangle
    // is returned, so callers need no null check.
    if (!pLayout) pLayout = AppSceneHost().Layout();
    return pLayout ? pLayout->GetTitle(i) : LayoutRect{};
}
POINT CAppTitleHost::GetMousePos() { return CMouse::GetPos(); }
const char* CAppTitleHost::GetGameDirectory() { return App()->GetGameDirectory().c_str(); }
int32_t CAppTitleHost::GetClearFlag() {
    // A missing variable reads as a word that is no number: -1.
    CScript* pScript = AppSceneHost().Script();
    return pScript ? pScript->GetValue("g_clear_flg") : -1;
}
// Made exactly 1 or 0, because the title tests for 1.
int CAppTitleHost::ExistsAnySave() { return CSaveDialog::ExistsAny(GetGameDirectory()) ? 1 : 0; }

void CAppTitleHost::SetMenuEnables(int nTitle, int nSave, int nLoad, int nOptions) {
    EnableItem(IDM_RETURN_TO_TITLE, nTitle);
    EnableItem(IDM_SAVE, nSave);
    EnableItem(IDM_LOAD, nLoad);
    EnableItem(IDM_OPTIONS, nOptions);
}
void CAppTitleHost::EnableLoadMenu(int nOn) { EnableItem(IDM_LOAD, nOn); }
void CAppTitleHost::EnableOptionMenu(int nOn) { EnableItem(IDM_OPTIONS, nOn); }
void CAppTitleHost::RequestQuit() { App()->RequestQuit(); }
void CAppTitleHost::SetReplayFlag(int nOn) { App()->SetReplay(nOn ? 1 : 0); }
// A loaded game has its script prepared already, so StartScript is left out and pszScript may be
// null. Without a scene the call returns before touching the replay flag or the menu text.
void CAppTitleHost::StartGame(const char* pszScript, bool bLoaded) {
    CGameMain* pScene = App()->GetGameMain();
    if (!pScene) return;
    if (!bLoaded) pScene->StartScript(pszScript);
    pScene->Start();
    App()->SetReplay(0);
    AppSceneHost().SetTitleMenuText(nullptr);
}
int CAppTitleHost::PlayMovie(const char* pszPath, PauseLink* pWaiter) { return PlayMovieFile(pszPath, pWaiter); }
void CAppTitleHost::PlaySe04c() { App()->PlaySe04c(); }
void CAppTitleHost::PlaySe13a() { App()->PlaySe13a(); }
void CAppTitleHost::StopSystemSe() { App()->StopSystemSe(); }
