// The scene's run loop: the frame's update in its fixed order and the
// reading of script lines.
#include "scene/game_main.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/task_manager.h"
#include "scene/choice_keys.h"
#include "scene/layer_order.h"
#include "scene/mes_win_draw.h"
#include "script/layout_table.h"
#include "script/script.h"
#include "script/script_state.h"
#include "sound/sound_channel_calls.h"

namespace {
// A missing drawer counts as a disabled one, so Update treats the scene as if its windows were
// hidden.
bool DrawerEnabled(CMesWinDraw* d) { return d && d->IsEnabled(); }
}  // namespace

// The null host stands in until a real one is set, so the methods here call through m_pHost
// without testing it. Handler 0 draws and handler 1 updates.
CGameMain::CGameMain() : m_pHost(&NullSceneHost()) {
    SetName("CGameMain::EventProc");
    SetReceiverName("CGameMain::EventProc");
    SetHandler(0, &CGameMain::Draw);
    SetHandler(1, &CGameMain::Update);
    InitTextReveal(&m_Reveal, 0, 0);
}

CGameMain::~CGameMain() {
    // The handlers are emptied before Reset, so the task can no longer lead to Draw or Update
    // while the scene is taken apart.
    SetHandler(0, &CTask::EmptyHandler);
    SetHandler(1, &CTask::EmptyHandler);
    Reset();
}

CScript* CGameMain::Script() { return m_pHost->Script(); }

// The state belongs to the script's save data, so without a script there is none. Callers must
// test for null.
ScriptState* CGameMain::State() {
    CScript* s = Script();
    return s ? s->GetSaveData().GetState() : nullptr;
}

SystemSettings* CGameMain::Settings() {
    CScript* s = Script();
    return s ? &s->GetSaveData().GetSettings() : nullptr;
}

