#include "app/title_host_app.h"

#include "app/app_scene_host.h"
#include "app/game_app.h"
#include "effects/fade_cross.h"
#include "engine/twl_app.h"
#include "graphics/draw.h"
#include "scene/game_main.h"
#include "scene/movie_hook.h"
#include "screens/config_panel.h"
#include "screens/option_dialog.h"
#include "screens/title.h"
#include "script/script.h"

namespace {

CGameApp* App() { return GetGameApp(); }

}  // namespace

CAppTitleHost* GetAppTitleHost() {
    static CAppTitleHost host;
    return &host;
}

CTimeWait* CAppTitleHost::GetTimeWait() { return App()->GetTimeWait(); }
LayoutRect CAppTitleHost::GetTitleRow(int i) {
    const CLayoutTable* pLayout = App()->GetLayoutTable();
    if (!pLayout) pLayout = AppSceneHost().Layout();
    return pLayout ? pLayout->GetTitle(i) : LayoutRect{};
}
const char* CAppTitleHost::GetGameDirectory() { return App()->GetGameDirectory().c_str(); }
int32_t CAppTitleHost::GetClearFlag() {
    // A missing variable reads as a word that is no number: -1.
    CScript* pScript = AppSceneHost().Script();
    return pScript ? pScript->GetValue("g_clear_flg") : -1;
}

void CAppTitleHost::EnableLoadMenu(int nOn) { App()->EnableLoadMenu(nOn); }
void CAppTitleHost::EnableOptionMenu(int nOn) { App()->EnableOptionMenu(nOn); }
void CAppTitleHost::RequestQuit() { App()->RequestQuit(); }
void CAppTitleHost::DoOptionDialog() { App()->GetOptionDialog()->DoModal(1); }
bool CAppTitleHost::IsConfigPanelListed() {
    return App()->GetTaskManager()->Exists(static_cast<CTask*>(App()->GetConfigPanel()));
}
void CAppTitleHost::SetReplayFlag(int nOn) { App()->SetReplay(nOn ? 1 : 0); }
void CAppTitleHost::StartGame(const char* pszScript, bool bLoaded) {
    CGameMain* pScene = App()->GetGameMain();
    if (!pScene) return;
    if (!bLoaded && !pScene->StartScript(pszScript)) {
        // The script could not be read (its message has been shown): the
        // title, which pauses itself when it hands over, goes on at once and
        // fades back to its menu instead of leaving a scene with nothing to read.
        if (CTitle* pTitle = App()->GetTitle()) pTitle->GetPauseLink()->SetResume(1);
        return;
    }
    pScene->Start();
    App()->SetReplay(0);
    AppSceneHost().SetTitleMenuText(nullptr);
}
int CAppTitleHost::PlayMovie(const char* pszPath, PauseLink* pWaiter) { return PlayMovieFile(pszPath, pWaiter); }
void CAppTitleHost::PrepareMovie(const char* pszPath) { App()->PrepareMovie(pszPath); }
DWORD CAppTitleHost::GetMovieEndTime() { return App()->GetMovieEndTime(); }
void CAppTitleHost::WakeFrameAt(DWORD dwTime) { App()->GetDraw()->GetFrameLimiter().WakeAt(dwTime); }
void CAppTitleHost::StopSystemSe() { App()->StopSystemSe(); }
