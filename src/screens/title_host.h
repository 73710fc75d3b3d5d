// What the title screen asks of the application around it: the pictures it
// draws into and fades between, the shared fade and timed wait, the game
// data, the menus and sounds, and the game and screens it opens. The running
// game gives the application's own objects (title_host_app.cpp); tests give
// their own.
#pragma once

#include "platform/win_types.h"
#include "screens/screen_host.h"
#include "script/layout_table.h"

class CArchive;
class CDirectDrawSurface;
class CFadeCross;
class CMsgReceiverList;
class CTaskManager;
class CTimeWait;
class PauseLink;

class CTitleHost : public CScreenHost {
public:
    virtual ~CTitleHost() = default;

    virtual CTimeWait* GetTimeWait() = 0;
    // Row i of the title's layout table "def_title.csv".
    virtual LayoutRect GetTitleRow(int i) = 0;
    virtual const char* GetGameDirectory() = 0;
    // The script variable "g_clear_flg" (-1 when it does not exist).
    virtual int32_t GetClearFlag() = 0;

    virtual void EnableLoadMenu(int nOn) = 0;
    virtual void EnableOptionMenu(int nOn) = 0;
    virtual void StopSystemSe() = 0;
    virtual void RequestQuit() = 0;
    virtual void SetReplayFlag(int nOn) = 0;

    // StartScript and Start of the game scene, the replay flag cleared and the
    // return-to-title menu text set; bLoaded starts the game a load prepared.
    virtual void StartGame(const char* pszScript, bool bLoaded) = 0;
    // Plays a movie file; 1 when it plays and will wake pWaiter, 0 otherwise.
    virtual int PlayMovie(const char* pszPath, PauseLink* pWaiter) = 0;
    // Opens a movie file ahead of its PlayMovie, quietly; null gives it up.
    virtual void PrepareMovie(const char* pszPath) { (void)pszPath; }
    // When the movie PlayMovie started ends by its length (0: none plays).
    virtual DWORD GetMovieEndTime() { return 0; }
    // A frame is wanted at dwTime, when a wait the title waits on ends: the
    // display's frame before it rests only until then (0: none wanted).
    virtual void WakeFrameAt(DWORD dwTime) { (void)dwTime; }
    // Opens the save/load/config screen in a mode (1 load, 2 config); 1 when it
    // opened and will wake pWaiter.
    virtual int OpenSaveLoad(int nMode, PauseLink* pWaiter) = 0;
    // What the last save/load visit left: 0 when nothing was loaded.
    virtual int GetSaveLoadResult() = 0;
    // Opens an extras screen (15 gallery, 16 music, 17 scene replay, the
    // title states that open them); 1 when it opened and will wake pWaiter.
    virtual int OpenExtras(int nState, PauseLink* pWaiter) = 0;
    virtual void DoOptionDialog() = 0;
    virtual bool IsConfigPanelListed() = 0;
    virtual bool IsSaveLoadListed() = 0;
};
