// The settings panel's host in the running game: the application's objects,
// the confirmation dialog among them.
#pragma once

#include "app/app_screen_host.h"
#include "screens/config_panel_host.h"

// Task list, surfaces, menu, interface sounds and the dialog itself come from TAppScreenHost; only
// what the panel needs beyond those is added here.
class CAppConfigPanelHost : public TAppScreenHost<CConfigPanelHost> {
public:
    SystemSettings* GetSettings() override;
    bool IsSceneRunning() override;
    void EndScene() override;
    void ReopenTitle() override;
    void QuitNow() override;
    void SetScreenMode(int full) override;
    int IsFullScreen() override;
    void ApplyChannelMutes() override;
    void ApplyBacklogVoiceVolumes() override;
    void RefreshSceneWindows() override;
    void SetBgmLevel(int level) override;
    void PlaySample(const char* name, int level) override;
    // Returns 0 when the question could not be put, in which case there is no new answer to wait
    // for.
    int OpenConfirm(const char* text, int centred) override;
    bool IsConfirmRunning() override;
    int GetConfirmAnswer() override;
    void PresetConfirmAnswer(int answer) override;
};

// The one shared instance, which callers must not delete.
CAppConfigPanelHost* GetAppConfigPanelHost();
