// The message windows on the screen: the window layers in their order, the
// name plate, clearing the windows and the blinking click-wait mark.
#include <cstring>

#include "engine/task_manager.h"
#include "graphics/alpha_mask.h"
#include "scene/clipped_blit.h"
#include "scene/game_main.h"
#include "scene/layer_order.h"
#include "script/layout_table.h"
#include "script/script.h"
#include "script/script_state.h"

namespace {
bool IsChoiceBar(int layer) { return layer == kWindowLayerChoiceBar; }
}  // namespace

// Each window layer DrawWindows draws, in order, with the picture and the
// size it is drawn at.
template <class Fn>
void CGameMain::ForEachDrawnWindow(ScriptState* state, Fn&& fn) {
    for (int k = 0; k < kWindowLayerCount; ++k) {
        const int L = state->windowOrder[k];
        if (L < 0 || L >= kWindowLayerCount) continue;
        const LayerInfo& layer = state->windowLayers[L];
        if (layer.shown != 1 || layer.visible != 1) continue;
        // The choice bar shows only under the mouse.
        if (IsChoiceBar(L) && m_nHoveredChoice < 0) continue;
        CDirectDrawSurface* p = m_ImageTable.GetSurface(layer.slot);
        if (!p) continue;
        const int w = IsChoiceBar(L) ? 428 : p->GetWidth();
        const int h = IsChoiceBar(L) ? 20 : p->GetHeight();
        fn(layer, p, w, h);
    }
}

int CGameMain::DrawWindows(CDirectDrawSurface* d, ScriptState* state, const RECT* clip) {
    if (!d || !state) return 0;
    ForEachDrawnWindow(state, [&](const LayerInfo& layer, CDirectDrawSurface* p, int w, int h) {
        ClippedBlt(d, clip, layer.x, layer.y, w, h, p, 0, 0, layer.blitMode);
    });
    return DrawButtons(d, clip);
}

RECT CGameMain::WindowsBounds(ScriptState* state) {
    RECT bounds{};
    if (!state) return bounds;
    ForEachDrawnWindow(state, [&](const LayerInfo& layer, CDirectDrawSurface*, int w, int h) {
        bounds = UnionRect(bounds, RECT{layer.x, layer.y, layer.x + w, layer.y + h});
    });
    return UnionRect(bounds, ButtonsBounds());
}

int CGameMain::DrawWindowLayers(CDirectDrawSurface* d, ScriptState* state) {
    if (!d || !state) return 0;
    // The scene goes back under every window first, so the text can be drawn anew.
    for (int k = 0; k < kWindowLayerCount; ++k) {
        const int L = state->windowOrder[k];
        if (L < 0 || L >= kWindowLayerCount) continue;
        const LayerInfo& layer = state->windowLayers[L];
        if (layer.visible != 1) continue;
        CDirectDrawSurface* p = m_ImageTable.GetSurface(layer.slot);
        if (!p) continue;
        const int w = IsChoiceBar(L) ? 400 : p->GetWidth();
        const int h = IsChoiceBar(L) ? 24 : p->GetHeight();
        d->Blt(layer.x, layer.y, w, h, &m_Composed, layer.x, layer.y, 0);
    }
    for (int k = 0; k < kWindowLayerCount; ++k) {
        const int L = state->windowOrder[k];
        if (L < 0 || L >= kWindowLayerCount) continue;
        const LayerInfo& layer = state->windowLayers[L];
        if (layer.shown != 1 || layer.visible != 1) continue;
        if (IsChoiceBar(L) && m_nHoveredChoice < 0) continue;
        CDirectDrawSurface* p = m_ImageTable.GetSurface(layer.slot);
        if (!p) continue;
        const int w = IsChoiceBar(L) ? 400 : p->GetWidth();
        const int h = IsChoiceBar(L) ? 24 : p->GetHeight();
        d->Blt(layer.x, layer.y, w, h, p, 0, 0, layer.blitMode);
    }
    return DrawButtons(d);
}

void CGameMain::RenderPage(CDirectDrawSurface* target, ScriptState* state, int window, int readFlag) {
    CTextLayer::Render(target, &state->pages[window], 0, 0, readFlag);
}

