// What the save and load screen asks of the application around it: the
// screen pictures and the shared fade, its layout rows, the save slots, the
// scene it saves and restores, the menus and the interface sounds. The
// running game gives the application's objects (app_scene_host_saveload.cpp);
// tests give their own.
#pragma once

#include "platform/win_types.h"
#include "screens/screen_host.h"
#include "script/layout_table.h"

class CArchive;
class CDirectDrawSurface;
class CFadeCross;
class CMsgReceiverList;
class CTaskManager;
struct SystemSettings;

class CSaveLoadHost : public CScreenHost {
public:
    virtual ~CSaveLoadHost() = default;

    // Row i of "def_saveload.csv".
    virtual LayoutRect GetRow(int i) = 0;
    virtual DWORD Now() = 0;
    virtual int IsReplay() = 0;
    virtual void PlaySe13b() = 0;
    virtual void Log(const char* message) = 0;

    // The game scene: whether its task is listed, its system-button picture
    // (loaded when it is not yet), and its composed picture.
    virtual int IsSceneListed() = 0;
    virtual CDirectDrawSurface* GetSystemButtons() = 0;
    virtual CDirectDrawSurface* GetSceneComposed() = 0;

    // The slots: the file of slot n, the settings' last saved slot.
    virtual const char* GetSlotPath(int slot) = 0;
    virtual int GetLastSlot() = 0;
    virtual void SetLastSlot(int slot) = 0;
    // Fills the save header from the running game (date, scene name, page
    // text, image records) and writes slot n with the scene's thumbnail and
    // the read-text log; 0 when the file could not be written.
    virtual int WriteGame(int slot) = 0;
    // Loads slot n into the game state and rebuilds the scene; 1 on success.
    virtual int LoadGame(int slot) = 0;
    // Black anti-aliased 18x18 text at (x, y).
    virtual void DrawText(CDirectDrawSurface* surface, const char* text, int x, int y) = 0;
    virtual void ShowSaveError() = 0;
    // Said when a chosen slot could not be loaded (a damaged file, or a save
    // whose script is not in the archive).
    virtual void ShowLoadError() = 0;
    // Ends the game scene when it runs and reopens the title.
    virtual void ReturnToTitle() = 0;

    // The config page: row i of "def_config.csv", the settings record it
    // writes, the volumes applied to every channel again, and the switch
    // between window and full screen.
    virtual LayoutRect GetConfigRow(int i) { return LayoutRect{}; }
    virtual SystemSettings* GetSettings() { return nullptr; }
    virtual void ApplyVolumes() {}
    virtual void SetScreenMode(int full) {}
};
