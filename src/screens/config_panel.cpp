/*
 * Runs the settings panel on its own copy of the values. Start fills the copy from the settings,
 * mouse messages change it, and Apply writes it back when the panel is left with apply or quit.
 * Update drives three states: shown draws the panel, leaving asks or presets the confirmation, and
 * answer either finishes or goes back to shown. The screen mode is the exception, as it takes
 * effect and is stored at once. Control numbers tie everything together: 1 to 9 are sliders, 10 to
 * 19 options, 20 to 22 the leave buttons.
 */
#include "screens/config_panel.h"

#include <algorithm>

#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "platform/codepage.h"
#include "screens/config_panel_host.h"
#include "screens/modal_screen.h"
#include "script/system_settings.h"

namespace {

const char kReturnQuestion[] = "タイトルに戻ります、宜しいですか？";
const char kQuitQuestion[] = "ゲームを終了します、宜しいですか？";

// The samples played when a sound-effect or voice slider is let go.
const char* const kSamples[] = {"sesample.ogg", "lobe3830.ogg", "guti3623.ogg", "feko3064.ogg",
                                "dani2524.ogg", "rela0432.ogg", "mipo0021.ogg"};

// Both ends are excluded here, so 138 to 309 accepts 139 to 308; HalfOpen takes in the lower end.
bool Open(int v, int lo, int hi) { return v > lo && v < hi; }
bool HalfOpen(int v, int lo, int hi) { return v >= lo && v < hi; }

// Option buttons: target y and source y in the parts sheet.
struct OptionRow {
    // The number HitTest returns for this button.
    int control;
    int x;
    int y;
    int sy;
};
// A button's picture is 25 high and starts one pixel above its hit band: control 10 is drawn from
// 217 and hit from 218 to 241.
const OptionRow kRows[] = {
    {10, 138, 217, 0},   {11, 138, 244, 25},  {12, 138, 271, 50},  {13, 138, 343, 75},  {14, 138, 370, 100},
    {15, 138, 469, 125}, {16, 138, 496, 150}, {17, 138, 523, 175}, {18, 476, 370, 225}, {19, 476, 397, 200},
    {20, 476, 469, 250}, {21, 476, 496, 275}, {22, 476, 523, 300},
};

}  // namespace

CConfigPanel::CConfigPanel(CConfigPanelHost* host) : m_pHost(host) { SetHandler(0, &CConfigPanel::Update); }

CConfigPanel::~CConfigPanel() { SetHandler(0, &CTask::EmptyHandler); }

// The settings keep volumes as 100 minus the percentage, so a stored 30 puts the slider at 70. The
// auto wait is kept in tenths of the slider's range, so 7 becomes 70. Clamping keeps odd stored
// values on the track.
int CConfigPanel::Start(PauseLink* waiter) {
    const SystemSettings* s = m_pHost->GetSettings();
    m_nBgm = std::clamp(100 - s->bgmVolume, 0, 100);
    m_nSe = std::clamp(100 - s->seVolume, 0, 100);
    for (int k = 0; k < 6; ++k) m_anVoice[k] = std::clamp(100 - s->voiceVolumes[k], 0, 100);
    m_nAutoWait = std::clamp(s->autoWait1 * 10, 0, 100);
    m_bSkipUnread = s->skipUnread ? 1 : 0;
    m_nEffects = std::clamp(s->effects, 0, 2);
    // Options and stored speeds are numbered differently: stored 0 is option 0, 1 is option 2, and
    // other values, such as 3, are option 1. Apply's table must stay the inverse of this.
    m_nTextSpeed = s->textSpeed == 0 ? 0 : s->textSpeed == 1 ? 2 : 1;
    m_bFullScreen = s->fullScreen ? 1 : 0;
    m_nActive = 0;
    m_nEndRequest = kEndApply;
    m_nConfirmPending = 0;
    m_nButtonHeld = 0;
    m_nState = kShown;
    OpenModalScreen(this, this, &m_PauseLink, kPriority, m_pHost->GetTasks(), m_pHost->GetReceivers());
    m_PauseLink.SetWaiter(waiter);
    return 1;
}

