// What the options dialog asks of the program around it: the settings it
// edits, its owner window, the text rasteriser for its sample, and what must
// follow when the player applies the settings.
#pragma once

#include "platform/win_types.h"

class CFontDraw;
struct SystemSettings;

class COptionDialogHost {
public:
    virtual ~COptionDialogHost() = default;
    // The store's settings record.
    virtual SystemSettings* GetSettings() = 0;
    virtual HWND GetMainWindow() = 0;
    virtual CFontDraw* GetFontDraw() = 0;
    // After the settings were replaced: the menu's check marks, the backlog's
    // voice volumes, the scene's message windows and channel volumes.
    virtual void RefreshMenuChecks() = 0;
    virtual void ApplyBacklogVoiceVolumes() = 0;
    virtual void RefreshSceneWindows() = 0;
    // The scene's voice-wait flag, and stopping the voice channels (5 to 10)
    // whose buffer plays.
    virtual int GetVoiceWait() = 0;
    virtual void ClearVoiceWait() = 0;
    virtual void StopPlayingVoices() = 0;
};
