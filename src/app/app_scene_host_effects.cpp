// The scene's host for what the effects and the title bring: the scene's
// cross-fade (entry 9), the weather (entries 27 to 29) and the title screen
// (entry 47).
#include "app/app_scene_host.h"
#include "app/game_app.h"
#include "effects/fade_cross.h"
#include "effects/weather_set.h"
#include "graphics/direct_draw_surface.h"
#include "engine/task_manager.h"
#include "platform/heap_policy.h"
#include "screens/title.h"

namespace {
// Null until both the application and its title exist, which is why each use below tests the
// result.
CTitle* Title() {
    CGameApp* pApp = GetGameApp();
    return pApp ? pApp->GetTitle() : nullptr;
}
}  // namespace

// The waiter is linked and skipping allowed only after Start has returned 1. On a 0 the waiter has
// not been tied to the fade, so the caller must carry on rather than wait for it.
int CAppSceneHost::StartSceneFade(DWORD ms, CDirectDrawSurface* dest, CDirectDrawSurface* from,
                                  CDirectDrawSurface* to, PauseLink* waiter) {
    CGameApp* pApp = GetGameApp();
    CFadeCross* pFade = pApp ? pApp->GetFadeCross(9) : nullptr;
    if (!pFade) return 0;
    if (pFade->Start(ms, dest, from, to, 1, nullptr) != 1) return 0;
    pFade->GetPauseLink()->SetWaiter(waiter);
    pFade->SetSkippable(1);
    return 1;
}

// A title that is still in the task list but paused counts as not running. The existence tests
// come first because the later ones use the pointers.
int CAppSceneHost::IsTitleRunning() {
    CTitle* pTitle = Title();
    CTaskManager* pTasks = Tasks();
    return pTitle && pTasks && pTasks->Exists(pTitle) && !pTitle->GetPauseLink()->IsPaused() ? 1 : 0;
}

void CAppSceneHost::TitleRequestLoad() {
    if (CTitle* pTitle = Title()) pTitle->RequestLoad();
}

void CAppSceneHost::TitleRequestConfig() {
    if (CTitle* pTitle = Title()) pTitle->RequestConfig();
}

// Freed memory is returned before the title opens, and this happens even when there is no title to
// open.
void CAppSceneHost::TitleOpen() {
    QmReturnFreedMemory();
    if (CTitle* pTitle = Title()) pTitle->Open();
}

void CAppSceneHost::TitleReopen() {
    if (CTitle* pTitle = Title()) pTitle->Reopen();
}

void CAppSceneHost::TitleLoadBackground() {
    if (CTitle* pTitle = Title()) pTitle->LoadBackground(0);
}

void CAppSceneHost::StopWeather() {
    CGameApp* pApp = GetGameApp();
    if (pApp && pApp->GetWeather()) pApp->GetWeather()->StopAll();
}

// The range test must stay ahead of the cast, since kind arrives as a plain number: 0, 1 and 2 go
// through, while -1 or 3 is ignored. A null mask is allowed and is passed on as no alpha mask.
void CAppSceneHost::RestartWeather(int kind, const WeatherRecord& record, CDirectDrawSurface* mask) {
    CGameApp* pApp = GetGameApp();
    CWeatherSet* pWeather = pApp ? pApp->GetWeather() : nullptr;
    if (!pWeather || kind < 0 || kind > 2) return;
    pWeather->Restart(static_cast<CWeatherCalls::Kind>(kind), record, SecondarySurface(),
                      mask ? mask->GetAlphaMask() : nullptr);
}