// Frees the pictures too, so they have to be loaded again before the panel is next shown.
void CConfigPanel::End() {
    m_Background.Free();
    m_Parts.Free();
    m_Spare.Free();
    CloseModalScreen(this, this, &m_PauseLink, m_pHost->GetTasks(), m_pHost->GetReceivers());
}

int CConfigPanel::Apply() {
    SystemSettings* s = m_pHost->GetSettings();
    static const int kSpeeds[] = {0, 3, 1};
    s->textSpeed = kSpeeds[std::clamp(m_nTextSpeed, 0, 2)];
    s->bgmVolume = 100 - m_nBgm;
    s->seVolume = 100 - m_nSe;
    for (int k = 0; k < 6; ++k) s->voiceVolumes[k] = 100 - m_anVoice[k];
    // The division drops the last digit: a slider at 57 is stored as 5 and comes back as 50 at the
    // next Start.
    s->autoWait1 = m_nAutoWait / 10;
    s->autoWait2 = m_nAutoWait / 10;
    s->fullScreen = m_bFullScreen;
    s->effects = m_nEffects;
    s->skipUnread = m_bSkipUnread;
    m_pHost->ApplyChannelMutes();
    return 1;
}

// Refuses when the panel is not listed, is already killed or a confirmation is running. On success
// it just raises the flag; Update picks it up and reads the answer.
int CConfigPanel::AskReturnToTitle(int centred) {
    CTaskManager* tasks = m_pHost->GetTasks();
    if (!tasks->Exists(static_cast<CTask*>(this)) || m_bKilled || m_pHost->IsConfirmRunning()) return 0;
    if (!m_pHost->OpenConfirm(SJ(kReturnQuestion), centred)) return 0;
    m_nConfirmPending = 1;
    return 1;
}

// Voice sliders 3 to 8 map to array entries 0 to 5. A number that is no slider reads as 0, and
// SetSlider ignores it.
int CConfigPanel::GetSlider(int control) const {
    switch (control) {
        case 1: return m_nBgm;
        case 2: return m_nSe;
        case 9: return m_nAutoWait;
        default: return control >= 3 && control <= 8 ? m_anVoice[control - 3] : 0;
    }
}

void CConfigPanel::SetSlider(int control, int value) {
    switch (control) {
        case 1: m_nBgm = value; break;
        case 2: m_nSe = value; break;
        case 9: m_nAutoWait = value; break;
        default:
            if (control >= 3 && control <= 8) m_anVoice[control - 3] = value;
            break;
    }
}

// The knob is 11 pixels wide and travels 120, so the origin lies 5 pixels right of the knob's
// leftmost edge, at its middle. At x = 621, (621 - 561) * 100 / 120 gives 50, and Draw puts the
// knob at 556 + 60 = 616, centred on 621 again.
int CConfigPanel::SliderValue(int control, int x) {
    const int left = control == 9 ? 217 : 556;
    const int origin = control == 9 ? 222 : 561;
    if (x < left) return 0;
    if (x > left + 120) return 100;
    return std::clamp((x - origin) * 100 / 120, 0, 100);
}

