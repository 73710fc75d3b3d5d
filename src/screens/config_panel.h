// The in-game settings panel: a full-screen panel over the game with
// sliders for the BGM, sound-effect, voice and auto-wait settings, option
// buttons for text speed, skipping unread text, effects and the screen mode,
// and three buttons that apply and leave, return to the title or quit. It
// edits its own values and writes them into the settings only on leaving
// with apply (or with quit).
#pragma once

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/user32.h"

class CConfigPanelHost;

class CConfigPanel : public CTask, public CMsgReceiver {
public:
    static constexpr UINT kPriority = 0x70000000u;
    enum { kShown = 1, kLeaving = 2, kAnswer = 3 };
    enum { kEndTitle = 0, kEndApply = 1, kEndQuit = 2 };

    explicit CConfigPanel(CConfigPanelHost* host);
    ~CConfigPanel() override;

    // Lists the task and the receiver, pauses the screens' band and fills the
    // values from the settings; the pictures are the caller's to load (the
    // background, the parts sheet). Nothing in the game calls it.
    int Start(PauseLink* waiter);
    void End();
    int Apply();
    int AskReturnToTitle(int centred);
    void Draw(CDirectDrawSurface* surface);
    void Update();
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The control at (x, y) (0: none); for a slider also its value there.
    int HitTest(int x, int y, int* value);

    CDirectDrawSurface* GetBackground() { return &m_Background; }
    CDirectDrawSurface* GetParts() { return &m_Parts; }
    PauseLink* GetPauseLink() { return &m_PauseLink; }
    int GetState() const { return m_nState; }
    int GetEndRequest() const { return m_nEndRequest; }
    int GetSlider(int control) const;  // controls 1 to 9
    int GetTextSpeedOption() const { return m_nTextSpeed; }
    int GetEffectsOption() const { return m_nEffects; }
    int GetSkipUnreadOption() const { return m_bSkipUnread; }

private:
    static int SliderValue(int control, int x);
    void SetSlider(int control, int value);
    void Choose(int control);
    void PlaySliderSample(int control);

    CConfigPanelHost* m_pHost;
    PauseLink m_PauseLink;
    CDirectDrawSurface m_Background;
    CDirectDrawSurface m_Parts;
    CDirectDrawSurface m_Spare;
    int32_t m_nState = 0;
    int32_t m_nBgm = 0;
    int32_t m_nSe = 0;
    int32_t m_anVoice[6] = {};
    int32_t m_nAutoWait = 0;
    uint8_t m_bSkipUnread = 0;
    int32_t m_nEffects = 0;
    int32_t m_nTextSpeed = 0;
    uint8_t m_bFullScreen = 0;
    int32_t m_nActive = 0;
    int32_t m_nEndRequest = 1;
    int32_t m_nConfirmPending = 0;
    int32_t m_nButtonHeld = 0;
};
