// What the in-game settings panel asks of the program around it, beyond
// every screen's needs: the settings, the scene, the title, the screen mode,
// the BGM channels and the sample voice, and the confirmation dialog.
#pragma once

#include "screens/screen_host.h"

struct SystemSettings;

class CConfigPanelHost : public CScreenHost {
public:
    virtual SystemSettings* GetSettings() = 0;
    virtual bool IsSceneRunning() = 0;
    virtual void EndScene() = 0;
    virtual void ReopenTitle() = 0;
    virtual void QuitNow() = 0;
    // CGameApp::SetScreenMode; and what the display shows now.
    virtual void SetScreenMode(int full) = 0;
    virtual int IsFullScreen() = 0;
    // The scene's channel mutes, the backlog's voice volumes, the scene's
    // message windows and channel volumes.
    virtual void ApplyChannelMutes() = 0;
    virtual void ApplyBacklogVoiceVolumes() = 0;
    virtual void RefreshSceneWindows() = 0;
    // BGM channels 0 and 1 at once, at a level as the settings keep volumes
    // (100 - percent).
    virtual void SetBgmLevel(int level) = 0;
    // A sample played once on the backlog's voice channel from the sound
    // archive, at such a level.
    virtual void PlaySample(const char* name, int level) = 0;

    // The confirmation dialog. Until the program has one, nothing opens
    // (refused), and the answer reads as the last one preset, else 1 (no).
    virtual int OpenConfirm(const char* text, int centred) {
        (void)text;
        (void)centred;
        m_nConfirmAnswer = 1;
        return 0;
    }
    virtual bool IsConfirmRunning() { return false; }
    virtual int GetConfirmAnswer() { return m_nConfirmAnswer ? m_nConfirmAnswer : 1; }
    virtual void PresetConfirmAnswer(int answer) { m_nConfirmAnswer = answer; }

protected:
    int m_nConfirmAnswer = 0;
};