int CGameMain::ClearWindows(ScriptState* state) {
    if (!state) return 1;
    SortLayerOrderOf(state->windowLayers, state->windowOrder, kWindowLayerCount);
    for (int w = 0; w < 3; ++w) {
        CDirectDrawSurface* p = m_ImageTable.GetSurface(state->windowLayers[kWindowLayerText + w].slot);
        if (!p) continue;
        if (CAlphaMask* a = p->GetAlphaMask()) a->Fill(0);
        p->FillRect(0, 0, p->GetWidth(), p->GetHeight(), 0, 0, 0);
        InitTextReveal(&m_Reveal, 0, 192);
        m_Reveal.count = 0;
        RenderPage(p, state, w, state->selectionKind == 1 ? 0 : 1);
    }
    if (CDirectDrawSurface* bar = m_ImageTable.GetSurface(state->windowLayers[kWindowLayerChoiceBar].slot))
        if (CAlphaMask* a = bar->GetAlphaMask()) a->Fill(128);
    return 1;
}

void CGameMain::RefreshWindows() {
    if (IsRunning()) ClearWindows(State());
    ApplyVolumes();
}

int CGameMain::DrawNamePlate(ScriptState* state) {
    if (!state) return 1;
    CDirectDrawSurface* p = m_ImageTable.GetSurface(10);
    if (!p) return 1;
    if (CAlphaMask* a = p->GetAlphaMask()) a->Fill(0);
    LayerInfo& plate = state->windowLayers[kWindowLayerNamePlate];
    const MessagePage& page = state->pages[CurrentWindow(state)];
    char name[sizeof page.speakerName + 1] = {};
    std::memcpy(name, page.speakerName, sizeof page.speakerName);
    if (!name[0]) {
        plate.shown = 0;
        return 1;
    }
    int32_t sx = 0, sy = 0;
    CScript* script = Script();
    if (script && script->FindNamePlate(name, &sx, &sy)) {
        p->Blt(0, 0, 192, 32, &m_NameParts, sx, sy, 0);
        if (p->GetAlphaMask() && m_NameParts.GetAlphaMask())
            p->GetAlphaMask()->Blt(0, 0, 192, 32, m_NameParts.GetAlphaMask(), sx, sy, 0);
    } else {
        // An unknown speaker: the colours of the empty cell, no plate visible.
        p->Blt(0, 0, 192, 32, &m_NameParts, 0, 160, 0);
    }
    plate.shown = 1;
    return 1;
}

RECT CGameMain::WaitMarkBounds() {
    ScriptState* state = State();
    RECT bounds{};
    if (!state) return bounds;
    for (int i = 1; i <= 3; ++i) {
        const LayoutRect row = HelpRow(i);
        const int X = state->windowFrameSwitch ? row.x : 730;
        const int Y = state->windowFrameSwitch ? row.y : 545;
        bounds = UnionRect(bounds, RECT{X, Y, X + row.width, Y + row.height});
    }
    return bounds;
}

int CGameMain::DrawWaitIcon(CDirectDrawSurface* d, int x, int y) {
    ScriptState* state = State();
    if (m_PauseLink.IsPaused()) return 1;
    if (!d || !state) return 1;
    if (m_pHost->IsConfirmRunning()) return 0;
    if (state->selectionKind == 1 || state->selectionKind == 3) return 0;
    if (m_nMouseStill == 1) {
        const int32_t under = HitTestButtons(m_nMouseX, m_nMouseY);
        if (under == kButtonSkip || under == kButtonAuto) return 0;
    }
    static const int kDurations[4] = {15, 3, 3, 15};
    if (++m_nWaitIconTick >= kDurations[m_nWaitIconFrame]) {
        m_nWaitIconTick = 0;
        m_nWaitIconFrame = (m_nWaitIconFrame + 1) % 4;
    }
    static const int kRows[4] = {1, 2, 3, 3};
    const LayoutRect row = HelpRow(kRows[m_nWaitIconFrame]);
    const int X = state->windowFrameSwitch ? row.x : 730;
    const int Y = state->windowFrameSwitch ? row.y : 545;
    if (m_nClickWait == 1 && m_nRevealState == -1 && !m_nSpeakerStop && state->waitIcon) {
        // The scene under the mark goes back first, so that the mark is
        // drawn over it once, never over its own last frame, and its dark
        // step shows. Weather draws over the game screen on the screen
        // itself, which the scene brings back whole every frame: there the
        // game screen is only laid over through its (empty) alpha plane.
        const bool weather = state->weather[0].on || state->weather[1].on || state->weather[2].on;
        d->Blt(X, Y, row.width, row.height, &m_GameScreen, row.x, row.y, weather ? 2 : 0);
        if (m_nWaitIconFrame != 3) d->Blt(X, Y, row.width, row.height, &m_ButtonSurface, row.srcX, row.srcY, 2);
    }
    return 1;
}
