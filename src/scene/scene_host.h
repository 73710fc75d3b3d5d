// What the game scene asks of the rest of the program: the display, the task
// and receiver lists, the picture archive, the script object, the scene's
// cross-fade, and the screens and sub-tasks that other parts build (choices,
// backlog, date card, title, save/load, confirmation, extras, weather). The
// application installs the host; every default does nothing, so the scene
// runs (and is tested) without them.
#pragma once

#include "platform/win_types.h"
#include "script/layout_table.h"

class CArchive;
class CFontDraw;
class CLayoutTable;
class CDirectDrawSurface;
class CMsgReceiver;
class CMsgReceiverList;
class CScript;
class CTask;
class CTaskManager;
class PauseLink;
struct ScriptState;
struct WeatherRecord;

class CSceneHost {
public:
    virtual ~CSceneHost() = default;

    // --- the engine ----------------------------------------------------------
    virtual CTaskManager* Tasks() { return nullptr; }
    virtual CMsgReceiverList* Receivers() { return nullptr; }
    virtual CDirectDrawSurface* SecondarySurface() { return nullptr; }
    virtual CArchive* PictureArchive() { return nullptr; }
    virtual CScript* Script() { return nullptr; }
    virtual CFontDraw* Font() { return nullptr; }
    virtual CLayoutTable* Layout() { return nullptr; }
    // Rows of "help_data.csv" and "def_etc.csv" (zero without a layout).
    virtual LayoutRect GetHelpRow(int i);
    virtual LayoutRect GetEtcRow(int i);
    virtual HWND MainWindow() { return nullptr; }
    // Index of a file in the picture archive, -1 when it has none.
    virtual int FindPicture(const char* name) { return -1; }
    virtual DWORD Now();
    // The display's frame limit: 30, or 0 for none (skip mode).
    virtual void SetFrameRate(int fps) {}
    // Debug log.
    virtual void Log(const char* message) {}

    // --- the scene's cross-fade (the 100 ms screen update and window fades) --
    // Starts the fade of `ms` from `from` to `to` on `dest`, whole screen,
    // waiting and skippable, with `waiter` as its waiter; 1 when it runs.
    virtual int StartSceneFade(DWORD ms, CDirectDrawSurface* dest, CDirectDrawSurface* from,
                               CDirectDrawSurface* to, PauseLink* waiter) {
        return 0;
    }

    // --- application --------------------------------------------------------
    virtual int IsReplay() { return 0; }
    virtual void SetReplay(int on) {}
    virtual void SetTitleMenuText(const char* text) {}
    virtual void RequestQuit() {}
    virtual void PlaySe04b() {}
    virtual void PlaySe04c() {}
    virtual void PlaySe12b() {}
    virtual void PlaySe13a() {}
    virtual void FlushInputMessages() {}
    // The same, while a button press is handled: the first queued release is
    // that press's own (a tap shorter than a frame) and stays queued.
    virtual void FlushInputMessagesKeepingRelease() { FlushInputMessages(); }
    // Moves the pointer to (x, y) in screen coordinates.
    virtual void SetCursorPos(int x, int y) {}
    // Moves the pointer to (x, y) measured from the main window's top-left
    // corner below two menu-bar heights (where the choice pointer goes).
    virtual void PlaceCursorInWindow(int x, int y) {}
    virtual int IsMoviePlaying() { return 0; }

    // --- choices (the choice task) -------------------------------------------
    virtual void ShowChoices(ScriptState* state) {}
    virtual void ShowSelectMasks(ScriptState* state) {}
    virtual void LoadSelectMask(const char* name) {}
    // Choice rectangle i relative to the text layer; 0 when no choice is there.
    virtual int GetChoiceRect(int index, RECT* rect) { return 0; }
    // Choice index under a point relative to the text layer, -1 none.
    virtual int HitTestChoiceRect(int x, int y, RECT* rect) { return -1; }
    virtual int HitTestMask(int x, int y) { return -1; }
    // Jumps to a choice's target; 1 when it jumped.
    virtual int JumpToChoice(ScriptState* state, const char* script, const char* label, int call) {
        return 0;
    }
    virtual void ResetSelection() {}

    // --- backlog --------------------------------------------------------------
    virtual void OpenBacklog(CTask* caller, CMsgReceiver* receiver) {}
    virtual int BacklogCount() { return 0; }
    virtual void ClearBacklog() {}

    // --- date card, screens ---------------------------------------------------
    virtual int OpenDateCard(int month, int day, int weekday, int white, PauseLink* waiter) {
        return 0;
    }
    virtual int OpenSaveLoad(int mode, PauseLink* waiter) { return 0; }
    virtual CDirectDrawSurface* SaveLoadBackground() { return nullptr; }
    virtual int IsSaveLoadRunning() { return 0; }
    virtual int IsSettingsPanelRunning() { return 0; }
    virtual int IsTitleRunning() { return 0; }
    virtual void TitleRequestLoad() {}
    virtual void TitleRequestConfig() {}
    virtual void TitleOpen() {}
    virtual void TitleReopen() {}
    virtual void TitleLoadBackground() {}
    virtual int IsBacklogRunning() { return 0; }
    virtual void CloseBacklog() {}
    // The return-to-title question at (x, y); 1 when it opened.
    virtual int OpenConfirm(const char* text, int x, int y) { return 0; }
    virtual int IsConfirmRunning() { return 0; }
    virtual int ConfirmAnswer() { return 0; }
    virtual void PresetConfirmAnswer(int answer) {}
    virtual void OpenExtras() {}
    virtual void OpenMemoryAt() {}

    // --- weather -------------------------------------------------------------
    virtual void StopWeather() {}
    // kind 0 rain, 1 snow, 2 leaves; starts the effect from its saved record.
    virtual void RestartWeather(int kind, const WeatherRecord& record, CDirectDrawSurface* mask) {}
};

// The do-nothing host the scene uses until the application installs its own.
CSceneHost& NullSceneHost();
