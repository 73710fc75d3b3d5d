// The options dialog's host in the running game: the store's settings, the
// main window, the text rasteriser, and the menu, backlog and scene that
// follow applied settings.
#pragma once

#include "screens/option_dialog_host.h"

class CGameApp;

class CAppOptionDialogHost : public COptionDialogHost {
public:
    SystemSettings* GetSettings() override;
    HWND GetMainWindow() override;
    CFontDraw* GetFontDraw() override;
    void RefreshMenuChecks() override;
    void ApplyBacklogVoiceVolumes() override;
    void RefreshSceneWindows() override;
    int GetVoiceWait() override;
    void ClearVoiceWait() override;
    void StopPlayingVoices() override;
};

// The one host of the running game (over GetGameApp()).
CAppOptionDialogHost* GetAppOptionDialogHost();