void CGameMain::Log(const char* format, ...) {
    // A longer message is cut to 511 characters, and the text stays terminated.
    char text[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    m_pHost->Log(text);
}

// A window number outside 0 to 2 is read as 0, so the result can index the pages and the window
// layers directly.
int CGameMain::CurrentWindow(const ScriptState* state) const {
    const int w = state->currentWindow;
    return (w >= 0 && w < 3) ? w : 0;
}

LayerInfo* CGameMain::TextPictureLayer(ScriptState* state) {
    // The windows' text layers stand one after another from kWindowLayerText, so window 2 uses
    // kWindowLayerText + 2.
    return &state->windowLayers[kWindowLayerText + CurrentWindow(state)];
}

CDirectDrawSurface* CGameMain::TextPicture(ScriptState* state) {
    return m_ImageTable.GetSurface(TextPictureLayer(state)->slot);
}

LayoutRect CGameMain::HelpRow(int i) { return m_pHost->GetHelpRow(i); }

// --- reading -------------------------------------------------------------------

void CGameMain::RunScript() {
    // Reads lines until one gives the frame back, running finished commands on the way. What the
    // last line returned then decides what the scene waits for.
    CScript* script = Script();
    ScriptState* state = State();
    if (!script || !state) return;
    int code = kScriptEnd;
    // Commands change pictures, windows and text without saying so: after a
    // frame that ran any, the whole screen is composed anew.
    m_nRecompose = 1;
    for (int lines = 0;; ++lines) {
        if (lines >= kLineBudget) {
            // A loop of jumps that never stops: give the frame back and go on
            // reading in the next one.
            Log("CGameMain::RunScript: %d lines in one frame, reading goes on next frame", lines);
            return;
        }
        code = script->ReadLine(state);
        if (code == kScriptDone) {
            ExecuteCommand(state);
            continue;
        }
        // These codes end the reading for this frame. A code that is neither kScriptDone nor
        // listed here goes on to the next line without running a command.
        const bool stops = code == 2 || code == 3 || code == 6 || code == 9 || code == 11 ||
                           code == 12 || code == 13 || code == 14 || code == 17 || code == 18 ||
                           code == 19 || code == 21 || code == 23;
        if (stops) break;
    }
    // The stopping line's own command has not run yet; it runs here so that its changes are in the
    // state before the page is drawn.
    ExecuteCommand(state);

    // These codes need the page in the window's text picture. Without that picture no page or
    // choice is begun.
    if (code == kScriptWaitKey || code == kScriptWaitTime || code == kScriptSelRun) {
        BindPage(state, code);
        if (!TextPicture(state)) return;
    }
    switch (code) {
        case kScriptWaitKey:
        case kScriptWaitTime:
        case kScriptSpeaker:
            BeginPage(state, code);
            break;
        case kScriptWindowImage:
        case kScriptWindowLayout:
            m_nRecompose = 1;
            // In skip mode the cross-fade is left out and the recompose alone brings the new
            // window.
            if (!m_nSkipMode) ScreenUpdateFade(state);
            break;
        case kScriptLayer:
            // The order only: the new layers show at the next DRAW, which
            // composes them, and the work picture is read only by the
            // transition that DRAW starts, after it has kept the old scene.
            SortLayerOrder(&state->layers);
            break;
        case kScriptSelRun:
            // With no choices selectionKind stays as it is and no choice is opened. Otherwise
            // reveal state 0 has UpdateWaiting draw the whole page in one go.
            if (state->choiceCount >= 1) {
                state->selectionKind = 1;
                m_nClickWait = 1;
                m_nRevealState = 0;
                const SystemSettings* s = Settings();
                const MessagePage& page = state->pages[CurrentWindow(state)];
                InitTextRevealFromPage(&m_Reveal, &page, 0, page.glyphCount,
                                       static_cast<DWORD>(s ? s->textSpeed : 0) * 20);
            }
            break;
        case kScriptSelMaskRun:
            // A selection kind other than 0 is enough to keep Update from reading on; UpdateClick
            // sets it back to 0 once an area is chosen.
            if (state->maskChoiceCount >= 1) state->selectionKind = 2;
            break;
        case 19:
            if (state->panelCount >= 1) state->selectionKind = 3;
            break;
        case kScriptEnd:
            // Only a mark: a later Update sees it and calls End.
            m_nEndFlag = 1;
            break;
        default:
            break;
    }
}

// Skip mode settles at a page that waits, and the page is drawn into the
// current window's text picture.
void CGameMain::BindPage(ScriptState* state, int code) {
    CScript* script = Script();
    const SystemSettings* s = Settings();
    const int read = script ? script->GetSaveData().m_nPageRead : 0;
    // In read-skip mode skipping follows the page's read flag: an unread page switches it off and
    // a read page asks for it again.
    if (m_nReadSkipMode) {
        if (m_nSkipMode && !read) {
            ReplayPageVoices();
            StopSkipMode();
        } else if (!m_nSkipMode && read) {
            RequestAction(kActionSkip);
        }
    } else if (s && s->skipUnread == 0 && !read) {
        if (m_nSkipMode) ReplayPageVoices();
        if (!s->autoMode) StopAutoSkip();
    }
    CDirectDrawSurface* picture = TextPicture(state);
    if (!picture) return;
    // The text layer is bound again for each page because the current window, and so its picture,
    // may have changed.
    m_TextLayer.Init(picture, picture->GetWidth(), picture->GetHeight());
    // The last argument is 0 for a choice page and 1 for other pages, the same distinction
    // UpdateWaiting makes when it renders.
    m_TextLayer.Draw(&state->pages[CurrentWindow(state)], 0, 0, code == kScriptSelRun ? 0 : 1);
    m_nRecompose = 1;
    SortLayerOrderOf(state->windowLayers, state->windowOrder, kWindowLayerCount);
}

void CGameMain::BeginPage(ScriptState* state, int code) {
    m_nSpeakerStop = code == kScriptSpeaker;
    DrawNamePlate(state);
    const MessagePage& page = state->pages[CurrentWindow(state)];
    // Glyphs already revealed stay as they are. If 10 were shown and the page has grown to 25, the
    // reveal runs from 10 up to 25.
    const int first = m_Reveal.count;
    m_nClickWait = 1;
    m_nRevealState = 8;
    const SystemSettings* s = Settings();
    // The script's override goes before the player's setting. A speed of 5 gives the reveal 100,
    // and a negative one gives 0.
    const int speed = state->speedOverride ? state->speedOverrideValue : (s ? s->textSpeed : 0);
    InitTextRevealFromPage(&m_Reveal, &page, first, page.glyphCount,
                           static_cast<DWORD>(speed < 0 ? 0 : speed) * 20);
    // Speed 0 skips the gradual reveal: UpdateWaiting draws the whole page at its next turn.
    if (speed == 0) m_nRevealState = 0;
    // A speaker line has no text to wait for, so the shortest delay, 1, lets the script go on by
    // itself through the wait timer.
    if (code == kScriptSpeaker) {
        m_nRevealState = 0;
        m_dwPendingDelay = 1;
        if (CScript* script = Script()) {
            CSaveData& data = script->GetSaveData();
            data.m_nReadFile = data.FindReadFile(state->scriptName);
            data.m_nReadPage = data.GetPageIndex(state->lineIndex);
            int flag = 0;
            // The flag looked up is that of the page after this one, the text still to come.
            // BindPage reads the answer when that text is bound. A failed lookup counts as unread.
            data.m_nPageRead = (data.GetReadFlag(data.m_nReadFile, data.m_nReadPage + 1, &flag) && flag) ? 1 : 0;
        }
    }
    // With no new glyphs there is no reveal to wait for, so the delay starts now. Otherwise
    // UpdateWaiting starts it once the page is complete; clearing it here prevents a second start.
    if (m_dwPendingDelay && first == page.glyphCount) {
        StartTimerAt(&m_WaitTimer, m_dwPendingDelay, m_pHost->Now());
        m_dwPendingDelay = 0;
    }
}

// The 100 ms cross-fade of the whole screen after a window command.
void CGameMain::ScreenUpdateFade(ScriptState* state) {
    // Without a screen surface there is nothing to fade, and the recompose requested by RunScript
    // shows the change.
    CDirectDrawSurface* screen = m_pHost->SecondarySurface();
    if (!screen) return;
    // The picture to fade to is built off screen: the layers first, then the windows over them.
    ComposeLayers(&m_EventPicture, &state->layers);
    m_nRecompose = 1;
    DrawWindows(&m_EventPicture, state);
    // The present screen is copied because the fade draws into the screen itself and would
    // overwrite its own source.
    m_FadeSource.Blt(0, 0, 800, 600, screen, 0, 0, 0);
    // The scene is held only if the fade really started, since otherwise nothing would release the
    // pause.
    if (m_pHost->StartSceneFade(100, screen, &m_FadeSource, &m_EventPicture, &m_PauseLink))
        m_PauseLink.SetPause(1);
}

// --- the frame's update ------------------------------------------------------------

void CGameMain::Update() {
    // An effect or fade that held the scene has finished. Both flags are cleared before the pause
    // test below, so this same frame goes on normally.
    if (m_PauseLink.IsResume()) {
        m_PauseLink.SetResume(0);
        m_PauseLink.SetPause(0);
        m_nSceneState = kSceneNormal;
    }
    if (m_PauseLink.IsPaused()) return;
    ScriptState* state = State();
    if (!state) return;

    // The request is dealt with before clicks and reading, and it closes an open selection. A
    // replay goes back to the extras rather than just ending.
    if (m_nEndRequest) {
        m_nEndRequest = 0;
        Reset();
        End();
        m_nHoveredChoice = -1;
        state->selectionKind = 0;
        if (m_pHost->IsReplay()) {
            m_pHost->SetReplay(0);
            m_pHost->SetTitleMenuText(nullptr);
            m_pHost->OpenExtras();
        }
        return;
    }
    if (m_nButtonPressed) {
        // The panel under a held button is drawn pressed into the scene; a
        // system button's pressed look needs its part drawn once.
        if (state->selectionKind == 3) {
            ComposeLayers(&m_Composed, &state->layers);
            // With the panel selection open the scene is composed in each frame the button is
            // held; a system button is redrawn once, guarded by m_bPressShown.
            m_nRecompose = 1;
        } else if (!m_bPressShown) {
            RecomposeButtons();
        }
        m_bPressShown = true;
    } else if (m_bPressShown) {
        m_bPressShown = false;
        RecomposeButtons();  // the released button's look
    }
    // While the panels are moving the frame ends here, so clicks and requests keep their flags and
    // wait for a later frame.
    if (UpdatePanels()) {
        ComposeLayers(&m_Composed, &state->layers);
        m_nRecompose = 1;
        return;
    }
    if (DrawerEnabled(m_pMesWin)) WaitVoicesEnd();
    if (m_nEndFlag) {
        End();
        return;
    }
    if (m_nTitleMenuRequest) {
        // Cleared before the answer is looked at, so a refusal does not bring the request back.
        // Only the answer 2 goes ahead, and the frame ends either way.
        m_nTitleMenuRequest = 0;
        if (m_pHost->ConfirmAnswer() != 2) return;
        if (!m_pHost->IsReplay()) {
            End();
            m_pHost->TitleReopen();
        } else {
            ReturnToTitle();
        }
        return;
    }
    if (m_nTitleRequest) {
        // The same rule as above, but outside a replay this ends in TitleOpen instead of
        // TitleReopen.
        m_nTitleRequest = 0;
        if (m_pHost->ConfirmAnswer() != 2) return;
        End();
        if (!m_pHost->IsReplay())
            m_pHost->TitleOpen();
        else
            ReturnToTitle();
        return;
    }
    if (m_nConfigRequest) {
        m_nConfigRequest = 0;
        OpenConfigScreen();
        return;
    }
    // An action that reports true has used up the frame; requests below it are looked at later.
    if (DoAction()) return;
    if (m_nBacklogRequest) {
        // The request is dropped even if the windows are hidden, so the backlog does not open
        // later when they come back.
        m_nBacklogRequest = 0;
        if (DrawerEnabled(m_pMesWin)) m_pHost->OpenBacklog(this, this);
        return;
    }
    DuckBgm();

    // With the windows hidden, a click or a hide request brings them back and does nothing else.
    // The return keeps the script from reading on behind them.
    if (!DrawerEnabled(m_pMesWin)) {
        if (m_nClick || m_nHideRequest) {
            m_nClick = 0;
            m_nHideRequest = 0;
            StartWindowFade(true);
        }
        return;
    }
    // False does not mean the click was unused: it may have cleared the click wait, and the script
    // then reads on further down in this same frame.
    if (m_nClick && UpdateClick(state)) return;
    if (m_nHideRequest) {
        m_nHideRequest = 0;
        // In skip mode the request is already cleared and is simply dropped.
        if (m_nSkipMode) return;
        m_nRecompose = 1;
        RequestAction(kActionHideWindows);
        return;
    }
    if (state->selectionKind == 1) UpdateChoiceHover(state);
    if (state->selectionKind == 3) UpdatePanelHover(state);
    // Tested before the condition below, so a delay that has just run out lets the script read on
    // in this frame.
    if (CheckTimerAt(&m_WaitTimer, m_pHost->Now())) m_nClickWait = 0;
    // Reading needs three things at once: no click awaited, no delay running and no selection
    // open.
    if (m_nClickWait == 0 && !m_WaitTimer.active && state->selectionKind == 0) {
        RunScript();
        // A timer left from the page before must not click the new one away.
        ClearTimer(&m_AutoTimer);
        return;
    }
    UpdateWaiting(state);
}

// A click or Enter with the windows shown. True when the update ends here.
bool CGameMain::UpdateClick(ScriptState* state) {
    // The click is used up at once, whatever it turns out to hit.
    m_nClick = 0;
    const SystemSettings* s = Settings();
    // System buttons come before the text, but only outside skip and auto mode and while they are
    // shown. Otherwise the click counts as one on the page.
    if (!m_nSkipMode) {
        const int32_t id = HitTestButtons(m_nMouseX, m_nMouseY);
        if (id != kButtonNone && s && s->buttonsShown == 1 && state->windowFrameSwitch && !s->autoMode) {
            OnButton(id);
            return true;
        }
    }
    if (state->systemLock) return false;
    if (m_nClickWait == 1) {
        // The first click during a reveal only completes the page. The next one ends the wait and
        // stops voice channels 5 to 10.
        if (m_nRevealState > 0) {
            m_nRevealState = 0;
        } else {
            m_nClickWait = 0;
            if (CScript* script = Script())
                for (int c = 5; c <= 10; ++c) script->Channels().Stop(c);
            WaitVoicesEnd();
        }
        // The click was spent on completing the page, so it must not also pick a choice.
        if (m_nClickWait == 1) return false;
    }
    if (state->selectionKind == 1 && m_nHoveredChoice >= 0 && m_nHoveredChoice < ScriptState::kChoices) {
        // A copy is taken because the jump is given the state and could change the table these
        // names come from.
        const ChoiceEntry entry = state->choices[m_nHoveredChoice];
        m_pHost->PlaySe12b();
        state->selectionKind = 0;
        // The next page then starts its reveal at the first glyph; BeginPage takes this count as
        // already shown.
        m_Reveal.count = 0;
        state->windowLayers[kWindowLayerChoiceBar].shown = 0;
        const int w = CurrentWindow(state);
        CScript::ClearPage(&state->pages[w]);
        if (CDirectDrawSurface* picture = TextPicture(state)) CTextLayer::Render(picture, &state->pages[w], 0, 0, 1);
        // The record's fields are 32 bytes and need not end in a zero. The extra zeroed byte in
        // each buffer ends the text even if all 32 are used.
        char script[33] = {}, label[33] = {};
        std::memcpy(script, entry.scriptName, 32);
        std::memcpy(label, entry.label, 32);
        m_pHost->JumpToChoice(state, script, label, entry.callFlag);
        KeepSkipAfterChoice();
        return true;
    }
    if (state->selectionKind == 2) {
        m_nHoveredChoice = m_pHost->HitTestMask(m_nMouseX, m_nMouseY);
        // A click outside the areas is used up and the selection stays open.
        if (m_nHoveredChoice < 0 || m_nHoveredChoice >= ScriptState::kMaskChoices) {
            m_nHoveredChoice = -1;
            return true;
        }
        state->selectionKind = 0;
        char label[33] = {};
        std::memcpy(label, state->maskChoices[m_nHoveredChoice].label, 32);
        // The mask choice jumps to a label through the present script, without a script name as
        // the other kinds have.
        if (CScript* script = Script()) script->JumpToLabel(state, label);
        KeepSkipAfterChoice();
        return true;
    }
    if (state->selectionKind == 3 && state->selectedPanel >= 0 && state->selectedPanel < ScriptState::kPanels) {
        const PanelEntry entry = state->panels[state->selectedPanel];
        char script[33] = {}, label[33] = {};
        std::memcpy(script, entry.scriptName, 32);
        std::memcpy(label, entry.label, 32);
        // The panels are cleared away only after a successful jump; if it fails the selection
        // stays open for another click.
        if (m_pHost->JumpToChoice(state, script, label, entry.returnFlag)) {
            // The chosen panel is burnt into the background and the
            // characters the panels covered come back.
            state->selectionKind = 0;
            CDirectDrawSurface* bg = m_ImageTable.GetSurface(state->layers.layers[0].slot);
            const int i = state->selectedPanel;
            // Each panel stands 30 to the right of and 122 below the one before. UpdatePanelHover
            // keeps the same table, and the two must agree or clicks and picture would part.
            static const int kBase[4][2] = {{341, 73}, {371, 195}, {401, 317}, {431, 439}};
            if (bg) {
                bg->Blt(kBase[i][0], kBase[i][1], 320, 109, &m_Panels[i], 0, 0, 0);
                // The highlight is 3 pixels wider on each side, so 320 by 109 becomes 326 by 115.
                bg->Blt(kBase[i][0] - 3, kBase[i][1] - 3, 326, 115, &m_PanelHighlight, 0, 0, 2);
            }
            state->windowLayers[kWindowLayerFrame + CurrentWindow(state)].shown = state->savedFrameShown;
            // The panels occupied layers 1 to 4. Their saved priorities are put back and the panel
            // pictures freed.
            for (int k = 0; k < 4; ++k) {
                state->layers.layers[k + 1].priority = state->savedCharPriorities[k];
                FreeLayer(&state->layers.layers[k + 1]);
            }
            state->selectedPanel = -1;
        }
    }
    return false;
}

void CGameMain::KeepSkipAfterChoice() {
    // With the setting at 1 the modes saved earlier return. Either of them switches skipping on at
    // once, with the frame rate set to 0.
    const SystemSettings* s = Settings();
    if (!s || s->keepSkipAfterChoice != 1) return;
    m_nSkipMode = m_nSavedSkipMode;
    m_nReadSkipMode = m_nSavedReadSkipMode;
    if (m_nSkipMode || m_nReadSkipMode) {
        m_nSkipMode = 1;
        SetFrameRate(0);
    }
}

void CGameMain::UpdateChoiceHover(ScriptState* state) {
    const LayerInfo& text = *TextPictureLayer(state);
    // A key moves the hover by moving the cursor onto the choice; the mouse test further down then
    // works as usual. The callback tells which choices have a rectangle to land on.
    if (m_nChoiceKeyMove != 0) {
        const int count = state->choiceCount < 0 ? 0 : state->choiceCount;
        m_nHoveredChoice = MoveChoiceHover(m_nHoveredChoice, m_nChoiceKeyMove, count, [&](int i) {
            RECT r{};
            return m_pHost->GetChoiceRect(i, &r) != 0;
        });
        RECT r{};
        // The cursor goes 20 pixels in from the choice's corner: with the text layer at 100 and
        // the rectangle at 10, x becomes 130.
        if (m_nHoveredChoice >= 0 && m_pHost->GetChoiceRect(m_nHoveredChoice, &r))
            m_pHost->PlaceCursorInWindow(r.left + text.x + 20, 20 + r.top + text.y);
        m_nChoiceKeyMove = 0;
    }
    RECT r{};
    // The choice rectangles are relative to the text picture, so the mouse is shifted into it: 150
    // on the screen with the layer at 100 tests 50. The bar is shifted back the other way.
    const int index = m_pHost->HitTestChoiceRect(m_nMouseX - text.x, m_nMouseY - text.y, &r);
    LayerInfo& bar = state->windowLayers[kWindowLayerChoiceBar];
    bar.shown = 1;
    bar.x = text.x + r.left;
    bar.y = text.y + r.top;
    // The sound and the redraw come only when the hover changes, not in each frame the mouse rests
    // there.
    if (index != m_nHoveredChoice) {
        m_nHoveredChoice = index;
        m_nRecompose = 1;
        if (index != -1) m_pHost->PlaySe04b();
    }
    if (m_nGlide) {
        const DWORD t = m_pHost->Now() - m_dwGlideStart;
        // At the end the cursor is put on the target itself, so no rounding remains.
        if (static_cast<double>(t) > m_dGlideMs) {
            m_nGlide = 0;
            m_pHost->SetCursorPos(static_cast<int>(m_dGlideX), static_cast<int>(m_dGlideY));
        } else {
            // The distance left shrinks with the time left. With 200 ms in total, 50 gone and a
            // step of 0.5, the cursor is 75 pixels from its target.
            const double left = m_dGlideMs - t;
            m_pHost->SetCursorPos(static_cast<int>(m_dGlideX + left * m_dGlideStepX),
                                  static_cast<int>(m_dGlideY + left * m_dGlideStepY));
        }
    }
}

void CGameMain::UpdatePanelHover(ScriptState* state) {
    static const int kBase[4][2] = {{341, 73}, {371, 195}, {401, 317}, {431, 439}};
    int under = -1;
    // Borders count as inside. The first panel ends at 73 + 109 = 182 and the next begins at 195,
    // so no two are hit together.
    for (int i = 0; i < 4; ++i) {
        if (!state->panels[i].used) continue;
        const bool on = m_nMouseX >= kBase[i][0] && m_nMouseX <= kBase[i][0] + 320 &&
                        m_nMouseY >= kBase[i][1] && m_nMouseY <= kBase[i][1] + 109;
        // The panel under the mouse takes priority 100 and the others -1; unused panels are left
        // alone.
        state->layers.layers[i + 1].priority = on ? 100 : -1;
        if (on && under < 0) under = i;
    }
    // The scene is composed again only when another panel, or none, comes under the mouse.
    if (under != state->selectedPanel) {
        state->selectedPanel = under;
        ComposeLayers(&m_Composed, &state->layers);
        m_nRecompose = 1;
    }
}

bool CGameMain::VoicePlaying(bool ignoreLooping) {
    CScript* script = Script();
    if (!script) return false;
    // Channels 5 to 10 are "voice01" to "voice06"; music and sound effects do not hold up auto
    // mode.
    for (int c = 5; c <= 10; ++c) {
        if (!script->Channels().IsBufferPlaying(c)) continue;
        // A looping voice counts as silence for auto mode.
        if (ignoreLooping && script->Channels().IsBufferLoop(c)) return false;
        return true;
    }
    return false;
}

// Something waits: the reveal, the click, auto and skip mode.
void CGameMain::UpdateWaiting(ScriptState* state) {
    // The reveal state drives this: above 0 the text is still appearing, 0 finishes the page in
    // one frame, and -1 means it is complete and just waiting.
    const DWORD now = m_pHost->Now();
    const SystemSettings* s = Settings();
    if (now - m_dwLastMouseMove > 250 && !m_nMouseStill) {
        // Resting over a button shows its help and may hide the mark: the
        // whole screen anew. Elsewhere the rest shows nothing (and the mark's
        // own hit test clears it again).
        const bool overButton = HitTestButtons(m_nMouseX, m_nMouseY) != kButtonNone;
        m_nMouseStill = 1;
        if (overButton) m_nRecompose = 1;
    }
    const int autoMode = s ? s->autoMode : 0;
    // The elapsed timer acts as a click, which the next frame's Update takes up.
    if (autoMode && m_nRevealState <= 0 && CheckTimerAt(&m_AutoTimer, now)) m_nClick = 1;
    // Skipping goes straight to the finishing step, so no text appears gradually.
    if (m_nSkipMode) m_nRevealState = 0;
    CDirectDrawSurface* picture = TextPicture(state);
    if (!picture) return;
    if (m_nRevealState > 0) {
        // When the last step is done the state drops to 0, and the next frame renders the complete
        // page.
        if (UpdateTextReveal(&m_Reveal, 0) == 1) m_nRevealState = 0;
        m_nRedrawWindows = 1;
        return;
    }
    if (m_nRevealState == 0) {
        // Runs for one frame per page: it renders the text whole, starts the waiting timers and
        // then sets the state to -1.
        CTextLayer::Render(picture, &state->pages[CurrentWindow(state)], 0, 0, state->selectionKind == 1 ? 0 : 1);
        m_nRecompose = 1;
        if (m_nSkipMode) m_nClick = 1;
        // With voices muted auto mode does not wait for one, even if a channel is playing.
        const bool voice = (s && s->voiceMute == 1) ? false : VoicePlaying(false);
        if (autoMode && !m_WaitTimer.active && state->selectionKind == 0 && !voice)
            StartTimerAt(&m_AutoTimer, static_cast<DWORD>(NonNegative(s->autoWait1) + 1) * 500, now);
        // A delay that BeginPage held back starts here, now that the reveal is over.
        if (m_dwPendingDelay) {
            StartTimerAt(&m_WaitTimer, m_dwPendingDelay, now);
            m_dwPendingDelay = 0;
        }
        m_nRevealState = -1;
        return;
    }
    if (m_AutoTimer.active) return;
    // Reached while auto mode had a voice to wait for: once it is silent the timer starts, with
    // autoWait2 at 3 giving 1500 ms.
    const bool voice = VoicePlaying(true);
    if (autoMode && !m_WaitTimer.active && state->selectionKind == 0 && !voice)
        StartTimerAt(&m_AutoTimer, NonNegative(s->autoWait2) * 500, now);
}

int CGameMain::UpdateTextReveal(TextRevealState* reveal, int mode) {
    CTextSurface& surface = m_TextLayer.Surface();
    // The timing lies in StepTextReveal; the callback only applies each step to the text layer's
    // surface. UpdateWaiting takes 1 as finished.
    return StepTextReveal(reveal, mode, m_pHost->Now(), [&](int m, int amount, int x, int y, int w, int h) {
        surface.ApplyEffect(m, amount, x, y, w, h);
    });
}

// The window hide/show fade: 100 ms between the scene with and without its
// windows, drawn into the game screen.
void CGameMain::StartWindowFade(bool show) {
    ScriptState* state = State();
    if (!state) return;
    m_WindowFade.Free();
    m_WindowFade.Create(800, 600, 0x800);
    // This picture is the composed scene with the windows added, while m_Composed stays without
    // them. Showing fades from m_Composed to it, hiding the other way.
    m_WindowFade.Blt(0, 0, 800, 600, &m_Composed, 0, 0, 0);
    DrawWindows(&m_WindowFade, state);
    const bool started = show ? m_pHost->StartSceneFade(100, &m_GameScreen, &m_Composed, &m_WindowFade, &m_PauseLink)
                              : m_pHost->StartSceneFade(100, &m_GameScreen, &m_WindowFade, &m_Composed, &m_PauseLink);
    if (started) {
        // The pause holds Update back during the fade; the resume afterwards returns the scene to
        // its normal state.
        m_PauseLink.SetPause(1);
        m_nSceneState = kSceneWindowFade;
    } else {
        // No fade: the end picture at once.
        m_GameScreen.Blt(0, 0, 800, 600, show ? &m_WindowFade : &m_Composed, 0, 0, 0);
        if (CDirectDrawSurface* screen = m_pHost->SecondarySurface())
            screen->Blt(0, 0, 800, 600, &m_GameScreen, 0, 0, 0);
    }
    // The drawer is switched at once, even while the fade runs, so the first Update after it
    // already sees the new setting.
    if (m_pMesWin) m_pMesWin->SetEnabled(show ? 1 : 0);
    m_nRecompose = 1;
}