// The regions do not overlap, so the order of the tests has no effect on the result.
int CConfigPanel::HitTest(int x, int y, int* value) {
    if (value) *value = 0;
    // The leave buttons are 27 pixels apart, with bands starting at 470, 497 and 524 for controls
    // 20, 21 and 22.
    auto leave = [&](int k) { return Open(x, 476, 647) && HalfOpen(y, 470 + 27 * k, 494 + 27 * k); };
    auto left = [&](int top, int bottom) { return Open(x, 138, 309) && HalfOpen(y, top, bottom); };
    auto screen = [&](int top, int bottom) { return Open(x, 476, 647) && HalfOpen(y, top, bottom); };
    int hit = 0;
    if (leave(1)) hit = 21;
    else if (leave(0)) hit = 20;
    else if (leave(2)) hit = 22;
    else if (left(344, 368)) hit = 13;
    else if (left(371, 395)) hit = 14;
    else if (screen(371, 395)) hit = 18;
    else if (screen(398, 422)) hit = 19;
    else if (left(218, 242)) hit = 10;
    else if (left(245, 269)) hit = 11;
    else if (left(272, 296)) hit = 12;
    else if (left(470, 494)) hit = 15;
    else if (left(497, 521)) hit = 16;
    else if (left(524, 548)) hit = 17;
    else if (Open(x, 556, 686) && HalfOpen(y, 91, 111)) hit = 1;
    else if (Open(x, 556, 686) && HalfOpen(y, 119, 139)) hit = 2;
    else {
        for (int k = 0; k < 6 && !hit; ++k)
            if (HalfOpen(x, 557, 686) && Open(y, 146 + 28 * k, 167 + 28 * k)) hit = 3 + k;
        if (!hit && HalfOpen(x, 218, 347) && HalfOpen(y, 120, 140)) hit = 9;
    }
    // Uses the same origins as SliderValue, so a press brings the middle of the knob under the
    // mouse.
    if (value && hit >= 1 && hit <= 9) {
        const int origin = hit == 9 ? 222 : 561;
        *value = std::clamp((x - origin) * 100 / 120, 0, 100);
    }
    return hit;
}

void CConfigPanel::Choose(int control) {
    switch (control) {
        case 10: m_nTextSpeed = 1; break;
        case 11: m_nTextSpeed = 2; break;
        case 12: m_nTextSpeed = 0; break;
        case 13: m_bSkipUnread = 0; break;
        case 14: m_bSkipUnread = 1; break;
        case 15: m_nEffects = 1; break;
        case 16: m_nEffects = 2; break;
        case 17: m_nEffects = 0; break;
        case 18:
        case 19:
            // Written to the settings right away because Draw reads the real display mode back in
            // each time; leaving without Apply does not undo it.
            m_bFullScreen = control == 18 ? 1 : 0;
            m_pHost->GetSettings()->fullScreen = m_bFullScreen;
            m_pHost->SetScreenMode(m_bFullScreen);
            break;
        default: break;
    }
}

// The BGM slider has no sample since its level is already heard while dragging. Control 2 takes
// the first name and control 8 the seventh; the level is inverted, as in the settings.
void CConfigPanel::PlaySliderSample(int control) {
    if (control < 2 || control > 8) return;
    m_pHost->PlaySample(kSamples[control - 2], 100 - GetSlider(control));
}

LRESULT CConfigPanel::WndProc(HWND, UINT msg, WPARAM, LPARAM lParam) {
    if (m_PauseLink.IsPaused()) return 0;
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (msg) {
        case WM_MOUSEMOVE:
            if (m_nActive >= 1 && m_nActive <= 9) {
                // A drag looks only at x, so it goes on when the mouse leaves the slider's band,
                // until the button is let go.
                SetSlider(m_nActive, SliderValue(m_nActive, x));
                if (m_nActive == 1) m_pHost->SetBgmLevel(100 - m_nBgm);
            }
            return 0;
        case WM_LBUTTONDOWN: {
            m_nButtonHeld = 1;
            if (m_nState != kShown) return 0;
            int value = 0;
            const int hit = HitTest(x, y, &value);
            // Remembers what was pressed: a slider for dragging, a leave button for comparison at
            // the release.
            m_nActive = hit;
            if (hit >= 1 && hit <= 9) SetSlider(hit, value);
            else Choose(hit);
            return 0;
        }
        case WM_LBUTTONUP: {
            m_nButtonHeld = 0;
            if (m_nState != kShown) return 0;
            const int hit = HitTest(x, y, nullptr);
            if (hit >= 20 && hit <= 22) {
                // Leaving takes a press and a release on the same button, so sliding off one
                // cancels it.
                if (hit == m_nActive) m_nState = kLeaving;
                m_nEndRequest = hit == 20 ? kEndApply : hit == 21 ? kEndTitle : kEndQuit;
                return 1;
            }
            if (m_nActive == 1) m_pHost->SetBgmLevel(100 - m_nBgm);
            else PlaySliderSample(m_nActive);
            m_nActive = 0;
            return 0;
        }
        case WM_RBUTTONUP:
            if (m_nState == kShown) {
                // A right click leaves just like the apply button.
                m_nEndRequest = kEndApply;
                m_nState = kLeaving;
            }
            return 0;
        default: return 0;
    }
}

