// The settings panel's host in the running game: the application's objects.
// The confirmation dialog is not part of this program yet: its seam keeps the
// host's default (nothing opens; the answer is the last one preset, else no).
#pragma once

#include "app/app_screen_host.h"
#include "screens/config_panel_host.h"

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
};

CAppConfigPanelHost* GetAppConfigPanelHost();
