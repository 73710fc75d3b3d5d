// The title's host in the running game: the game application's own objects.
#pragma once

#include "app/app_screen_host.h"
#include "screens/title_host.h"

class CAppTitleHost : public TAppScreenHost<CTitleHost> {
public:
    CTimeWait* GetTimeWait() override;
    LayoutRect GetTitleRow(int i) override;
    const char* GetGameDirectory() override;
    int32_t GetClearFlag() override;
    void EnableLoadMenu(int nOn) override;
    void EnableOptionMenu(int nOn) override;
    void StopSystemSe() override;
    void RequestQuit() override;
    void SetReplayFlag(int nOn) override;
    void StartGame(const char* pszScript, bool bLoaded) override;
    int PlayMovie(const char* pszPath, PauseLink* pWaiter) override;
    void PrepareMovie(const char* pszPath) override;
    DWORD GetMovieEndTime() override;
    void WakeFrameAt(DWORD dwTime) override;
    // The save and load screen (app/app_scene_host_saveload.cpp).
    int OpenSaveLoad(int nMode, PauseLink* pWaiter) override;
    int GetSaveLoadResult() override;
    // The extras screens (app/extras_host_app.cpp).
    int OpenExtras(int nState, PauseLink* pWaiter) override;
    void DoOptionDialog() override;
    bool IsConfigPanelListed() override;
    bool IsSaveLoadListed() override;
};

// The one host of the running game.
CAppTitleHost* GetAppTitleHost();