void CConfigPanel::Update() {
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    if (m_nConfirmPending == 1) {
        // The key T's question: its answer is taken as a return to the title's.
        m_nConfirmPending = 0;
        m_nEndRequest = kEndTitle;
        m_nState = kAnswer;
    }
    switch (m_nState) {
        case kShown: Draw(m_pHost->GetScreen()); break;
        case kLeaving:
            // Applying needs no question, so the yes (2) is preset and the next state handles all
            // three ways out alike.
            if (m_nEndRequest == kEndApply) m_pHost->PresetConfirmAnswer(2);
            else m_pHost->OpenConfirm(SJ(m_nEndRequest == kEndTitle ? kReturnQuestion : kQuitQuestion), 1);
            m_nState = kAnswer;
            break;
        case kAnswer: {
            const int answer = m_pHost->GetConfirmAnswer();
            // Anything but 2 falls through to the last branch, which shows the panel again with
            // the edited values kept.
            if (answer == 2 && m_nEndRequest == kEndApply) {
                Apply();
                // Comes after Apply, so that the backlog and the scene windows are updated from
                // the new settings.
                m_pHost->ApplyBacklogVoiceVolumes();
                m_pHost->RefreshSceneWindows();
                End();
                if (m_pHost->IsSceneRunning()) m_pHost->SetMenuEnables(1, 1, 1, 1);
                else m_pHost->SetMenuEnables(0, 0, 1, 1);
            } else if (answer == 2 && m_nEndRequest == kEndQuit) {
                Apply();
                // The values are written first, so they are in the settings before the program is
                // told to quit.
                m_pHost->QuitNow();
                End();
            } else if (answer == 2 && m_nEndRequest == kEndTitle) {
                // Apply is not called on this way out, so the edits are dropped, apart from the
                // screen mode.
                if (m_pHost->IsSceneRunning()) m_pHost->EndScene();
                m_pHost->ReopenTitle();
                End();
            } else {
                m_nState = kShown;
            }
            break;
        }
        default: break;
    }
}

void CConfigPanel::Draw(CDirectDrawSurface* surface) {
    if (!surface) return;
    surface->Blt(0, 0, 800, 600, &m_Background, 0, 0, 0);
    for (int c = 1; c <= 9; ++c) {
        const int value = GetSlider(c);
        const int x = (c == 9 ? 217 : 556) + value * 120 / 100;
        // The voice knobs are 28 pixels apart, from 146 for control 3 to 286 for control 8.
        const int y = c == 1 ? 90 : c == 2 ? 118 : c == 9 ? 119 : 146 + 28 * (c - 3);
        surface->Blt(x, y, 11, 23, &m_Parts, m_nActive == c ? 0 : 11, 325, 0);
    }
    // The screen mode shows what the display does, and the settings follow it.
    m_bFullScreen = m_pHost->IsFullScreen() ? 1 : 0;
    m_pHost->GetSettings()->fullScreen = m_bFullScreen;
    const POINT p = m_pHost->GetMousePos();
    const int hover = HitTest(p.x, p.y, nullptr);
    // One chosen control for each option group: text speed, skipping, effects and screen mode.
    const int chosen[] = {m_nTextSpeed == 1 ? 10 : m_nTextSpeed == 2 ? 11 : 12, m_bSkipUnread ? 14 : 13,
                          m_nEffects == 1 ? 15 : m_nEffects == 2 ? 16 : 17, m_bFullScreen ? 18 : 19};
    for (const OptionRow& r : kRows) {
        // The hover look goes down first and the chosen look over it, so a chosen option keeps its
        // look under the mouse. Buttons neither hovered nor chosen are not drawn, leaving the
        // background's picture of them.
        if (r.control == hover) surface->Blt(r.x, r.y, 171, 25, &m_Parts, m_nButtonHeld ? 0 : 171, r.sy, 0);
        for (int c : chosen)
            if (c == r.control) surface->Blt(r.x, r.y, 171, 25, &m_Parts, 0, r.sy, 0);
    }
}
