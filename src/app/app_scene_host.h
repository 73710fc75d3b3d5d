// The scene's host in the running game: the application's task list, main
// window, display, archives and log. Objects that other parts bring (the
// script object, the rasteriser, the layout tables, the cross-fade, the
// screens) are linked in by the application as they are created; until then
// the scene's defaults apply.
#pragma once

#include "scene/scene_host.h"

class CHistory;
class CHistoryHost;

class CAppSceneHost : public CSceneHost {
public:
    CTaskManager* Tasks() override;
    CMsgReceiverList* Receivers() override;
    CDirectDrawSurface* SecondarySurface() override;
    CArchive* PictureArchive() override;
    CScript* Script() override { return m_pScript; }
    CFontDraw* Font() override { return m_pFont; }
    CLayoutTable* Layout() override { return m_pLayout; }
    HWND MainWindow() override;
    void SetFrameRate(int fps) override;
    int FindPicture(const char* name) override;
    void Log(const char* message) override;
    int IsReplay() override;
    int IsMoviePlaying() override;
    void SetReplay(int on) override;
    void SetTitleMenuText(const char* text) override;
    void RequestQuit() override;
    void FlushInputMessages() override;
    void FlushInputMessagesKeepingRelease() override;
    void SetCursorPos(int x, int y) override;
    void PlaceCursorInWindow(int x, int y) override;
    // The scene's cross-fade and the title (app_scene_host_effects.cpp).
    int StartSceneFade(DWORD ms, CDirectDrawSurface* dest, CDirectDrawSurface* from, CDirectDrawSurface* to,
                       PauseLink* waiter) override;
    int IsTitleRunning() override;
    void TitleRequestLoad() override;
    void TitleRequestConfig() override;
    void TitleOpen() override;
    void TitleReopen() override;
    void TitleLoadBackground() override;
    // The rain, snow and leaves (entries 27 to 29).
    void StopWeather() override;
    void RestartWeather(int kind, const WeatherRecord& record, CDirectDrawSurface* mask) override;
    // The date card (entry 38; app_scene_host_date.cpp).
    int OpenDateCard(int month, int day, int weekday, int white, PauseLink* waiter) override;
    // The interface sounds on the application's channel 4 (app_scene_host_sound.cpp).
    void PlaySe04b() override;
    void PlaySe04c() override;
    void PlaySe12b() override;
    void PlaySe13a() override;
    // The save and load screen (app_scene_host_saveload.cpp).
    int OpenSaveLoad(int mode, PauseLink* waiter) override;
    CDirectDrawSurface* SaveLoadBackground() override;
    int IsSaveLoadRunning() override;
    // The confirmation dialog (entry 49; app_confirm_host.cpp).
    int OpenConfirm(const char* text, int x, int y) override;
    int IsConfirmRunning() override;
    int ConfirmAnswer() override;
    void PresetConfirmAnswer(int answer) override;
    // The backlog screen (app_scene_host_backlog.cpp).
    void OpenBacklog(CTask* caller, CMsgReceiver* receiver) override;
    int BacklogCount() override;
    void ClearBacklog() override;
    int IsBacklogRunning() override;
    void CloseBacklog() override;
    CHistory* m_pHistory = nullptr;
    // The choices (app_scene_host_choices.cpp).
    void ShowChoices(ScriptState* state) override;
    void ShowSelectMasks(ScriptState* state) override;
    void LoadSelectMask(const char* name) override;
    int GetChoiceRect(int index, RECT* rect) override;
    int HitTestChoiceRect(int x, int y, RECT* rect) override;
    int HitTestMask(int x, int y) override;
    int JumpToChoice(ScriptState* state, const char* script, const char* label, int call) override;
    void ResetSelection() override;
    // The extras screens at a replay's end and return (app/extras_host_app.cpp).
    void OpenExtras() override;
    void OpenMemoryAt() override;

    CScript* m_pScript = nullptr;
    CFontDraw* m_pFont = nullptr;
    CLayoutTable* m_pLayout = nullptr;
};

// The one host of the running game.
CAppSceneHost& AppSceneHost();
// What the backlog screen asks of the running game.
CHistoryHost* AppHistoryHost();

// What the date screens use of the running game.
class CDateHost;
CDateHost& AppDateHost();

// The save and load screen's host in the running game.
class CSaveLoadHost;
CSaveLoadHost* AppSaveLoadHost();

// The confirmation dialog's host in the running game.
class CConfirmHost;
CConfirmHost* AppConfirmHost();
