// The player's side of the scene: its message procedure, the system buttons
// with their hover, pressed and help pictures and the volume knob, the
// pending actions, skip and auto mode, the return to the title, the scene's
// sound control, and its start, end and reset.
#include <cstring>

#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "platform/user32.h"
#include "scene/clipped_blit.h"
#include "scene/game_main.h"
#include "scene/layer_order.h"
#include "scene/mes_win_draw.h"
#include "scene/scene_volume.h"
#include "script/layout_table.h"
#include "script/script.h"
#include "script/script_state.h"
#include "sound/sound_channel_calls.h"

namespace {
// "タイトルに戻ります、宜しいですか？"
constexpr char kReturnQuestion[] =
    "\x83^\x83" "C\x83g\x83\x8B\x82\xC9\x96\xDF\x82\xE8\x82\xDC\x82\xB7\x81\x41\x8B\x58\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9\x81\x48";
}  // namespace

// --- the message procedure ------------------------------------------------------------

LRESULT CGameMain::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // While the link is paused, as it is when a save or load screen opens from here, messages are
    // dropped rather than queued, so the screen on top gets no competing reaction from the scene.
    if (m_PauseLink.IsPaused()) return 0;
    ScriptState* state = State();
    if (!state) return 0;
    // The lock is tested case by case, not up front: moves and presses must still track the
    // pointer and the volume drag, while releases, the wheel and key-ups give way to it.
    const bool locked = state->systemLock != 0;
    const DWORD now = m_pHost->Now();
    // "Stop first": the first click or key while auto or skip mode runs only ends that mode.
    auto stopFirst = [&]() { return StopAutoSkip() == 1; };
    switch (msg) {
        case WM_MOUSEMOVE: {
            m_nMouseX = GET_X_LPARAM(lParam);
            m_nMouseY = GET_Y_LPARAM(lParam);
            m_dwLastMouseMove = now;
            if (m_nButtonDrag) {
                if (SystemSettings* s = Settings()) {
                    // The pointer's height is measured against the current window layer's y, so
                    // the volume stays right wherever that window sits.
                    s->masterVolume = MasterFromMouse(m_nMouseY, state->windowLayers[CurrentWindow(state)].y);
                    m_nRecompose = 1;
                    ApplyVolumes();
                }
            } else {
                // During a drag this branch is skipped, so the hovered id stays frozen and the
                // pointer may slide off the knob. The sound plays on entering a button, not on
                // leaving one.
                const int32_t id = HitTestButtons(m_nMouseX, m_nMouseY);
                if (id != m_nHoveredButton) {
                    RecomposeButtons();
                    if (id != kButtonNone) m_pHost->PlaySe04c();
                }
                m_nHoveredButton = id;
            }
            break;
        }
        case WM_LBUTTONDOWN: {
            m_nMouseX = GET_X_LPARAM(lParam);
            m_nMouseY = GET_Y_LPARAM(lParam);
            // A tap shorter than a frame has its release queued already. Dropping it would leave
            // m_nButtonPressed at 1 and a drag switched on.
            m_pHost->FlushInputMessagesKeepingRelease();
            m_nButtonPressed = 1;
            const int32_t id = HitTestButtons(m_nMouseX, m_nMouseY);
            if (id == kButtonKnob) m_nButtonDrag = 1;
            // A press on the track jumps the volume to the pointer at once but starts no drag;
            // moving on afterwards changes nothing more.
            if (id == kButtonTrack) {
                if (SystemSettings* s = Settings()) {
                    s->masterVolume = MasterFromMouse(m_nMouseY, state->windowLayers[CurrentWindow(state)].y);
                    m_nRecompose = 1;
                    ApplyVolumes();
                }
            }
            // The sound follows m_nHoveredButton, the id from the last move, not the id just
            // hit-tested.
            if (m_nHoveredButton != kButtonNone) m_pHost->PlaySe13a();
            break;
        }
        case WM_LBUTTONUP:
            m_nMouseX = GET_X_LPARAM(lParam);
            m_nMouseY = GET_Y_LPARAM(lParam);
            m_pHost->FlushInputMessages();
            m_nButtonPressed = 0;
            // Letting go of the knob ends the drag and must not count as a click, or the text
            // would react to it. This comes before the lock test so that a lock set during a drag
            // can't leave the drag on.
            if (m_nButtonDrag) {
                m_nButtonDrag = 0;
                break;
            }
            if (locked) break;
            // In read-skip mode the click is passed on without stopping anything. Otherwise it
            // counts when neither auto nor skip was running; if one was, the click is used up by
            // ending it.
            if (m_nReadSkipMode)
                m_nClick = 1;
            else if (stopFirst())
                m_nClick = 1;
            break;
        case WM_RBUTTONUP:
            if (locked) break;
            // Read-skip has its own flag, which StopAutoSkip doesn't touch, so it is cleared here
            // and the buttons are drawn straight away. In that case the right click hides nothing.
            if (m_nReadSkipMode == 1) {
                StopAutoSkip();
                m_nReadSkipMode = 0;
                if (CDirectDrawSurface* screen = m_pHost->SecondarySurface()) DrawButtons(screen);
            } else if (stopFirst()) {
                m_nHideRequest = 1;
            }
            m_nRecompose = 1;
            break;
        case WM_MOUSEWHEEL:
            if (locked) break;
            // A positive delta is the wheel turned away from the user. Turning it the other way
            // does nothing and leaves auto and skip running.
            if (GET_WHEEL_DELTA_WPARAM(wParam) > 0 && stopFirst()) m_nBacklogRequest = 1;
            break;
        case WM_KEYDOWN:
            // Holding the key repeats this message. Once DoAction has set m_nSkipMode the repeats
            // fall through; without the test, the next repeat would toggle skip off again.
            if (wParam == VK_CONTROL && !m_nSkipMode) {
                StopAutoSkip();
                m_nReadSkipMode = 0;
                RequestAction(kActionSkip);
            }
            break;
        case WM_KEYUP:
            if (locked) break;
            switch (wParam) {
                case VK_RETURN:
                    m_pHost->FlushInputMessages();
                    if (stopFirst()) m_nClick = 1;
                    break;
                case VK_CONTROL:
                    // Releasing the key ends a skip that is running, which makes holding it down a
                    // temporary skip.
                    if (m_nSkipMode) {
                        StopAutoSkip();
                    } else {
                        StopAutoSkip();
                        m_nReadSkipMode = 0;
                        RequestAction(kActionSkip);
                    }
                    break;
                case VK_ESCAPE:
                    if (stopFirst()) m_nHideRequest = 1;
                    break;
                case VK_SPACE:
                    if (!m_pHost->IsMoviePlaying()) {
                        // StopSkipMode is used here, not StopAutoSkip. The latter would clear
                        // autoMode, and the toggle in DoAction would then turn auto back on, so
                        // the key could never switch it off.
                        StopSkipMode();
                        RequestAction(kActionAuto);
                    }
                    break;
                case VK_PRIOR:
                    if (stopFirst()) m_nBacklogRequest = 1;
                    break;
                case VK_UP:
                    // The arrows just record a step, -1 up or 1 down, and leave auto and skip as
                    // they are.
                    m_nChoiceKeyMove = -1;
                    break;
                case VK_DOWN:
                    m_nChoiceKeyMove = 1;
                    break;
                case VK_DELETE:
                    if (stopFirst()) RequestAction(kActionHideWindows);
                    break;
                case 'S':
                    if (!m_pHost->IsMoviePlaying() && !m_pHost->IsReplay()) {
                        // The result is ignored on purpose: unlike the stopFirst keys, one press
                        // both ends the mode and asks for the save screen.
                        StopAutoSkip();
                        RequestAction(kActionSave);
                    }
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return 0;
}

// --- system buttons ----------------------------------------------------------------------

ButtonState CGameMain::CurrentButtonState() {
    // A snapshot taken afresh for hit-testing and for drawing, so both judge the buttons by the
    // same conditions. Missing settings or state count as zero.
    ButtonState s{};
    const SystemSettings* set = Settings();
    const ScriptState* state = State();
    s.replay = m_pHost->IsReplay();
    s.backlogEntries = m_pHost->BacklogCount();
    s.selectionShown = state && state->selectionKind != 0;
    s.muteAll = set ? set->muteAll : 0;
    s.master = set ? set->masterVolume : 0;
    s.drag = m_nButtonDrag;
    return s;
}

int32_t CGameMain::HitTestButtons(int x, int y) {
    auto rows = [&](int i) {
        const LayoutRect r = HelpRow(i);
        return ButtonRow{r.x, r.y, r.srcX, r.srcY, r.width, r.height};
    };
    const int32_t id = HitTestButtonRows(rows, CurrentButtonState(), x, y);
    // Besides testing, this clears m_nMouseStill when the pointer is on no button, which takes the
    // help picture out of VisitButtonRows.
    if (id == kButtonNone) m_nMouseStill = 0;
    return id;
}

// The one place that decides which picture rows are shown and in what order. DrawButtons paints
// them and ButtonDraws lists them, so a change here reaches both and they can't drift apart.
void CGameMain::VisitButtonRows(const std::function<void(const LayoutRect& row, int dy)>& visit) {
    const SystemSettings* set = Settings();
    ScriptState* state = State();
    if (!set || !state) return;
    // The script's frame switch and the player's setting must both be 1; otherwise no row is
    // visited, help included.
    if (state->windowFrameSwitch != 1 || set->buttonsShown != 1) return;
    const ButtonState bs = CurrentButtonState();
    const int32_t h = m_nHoveredButton;
    const int p = m_nButtonPressed;
    auto draw = [&](int row, int dy = 0) { visit(HelpRow(row), dy); };
    // normal, hover, pressed rows follow each other; `other` wins when its condition holds.
    auto drawButton = [&](int32_t id, int normal, int other, bool useOther, int dy = 0) {
        int row = normal;
        if (useOther)
            row = other;
        else if (h == id && p == 1)
            row = normal + 2;
        else if (h == id)
            row = normal + 1;
        draw(row, dy);
    };
    // Save shows how the rows are laid out: 4 normal, 5 hovered, 6 hovered and pressed, 7 during a
    // replay. The replay row wins even under the pointer.
    drawButton(kButtonSave, 4, 7, bs.replay != 0);
    drawButton(kButtonLoad, 9, 12, bs.replay != 0);
    drawButton(kButtonBacklog, 14, 17, bs.backlogEntries == 0);
    const LayerInfo& frame = state->windowLayers[kWindowLayerFrame + CurrentWindow(state)];
    // Save, load and backlog are visited whether or not the frame layer is shown; the buttons in
    // this block go away with it.
    if (frame.shown) {
        // The 0 is a filler: with useOther false, the alternative row is never picked.
        drawButton(kButtonHide, 34, 0, false);
        drawButton(kButtonTitle, 29, 0, false);
        // Visited before the knob, so the knob's picture lands on top where the two overlap.
        draw(bs.muteAll ? 50 : 49);
        int knob = 44;
        // Mute outranks the pointer. A drag counts as hovering, so the knob keeps its pressed row
        // 46 while the pointer is elsewhere with the button held down.
        if (bs.muteAll)
            knob = 47;
        else if ((h == kButtonKnob || m_nButtonDrag) && p == 1)
            knob = 46;
        else if (h == kButtonKnob || m_nButtonDrag)
            knob = 45;
        // The master volume doubles as a pixel offset downwards: with the row's y at 400 and a
        // master of 30, the knob is drawn at y 430.
        draw(knob, bs.master);
        drawButton(kButtonMuteAll, 39, 41, bs.muteAll != 0);
        // Row 26 is 24 + 2, so auto mode being on looks the same as the button held down. Mute (39
        // and 41) and skip (19 and 21) work alike.
        drawButton(kButtonAuto, 24, 26, set->autoMode != 0);
        // Laid over the auto button just visited while a selection is up, so it has to come after
        // it; row 22 does the same for skip.
        if (bs.selectionShown) draw(27);
        drawButton(kButtonSkip, 19, 21, m_nSkipMode != 0);
        if (bs.selectionShown) draw(22);
    }
    // Help comes last and so covers the buttons. A negative row means the button has no help, and
    // the knob's help moves down along with the knob.
    if (m_nMouseStill == 1) {
        const int help = HelpRowOfButton(h, bs);
        if (help >= 0) draw(help, h == kButtonKnob ? bs.master : 0);
    }
}

// A null surface is accepted and still gives 1. With a clip, drawing is limited to that rectangle.
int CGameMain::DrawButtons(CDirectDrawSurface* d, const RECT* clip) {
    if (!d) return 1;
    VisitButtonRows([&](const LayoutRect& r, int dy) {
        ClippedBlt(d, clip, r.x, r.y + dy, r.width, r.height, &m_ButtonSurface, r.srcX, r.srcY, 2);
    });
    return 1;
}

// The same rows DrawButtons would paint at this moment, with the knob's offset already added to y,
// as plain values that can be kept and compared later.
std::vector<CGameMain::ButtonDraw> CGameMain::ButtonDraws() {
    std::vector<ButtonDraw> draws;
    VisitButtonRows([&](const LayoutRect& r, int dy) {
        draws.push_back(ButtonDraw{r.x, r.y + dy, r.width, r.height, r.srcX, r.srcY});
    });
    return draws;
}

RECT CGameMain::ButtonsBounds() { return BoundsOf(ButtonDraws()); }

// Right and bottom are x + w and y + h, one past the last pixel. An empty list gives an all-zero
// rectangle.
RECT CGameMain::BoundsOf(const std::vector<ButtonDraw>& draws) {
    RECT bounds{};
    for (const ButtonDraw& d : draws) bounds = UnionRect(bounds, RECT{d.x, d.y, d.x + d.w, d.y + d.h});
    return bounds;
}

int CGameMain::OnButton(int32_t id) {
    // Button ids double as action codes, so an id is passed on unchanged. 8 and 9 are ignored
    // during a replay, and ids not listed do nothing.
    switch (id) {
        case 5: case 6: case 7: case 10: case 11: case 12: case 13: case 17: case 18: case 19:
            RequestAction(id);
            break;
        case 8:
        case 9:
            if (!m_pHost->IsReplay()) RequestAction(id);
            break;
        default:
            break;
    }
    return 0;
}

// There is a single slot: a later request replaces one not yet carried out, and action 0 empties
// it. Nothing runs here; DoAction does the work, which keeps screens from opening inside the
// message procedure.
int CGameMain::RequestAction(int32_t action) {
    m_nPendingAction = action;
    m_nActionPending = action != 0;
    return 1;
}

int CGameMain::DoAction() {
    if (!m_nActionPending) return 0;
    const int32_t action = m_nPendingAction;
    // The slot is emptied before the action runs, so a request made while it runs survives for the
    // next call.
    m_nPendingAction = 0;
    m_nActionPending = 0;
    SystemSettings* set = Settings();
    ScriptState* state = State();
    switch (action) {
        case kActionBacklog:
            m_pHost->OpenBacklog(this, this);
            break;
        case kActionAuto:
            if (set) set->autoMode = !set->autoMode;
            m_nRecompose = 1;
            break;
        case kActionTitle:
        case kActionTitleButton:
            AskReturnToTitle(0);
            break;
        case kActionSave:
        case kActionLoad:
            // The mode is 0 for save and 1 for load. The scene pauses only when the screen really
            // opened; pausing after a refusal would leave nothing to wake it.
            if (m_pHost->OpenSaveLoad(action == kActionSave ? 0 : 1, &m_PauseLink)) m_PauseLink.SetPause(1);
            break;
        case kActionSkip:
            if (m_nSkipMode) {
                StopAutoSkip();
                SetFrameRate(30);
            } else if (!state || state->selectionKind == 0) {
                m_nSkipMode = 1;
                SetFrameRate(0);
            }
            break;
        case kActionRedraw:
            m_nSaveClose = 0;
            m_nRecompose = 1;
            break;
        case kActionQuit:
            m_pHost->RequestQuit();
            break;
        case kActionConfig:
            m_nConfigRequest = 1;
            break;
        case kActionMuteAll:
            if (set) set->muteAll = !set->muteAll;
            // Must follow the flip, since ChannelMuted reads muteAll. ApplyVolumes asks for a
            // redraw only while the scene runs, hence the separate flag after it.
            ApplyVolumes();
            m_nRecompose = 1;
            break;
        case kActionHideWindows:
            // Without an enabled message window there is nothing to fade, so the plain hide
            // request is used instead.
            if (!m_pMesWin || !m_pMesWin->IsEnabled())
                m_nHideRequest = 1;
            else
                StartWindowFade(false);
            break;
        default:
            break;
    }
    return 1;
}

void CGameMain::RequestSave() {
    if (m_pHost->IsTitleRunning()) return;
    if (!m_pHost->IsSaveLoadRunning() && !m_pHost->IsSettingsPanelRunning() && !m_pHost->IsReplay())
        RequestAction(kActionSave);
}

void CGameMain::RequestLoad() {
    // Runs before the checks, so auto and skip end even when the load request is then refused.
    StopAutoSkip();
    if (m_pHost->IsTitleRunning()) {
        m_pHost->TitleRequestLoad();
        return;
    }
    if (!m_pHost->IsSaveLoadRunning() && !m_pHost->IsSettingsPanelRunning() && !m_pHost->IsReplay())
        RequestAction(kActionLoad);
}

void CGameMain::RequestConfig() {
    if (m_pHost->IsTitleRunning()) {
        m_pHost->TitleRequestConfig();
        return;
    }
    // The backlog is closed first, then the request is made. If the test below passes too, it just
    // fills the same slot with the same action.
    if (m_pHost->IsBacklogRunning()) {
        m_pHost->CloseBacklog();
        RequestAction(kActionConfig);
    }
    if (!m_pHost->IsSaveLoadRunning() && !m_pHost->IsSettingsPanelRunning()) RequestAction(kActionConfig);
}

// Gives 1 when the question is open, whether newly or already, and 0 when the scene isn't running
// or the host refused to open it.
int CGameMain::AskReturnToTitle(int placement) {
    m_pHost->TitleLoadBackground();
    if (!IsRunning()) return 0;
    if (m_pHost->IsConfirmRunning()) return 1;
    int x = 0, y = 0;
    if (placement == 0) {
        // Puts the question to the left of the title button with a gap of 2: a button at x 600 and
        // a width of 200 give x 398. Any other placement leaves it at (0, 0).
        const LayoutRect row29 = HelpRow(29);
        x = row29.x - m_pHost->GetEtcRow(1).width - 2;
        y = row29.y;
    }
    if (m_pHost->OpenConfirm(kReturnQuestion, x, y)) {
        m_nQuestionOpen = 1;
        m_nTitleMenuRequest = 1;
        return 1;
    }
    return 0;
}

void CGameMain::ReturnToTitle() {
    Reset();
    SetRemoved(1);
    m_bKilled = 1;
    m_PauseLink.SetPause(1);
    m_nSceneState = kSceneEffect;
    Reset();
    m_nHoveredChoice = -1;
    // Reset doesn't touch the script state. A selectionKind left over would keep skip refused and
    // the overlay rows 22 and 27 showing.
    if (ScriptState* state = State()) state->selectionKind = 0;
    m_pHost->SetTitleMenuText(nullptr);
    m_pHost->SetReplay(0);
    m_pHost->OpenMemoryAt();
}

void CGameMain::OpenConfigScreen() {
    if (m_pHost->OpenSaveLoad(2, &m_PauseLink)) m_PauseLink.SetPause(1);
    ScriptState* state = State();
    // The screen's background is the scene as it stands: layers first, then the windows over them.
    // Without a script state the surface is left as it was.
    if (CDirectDrawSurface* bg = m_pHost->SaveLoadBackground()) {
        if (state) {
            ComposeLayers(bg, &state->layers);
            DrawWindows(bg, state);
        }
    }
}

// Returns 0 when it ended skip and 1 when there was none to end, the same sense as StopAutoSkip,
// but leaves auto alone.
int CGameMain::StopSkipMode() {
    if (m_nSkipMode) {
        m_nSkipMode = 0;
        SetFrameRate(30);
        return 0;
    }
    return 1;
}

// Returns 1 when nothing was running, which callers read as permission to go on, and 0 when this
// call ended a mode. Auto is looked at first: with both on, one call ends auto and a second one
// ends skip.
int CGameMain::StopAutoSkip() {
    SystemSettings* set = Settings();
    if (set && set->autoMode) {
        set->autoMode = 0;
        m_nRecompose = 1;
        ClearTimer(&m_AutoTimer);
        return 0;
    }
    int result = 1;
    if (m_nSkipMode) {
        // The limit is restored only if skip had lifted it.
        SetFrameRate(30);
        result = 0;
    }
    m_nSkipMode = 0;
    return result;
}

// --- sound -----------------------------------------------------------------------------------

int32_t CGameMain::GetChannelVolume(int channel) {
    const SystemSettings* s = Settings();
    // Guards the voiceVolumes index below as well as missing settings.
    if (!s || channel < 0 || channel >= kChannelCount) return 0;
    int kind = s->bgmVolume;
    if (KindOfChannel(channel) == kChannelSe) kind = s->seVolume;
    // Voices have a volume per channel, counted from the first voice channel: kFirstVoiceChannel
    // itself uses entry 0.
    if (KindOfChannel(channel) == kChannelVoice) kind = s->voiceVolumes[channel - kFirstVoiceChannel];
    return LevelToAttenuation(ChannelLevel(kind, s->masterVolume));
}

int CGameMain::ApplyChannelVolume(int channel) {
    if (CScript* script = Script()) script->Channels().SetBufferVolume(channel, GetChannelVolume(channel));
    return 1;
}

// muteAll overrides the separate switches without changing them, so they apply again once it is
// lifted. Volumes aren't touched by muting.
int CGameMain::ChannelMuted(int channel) {
    const SystemSettings* s = Settings();
    if (!s) return 0;
    if (s->muteAll) return 1;
    switch (KindOfChannel(channel)) {
        case kChannelBgm: return s->bgmMute != 0;
        case kChannelSe: return s->seMute != 0;
        default: return s->voiceMute != 0;
    }
}

void CGameMain::ApplyChannelMutes() {
    CScript* script = Script();
    if (!script) return;
    for (int c = 0; c < kChannelCount; ++c) script->Channels().SetBufferMute(c, ChannelMuted(c));
}

// Brings the sound channels in line with the settings; call it after changing a volume or mute.
// The redraw is needed because the knob and mute pictures show these values. Returns whether the
// scene is running.
int CGameMain::ApplyVolumes() {
    CScript* script = Script();
    if (script) {
        for (int c = 0; c < kChannelCount; ++c) {
            script->Channels().SetBufferMute(c, ChannelMuted(c));
            script->Channels().SetBufferVolume(c, GetChannelVolume(c));
        }
    }
    if (IsRunning()) {
        m_nRecompose = 1;
        return 1;
    }
    return 0;
}

// Lowers music channels 0 and 1 while a voice plays and restores them afterwards. Meant to be
// called repeatedly: m_bDucked remembers the current side, so volumes are written only when a
// voice starts or the last one ends.
int CGameMain::DuckBgm() {
    const SystemSettings* s = Settings();
    CScript* script = Script();
    if (!s || !script || s->musicDucking != 1) return 0;
    CSoundChannelCalls& ch = script->Channels();
    if (!ch.IsBufferPlaying(0) && !ch.IsBufferPlaying(1)) return 0;
    bool voice = false;
    for (int c = kFirstVoiceChannel; c < kChannelCount; ++c) voice = voice || ch.IsBufferPlaying(c);
    if (!voice) {
        if (m_bDucked) {
            ApplyChannelVolume(0);
            ApplyChannelVolume(1);
            m_bDucked = false;
        }
        return 0;
    }
    if (!m_bDucked) {
        const int a = LevelToAttenuation(ChannelLevel(s->bgmVolume, s->masterVolume));
        // Starts from the full music level rather than the channel's present volume, so repeated
        // ducking can't add up.
        const int ducked = DuckedAttenuation(a, s->bgmUnderVoiceVolume);
        ch.SetBufferVolume(0, ducked);
        ch.SetBufferVolume(1, ducked);
        m_bDucked = true;
    }
    return 0;
}

void CGameMain::ReplayPageVoices() {
    CScript* script = Script();
    ScriptState* state = State();
    if (!script || !state) return;
    CSoundChannelCalls& ch = script->Channels();
    for (int c = kFirstVoiceChannel; c < kChannelCount; ++c) {
        if (ch.IsBufferPlaying(c)) ch.Stop(c);
        // 32 bytes are copied into 33, so a name that fills its whole field still ends in a zero.
        char name[33] = {};
        // voiceNames is indexed by the channel number itself, not counted from the first voice
        // channel as voiceVolumes is.
        std::memcpy(name, state->pages[0].voiceNames[c], 32);
        // A channel without a name on this page stays silent, though whatever it was playing has
        // been stopped.
        if (name[0]) ch.Play(c, 2, name, 0);
    }
}

// Polled: 1 means keep waiting. The flag clears itself once no voice channel plays, or at once
// without a script.
int CGameMain::WaitVoicesEnd() {
    if (!m_nVoiceWait) return 0;
    if (CScript* script = Script())
        for (int c = kFirstVoiceChannel; c < kChannelCount; ++c)
            if (script->Channels().IsBufferPlaying(c)) return 1;
    m_nVoiceWait = 0;
    return 0;
}

// --- start, end, reset -------------------------------------------------------------------------

void CGameMain::Start() {
    if (CMsgReceiverList* receivers = m_pHost->Receivers()) {
        // Undoes the mark left by End or ReturnToTitle, and does so before the scene joins the
        // list again.
        SetRemoved(0);
        receivers->Add(this, 0);
    }
    if (CTaskManager* tasks = m_pHost->Tasks()) tasks->AddTask(this, 0x80000000u);
    m_PauseLink.SetPause(0);
    m_nSceneState = kSceneNormal;
    SetFrameRate(30);
    if (m_pMesWin) {
        // The window needs its scene set before it starts.
        m_pMesWin->SetScene(this);
        m_pMesWin->Start();
    }
    m_anSelection[0] = 0;
    m_anSelection[1] = m_anSelection[2] = m_anSelection[3] = -1;
    m_nSaveClose = 0;
}

// The scene isn't deleted, just flagged as removed and killed. The state is set last because Reset
// puts it back to kSceneNormal.
void CGameMain::End() {
    SetRemoved(1);
    m_bKilled = 1;
    m_PauseLink.SetPause(1);
    Reset();
    // An ended scene owns no screen: state 1 until the next start.
    m_nSceneState = kSceneEffect;
}

// Being in the task list is what counts as running, so without a task manager the answer is 0.
int CGameMain::IsRunning() {
    CTaskManager* tasks = m_pHost->Tasks();
    return tasks && tasks->Exists(this) ? 1 : 0;
}

// Frees the pictures, silences the channels and drops pending requests, so nothing from one run
// leaks into the next. It leaves the task and receiver lists alone; Start and End deal with those.
void CGameMain::Reset() {
    ReleaseSurfaces();
    m_ImageTable.Clear();
    CScript* script = Script();
    if (script) script->StopAllChannels();
    m_pHost->StopWeather();
    m_nRedrawWindows = m_nClick = m_nClickWait = m_nEndFlag = 0;
    m_nTitleMenuRequest = m_nTitleRequest = m_nQuestionOpen = m_nConfigRequest = 0;
    m_nRecompose = 0;
    m_bButtonsChanged = false;
    m_ButtonsDrawn.clear();
    m_bPressShown = false;
    m_nSceneState = kSceneNormal;
    m_nHoveredChoice = -1;
    StopAutoSkip();
    if (m_pMesWin) m_pMesWin->SetEnabled(1);
    m_nPendingAction = m_nActionPending = 0;
    ClearTimer(&m_WaitTimer);
    // StopAutoSkip clears this timer only when auto was on, so it is cleared here regardless.
    ClearTimer(&m_AutoTimer);
    m_dwPendingDelay = 0;
    if (script) {
        const SystemSettings& s = script->GetSaveData().GetSettings();
        for (int c = 0; c < kChannelCount; ++c) {
            int kind = s.bgmVolume;
            if (KindOfChannel(c) == kChannelSe) kind = s.seVolume;
            if (KindOfChannel(c) == kChannelVoice) kind = s.voiceVolumes[c - kFirstVoiceChannel];
            script->Channels().SetBufferVolume(c, LevelToAttenuation(kind));
        }
    }
    m_pHost->TitleLoadBackground();
}

// The button sheet goes too, so LoadButtons has to run again before buttons can be drawn.
void CGameMain::ReleaseSurfaces() {
    m_Composed.Free();
    m_Work1.Free();
    m_ButtonSurface.Free();
    m_EventPicture.Free();
    m_FadeSource.Free();
    m_WeatherMask.Free();
    m_ScrollPicture.Free();
    m_NameParts.Free();
    m_PanelHighlight.Free();
    for (CDirectDrawSurface& p : m_Panels) p.Free();
}

int CGameMain::LoadButtons() {
    // Makes repeated calls cheap: the sheet is loaded only when no surface is held. The result is
    // 1 either way and says nothing about whether the load worked.
    if (m_ButtonSurface.GetDDSurface()) return 1;
    m_ButtonSurface.Free();
    m_ButtonSurface.Load("sys_btns.bmp", PictureArchive());
    return 1;
}
