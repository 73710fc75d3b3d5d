// Picture layers of the scene: loading pictures and plain colours into
// layers, composing the six scene layers (background first in priority
// order, each at its rate, then the screen filter and the negative), the
// thumbnail variant, overlays and colour washes, the choice panels, and the
// phase-0 drawing that brings the game screen to the secondary surface.
#include <algorithm>
#include <cstring>

#include "graphics/alpha_mask.h"
#include "scene/changed_rows.h"
#include "scene/clipped_blit.h"
#include "scene/game_main.h"
#include "scene/layer_order.h"
#include "scene/mes_win_draw.h"
#include "script/fixed_name.h"
#include "script/script.h"
#include "script/script_state.h"

namespace {
// Each corner is 30 right and 122 down from the one before; panels are 109 high, so 13 rows lie
// between them, room for the 3-pixel rim of the highlight.
const int kPanelBase[4][2] = {{341, 73}, {371, 195}, {401, 317}, {431, 439}};

bool WeatherActive(const ScriptState* state) {
    return state && (state->weather[0].on || state->weather[1].on || state->weather[2].on);
}
}  // namespace

// The name is copied to a local first, so that file may point at layer->fileName itself, which is
// wiped before the slot is filled. A name that does not fit returns 0 and leaves the layer as it
// was.
int CGameMain::LoadLayer(LayerInfo* layer, const char* file, CArchive* archive, int resetRate) {
    char name[sizeof layer->fileName] = {};
    if (!CopyFixedName(name, file)) {
        Log("CGameMain::LoadLayer: picture name too long: %.40s", file ? file : "");
        return 0;
    }
    // Wiped here as well because FreeLayer returns early, without touching the name, when the
    // layer has no slot.
    std::memset(layer->fileName, 0, sizeof layer->fileName);
    FreeLayer(layer);
    std::memcpy(layer->fileName, name, sizeof name);
    layer->slot = m_ImageTable.AllocImage(name, archive);
    layer->shown = 0;
    layer->visible = 1;
    // A layer keeps its rate across a picture change unless the caller asks otherwise; a zeroed
    // layer has rate 0 and gets full size instead.
    if (resetRate == 1 || layer->rate == 0) layer->rate = 100;
    CDirectDrawSurface* s = m_ImageTable.GetSurface(layer->slot);
    // The blit mode follows the picture: 2 blends through its alpha plane, 0 copies it opaque. The
    // composing code picks its drawing call by this value, so it must be set again with each new
    // picture.
    layer->blitMode = (s && s->HasAlpha()) ? 2 : 0;
    return 1;
}

// The colour fields are written after FreeLayer, which resets them to 255 when it releases a slot.
// The opacity a goes into the surface's alpha plane, not into the layer, and takes effect through
// blit mode 2.
int CGameMain::SetColorLayer(LayerInfo* layer, int w, int h, BYTE r, BYTE g, BYTE b, BYTE a) {
    std::memset(layer->fileName, 0, sizeof layer->fileName);
    FreeLayer(layer);
    layer->colourR = r;
    layer->colourG = g;
    layer->colourB = b;
    layer->slot = m_ImageTable.AllocColor(w, h, r, g, b);
    layer->shown = 0;
    layer->visible = 1;
    layer->rate = 100;
    if (CDirectDrawSurface* s = m_ImageTable.GetSurface(layer->slot)) {
        if (CAlphaMask* plane = s->GetAlphaMask()) {
            plane->Create(w, h);
            plane->Fill(a);
        }
    }
    layer->blitMode = 2;
    return 1;
}

// Slot -1 means no picture and returns 0, so a second call does not release the same reference
// twice. Position, rate, priority and visibility stay as they were.
int CGameMain::FreeLayer(LayerInfo* layer) {
    if (layer->slot == -1) return 0;
    m_ImageTable.Release(layer->slot);
    std::memset(layer->fileName, 0, sizeof layer->fileName);
    layer->colourR = layer->colourG = layer->colourB = 255;
    layer->slot = -1;
    return 1;
}

// The surface of the layer at place k of the order when it is shown, with
// the layer; null when the place is empty, the layer hidden or pictureless.
CDirectDrawSurface* CGameMain::ShownLayerAt(const SceneLayerTable* t, int k, const LayerInfo** layer) {
    const int L = t->order[k];
    if (L < 0 || L >= kSceneLayerCount) return nullptr;
    const LayerInfo& l = t->layers[L];
    // Priority -1 takes a layer out of the picture even while it is marked visible; LoadPanels
    // uses this to hide the layers its panels replace.
    if (l.visible != 1 || l.priority == -1) return nullptr;
    *layer = &l;
    return m_ImageTable.GetSurface(l.slot);
}

// The first layer drawn, when it is an opaque copy at full size that covers
// the whole screen: its copy then stands for the black fill under it.
int CGameMain::CoveringFirstLayer(CDirectDrawSurface* d, const SceneLayerTable* t) {
    for (int k = 0; k < kSceneLayerCount; ++k) {
        const LayerInfo* shown = nullptr;
        CDirectDrawSurface* s = ShownLayerAt(t, k, &shown);
        // Places that draw nothing are passed over; the first one with a surface settles the
        // answer, since every path below returns.
        if (!s) continue;
        const LayerInfo& layer = *shown;
        const int X = layer.x - t->scrollX, Y = layer.y - t->scrollY;
        // The copy must start at or before the corner and reach both far edges. On an 800-wide
        // target, a 1000-wide picture scrolled by 100 has X = -100 and ends at 900, so it covers
        // the width. The 64-bit sums keep a large offset from overflowing.
        const bool covers = static_cast<float>(layer.rate) == 100.0f && layer.blitMode == 0 && X <= 0 && Y <= 0 &&
                            int64_t{X} + s->GetWidth() >= d->GetWidth() && int64_t{Y} + s->GetHeight() >= d->GetHeight();
        // Only a surface copy says whether it was done; the software picture's does not.
        if (!covers || d->GetPixelFormat() == 0) return -1;
        // The place in the order is returned, not the layer number, so that ComposeLayers can skip
        // it. If the copy fails, -1 brings back the black fill and the layer is drawn in its
        // normal turn.
        return d->Blt(X, Y, s->GetWidth(), s->GetHeight(), s, 0, 0, 0) == DRAW_OK ? k : -1;
    }
    return -1;
}

// Paints from back to front onto d: the ground, the layers in t->order, the panels directly above
// layer 0, then the filter and the negative, which therefore act on everything before them. Both d
// and t must be set, or nothing happens.
void CGameMain::ComposeLayers(CDirectDrawSurface* d, SceneLayerTable* t) {
    if (!d || !t) return;
    const int w = d->GetWidth(), h = d->GetHeight();
    const int drawn = CoveringFirstLayer(d, t);
    if (drawn < 0) d->FillRect(0, 0, w, h, 0, 0, 0);
    ScriptState* state = State();
    for (int k = 0; k < kSceneLayerCount; ++k) {
        const int L = t->order[k];
        if (L < 0 || L >= kSceneLayerCount) continue;
        const LayerInfo& layer = t->layers[L];
        if (layer.visible == 1 && layer.priority != -1 && k != drawn) {
            CDirectDrawSurface* s = m_ImageTable.GetSurface(layer.slot);
            if (s) {
                const int sw = s->GetWidth(), sh = s->GetHeight();
                const int X = layer.x - t->scrollX, Y = layer.y - t->scrollY;
                if (static_cast<float>(layer.rate) == 100.0f) {
                    d->Blt(X, Y, sw, sh, s, 0, 0, layer.blitMode);
                } else if (layer.blitMode == 0) {
                    // The factor turns percent into 1024ths: rate 50 gives 512 and 100 would give
                    // 1024. Full size never comes here, as it takes the plain copy above.
                    d->RotateBlt(X, Y, sw, sh, s, 0, static_cast<float>(layer.rate * 10.24));
                } else {
                    d->ZoomAlphaBlt(X, Y, s, static_cast<int>(layer.rate * 10.24));
                    d->AddDirtyRect(0, 0, w, h);
                }
            }
        }
        // The panels belong to layer 0's place, so layers later in the order cover them. The test
        // stands outside the visibility check: they are drawn even when layer 0 is hidden or was
        // already copied as the ground.
        if (L == 0 && state && state->selectionKind == 3) {
            // DrawPanels returns 0 once no slide is running; by then the panels are part of layer
            // 0's picture and only the highlight is added. It measures 326 by 115, 3 pixels beyond
            // a 320 by 109 panel on each side, and its pressed form starts at source row 115.
            if (DrawPanels(d) == 0 && state->selectedPanel >= 0 && state->selectedPanel < 4) {
                const int i = state->selectedPanel;
                d->Blt(kPanelBase[i][0] - 3, kPanelBase[i][1] - 3, 326, 115, &m_PanelHighlight, 0,
                       m_nButtonPressed == 1 ? 115 : 0, 2);
            }
        }
    }
    if (t->filterOn == 1) {
        // The extra byte ends the name even when the stored field is full and has no terminator.
        char name[sizeof t->filterName + 1] = {};
        std::memcpy(name, t->filterName, sizeof t->filterName);
        CArchive* archive = PictureArchive();
        // The filter picture is kept between compositions and loaded again only when its name or
        // the archive changes. A failed load is remembered too, so it is not tried again at each
        // composition.
        if (m_strFilterName != name || m_pFilterArchive != archive) {
            m_FilterPicture.Free();
            m_bFilterLoaded = m_FilterPicture.Load(name, archive) == 0;
            m_strFilterName = name;
            m_pFilterArchive = archive;
        }
        if (m_bFilterLoaded) {
            d->ScreenBlt(0, 0, w, h, &m_FilterPicture, 0, 0);
            d->AddDirtyRect(0, 0, w, h);
        }
    }
    if (t->negativeOn == 1) {
        d->Negate();
        d->AddDirtyRect(0, 0, w, h);
    }
    // Tells Draw to rebuild the game screen from the composed scene; without it the new
    // composition would stay off the screen.
    m_nRecompose = 1;
}

// Differs from ComposeLayers in that it draws no panels, filter or negative, fills with black
// without looking for a covering layer, and does not ask for a recompose.
void CGameMain::ComposeLayersMasked(CDirectDrawSurface* d, SceneLayerTable* t) {
    if (!d || !t) return;
    const int w = d->GetWidth(), h = d->GetHeight();
    d->FillRect(0, 0, w, h, 0, 0, 0);
    CScript* script = Script();
    for (int k = 0; k < kSceneLayerCount; ++k) {
        const LayerInfo* shown = nullptr;
        CDirectDrawSurface* s = ShownLayerAt(t, k, &shown);
        if (!s) continue;
        const LayerInfo& layer = *shown;
        const int sw = s->GetWidth(), sh = s->GetHeight();
        const int X = layer.x - t->scrollX, Y = layer.y - t->scrollY;
        if (static_cast<float>(layer.rate) == 100.0f) {
            d->Blt(X, Y, sw, sh, s, 0, 0, layer.blitMode);
        } else if (layer.blitMode == 0) {
            const int cw = X + sw > 800 ? sw - X : sw;
            const int ch = Y + sh > 600 ? sh - Y : sh;
            d->RotateBlt(X, Y, cw, ch, s, 0, static_cast<float>(layer.rate * 10.24));
        } else if (s->HasAlpha()) {
            d->ZoomAlphaBlt(X, Y, s, static_cast<int>(layer.rate * 10.24));
        }
        // A batch-animated layer shows its mask over the thumbnail.
        char fileName[sizeof layer.fileName + 1] = {};
        std::memcpy(fileName, layer.fileName, sizeof layer.fileName);
        char maskName[260] = {};
        if (script && fileName[0] && script->FindBatchAnim(fileName, maskName, sizeof maskName)) {
            CDirectDrawSurface white;
            if (white.Create(800, 600, 2048) == 0) {
                white.FillRect(0, 0, 800, 600, 255, 255, 255);
                CAlphaMask* plane = white.GetAlphaMask();
                if (plane) {
                    // The plane made with the surface is dropped so that the mask file can take
                    // its place. White is then blended through that mask, and nothing is drawn if
                    // the file cannot be read.
                    plane->Release();
                    if (plane->Read(maskName, PictureArchive()) == 0) d->Blt(0, 0, 800, 600, &white, 0, 0, 2);
                }
            }
            white.Free();
        }
    }
}

// Draws into the slot's own picture, so the result lasts through later compositions and shows in
// any layer using the same slot. The overlay goes first and the wash tints it along with the
// picture.
int CGameMain::ApplyLayerMask(ScriptState* state, int layerIndex) {
    if (!state || layerIndex < 0 || layerIndex >= kSceneLayerCount) return 1;
    LayerInfo& layer = state->layers.layers[layerIndex];
    CDirectDrawSurface* p = m_ImageTable.GetSurface(layer.slot);
    if (!p) return 1;
    const LayerOverlay& overlay = state->layers.overlays[layerIndex];
    if (overlay.name[0]) {
        char name[sizeof overlay.name + 1] = {};
        std::memcpy(name, overlay.name, sizeof overlay.name);
        CDirectDrawSurface temp;
        if (temp.Load(name, PictureArchive()) == 0) {
            p->Blt(overlay.x, overlay.y, temp.GetWidth(), temp.GetHeight(), &temp, 0, 0, 0);
            // Colour and alpha are copied separately. If either picture has no plane, the layer
            // keeps its own alpha under the overlay.
            if (p->GetAlphaMask() && temp.GetAlphaMask())
                p->GetAlphaMask()->Blt(overlay.x, overlay.y, temp.GetWidth(), temp.GetHeight(),
                                       temp.GetAlphaMask(), 0, 0, 0);
        }
        temp.Free();
    }
    if (layer.washA != 0 && p->GetDDSurface()) p->FillAlpha(layer.washA, layer.washR, layer.washG, layer.washB);
    return 1;
}

CDirectDrawSurface* CGameMain::GetWorkSurface(int i) {
    if (i == 0) return &m_Composed;
    if (i == 1) return &m_Work1;
    return nullptr;
}

// In m_anPanelSlide, entry 0 says a slide is running, 1 counts ticks, 2 to 5 hold the tick after
// which each panel starts, and 6 to 9 the steps each has left.
int CGameMain::DrawPanels(CDirectDrawSurface* d) {
    if (!m_anPanelSlide[0]) return 0;
    for (int i = 0; i < 4; ++i) {
        // Squaring the steps left makes the panel slow down as it arrives: 10 steps put it 100
        // pixels to the right, 9 steps 81, 1 step a single pixel.
        const int offset = m_anPanelSlide[6 + i];
        d->Blt(kPanelBase[i][0] + offset * offset, kPanelBase[i][1], 320, 109, &m_Panels[i], 0, 0, 0);
    }
    return 1;
}

// Advances the slide by one tick. A panel with start value 5 first moves when the counter reads 6,
// and is counted as arrived on the call after its steps reach 0, so the slide ends only when all
// four are at rest.
int CGameMain::UpdatePanels() {
    if (!m_anPanelSlide[0]) return 0;
    int arrived = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_anPanelSlide[2 + i] < m_anPanelSlide[1]) {
            if (m_anPanelSlide[6 + i] >= 1)
                --m_anPanelSlide[6 + i];
            else
                ++arrived;
        }
    }
    if (arrived == 4) {
        // From here DrawPanels draws nothing, so the panels are painted into layer 0's picture at
        // their final places to stay visible.
        m_anPanelSlide[0] = 0;
        if (ScriptState* state = State())
            LoadPanels(m_ImageTable.GetSurface(state->layers.layers[0].slot), state, 1);
    }
    ++m_anPanelSlide[1];
    return m_anPanelSlide[0];
}

// Panel i stands in for layer i + 1, which is taken out of the composition. The pictures stay in
// m_Panels for the slide; with draw at 1 they are also painted into d.
int CGameMain::LoadPanels(CDirectDrawSurface* d, ScriptState* state, int draw) {
    int count = 0;
    for (int i = 0; i < ScriptState::kPanels; ++i) {
        const PanelEntry& entry = state->panels[i];
        if (!entry.used) continue;
        ++count;
        char name[sizeof entry.pictureName + 1] = {};
        std::memcpy(name, entry.pictureName, sizeof entry.pictureName);
        m_Panels[i].Free();
        m_Panels[i].Load(name, PictureArchive());
        if (draw == 1 && d) d->Blt(kPanelBase[i][0], kPanelBase[i][1], 320, 109, &m_Panels[i], 0, 0, 0);
        state->layers.layers[i + 1].priority = -1;
    }
    state->panelCount = count;
    return 1;
}

// One branch at most runs per call, and without an enabled message window the requests stay
// pending. When weather is on, the whole game screen is brought back first in every unpaused path,
// because the weather of the last frame lies over it.
void CGameMain::Draw() {
    CDirectDrawSurface* screen = m_pHost->SecondarySurface();
    ScriptState* state = State();
    if (!screen || !state) return;
    const bool drawer = m_pMesWin && m_pMesWin->IsEnabled();
    if (m_PauseLink.IsPaused()) {
        if (m_nSceneState == kSceneWindowFade) screen->Blt(0, 0, 800, 600, &m_GameScreen, 0, 0, 0);
        return;
    }
    // This comes before the recompose; if both are requested, the recompose flag stays set and is
    // served by the next call.
    if (m_nRedrawWindows == 1 && drawer) {
        if (WeatherActive(state)) screen->Blt(0, 0, 800, 600, &m_GameScreen, 0, 0, 0);
        DrawWindowLayers(screen, state);
        m_nRedrawWindows = 0;
    } else if (m_nRecompose == 1 && drawer) {
        RecomposeScreen(screen, state);
        m_nRecompose = 0;
        // The recompose drew the buttons too, so a pending button change is settled and the
        // current list becomes the base for the next comparison.
        m_bButtonsChanged = false;
        m_ButtonsDrawn = ButtonDraws();
    } else if (m_bButtonsChanged && drawer) {
        // Only the buttons may have changed: where they were and where they
        // are now, and nothing when every row is as drawn.
        m_bButtonsChanged = false;
        std::vector<ButtonDraw> now = ButtonDraws();
        if (now != m_ButtonsDrawn) {
            // The mark goes too: over some buttons it hides, and the drawer
            // puts it back after this when it shows.
            const RECT part = UnionRect(UnionRect(BoundsOf(m_ButtonsDrawn), BoundsOf(now)), WaitMarkBounds());
            m_ButtonsDrawn = std::move(now);
            RecomposePart(screen, state, part);
        } else if (WeatherActive(state)) {
            screen->Blt(0, 0, 800, 600, &m_GameScreen, 0, 0, 0);
        }
    } else if (WeatherActive(state)) {
        screen->Blt(0, 0, 800, 600, &m_GameScreen, 0, 0, 0);
    }
}

// The game screen anew, the composed scene with the windows over it, brought
// to the screen by its changed rows. Only the rows the windows may cover are
// copied before the windows are drawn; the others are copied on their way to
// the screen, so the scene is read once. Windows that drew beyond those rows
// (the copies mark what they draw) are drawn again over the whole scene.
void CGameMain::RecomposeScreen(CDirectDrawSurface* screen, ScriptState* state) {
    const RECT band = WindowsBounds(state);
    // Bottom is clamped from top upward, so the height is never negative: a band of -20 to 700
    // becomes 0 to 600, and an empty one copies no rows.
    const int top = std::clamp<int>(band.top, 0, 600), bottom = std::clamp<int>(band.bottom, top, 600);
    if (m_GameScreen.GetPixelFormat() != 0) {
        m_GameScreen.Blt(0, top, 800, bottom - top, &m_Composed, 0, top, 0);
        // Cleared after the scene copy, so that the rectangle read below reports only what the
        // windows drew.
        m_GameScreen.ClearDirtyRect();
        DrawWindows(&m_GameScreen, state);
        RECT drawn{};
        m_GameScreen.GetDirtyRect(&drawn);
        if (!m_GameScreen.IsDirty() || (drawn.top >= top && drawn.bottom <= bottom)) {
            CopyChangedRowsOver(screen, &m_GameScreen, &m_Composed, top, bottom);
            return;
        }
    }
    // The full copy also wipes out the first drawing of the windows, so blended ones do not lie
    // over themselves.
    m_GameScreen.Blt(0, 0, 800, 600, &m_Composed, 0, 0, 0);
    DrawWindows(&m_GameScreen, state);
    CopyChangedRows(screen, &m_GameScreen);
}

// Relies on the rest of the game screen still being current. The scene is put back inside the
// rectangle before the windows are drawn, clipped to it, so nothing blends over its own earlier
// drawing.
void CGameMain::RecomposePart(CDirectDrawSurface* screen, ScriptState* state, const RECT& r) {
    // For example, left -10, top 560, right 90, bottom 640 becomes 0, 560, 90, 600. A rectangle
    // wholly off the screen comes out empty and is skipped.
    const RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, 800),
                 std::min<LONG>(r.bottom, 600)};
    if (!IsEmptyRect(c)) {
        const int w = c.right - c.left, h = c.bottom - c.top;
        m_GameScreen.Blt(c.left, c.top, w, h, &m_Composed, c.left, c.top, 0);
        DrawWindows(&m_GameScreen, state, &c);
        // Weather draws over the whole game screen every frame.
        if (!WeatherActive(state)) screen->Blt(c.left, c.top, w, h, &m_GameScreen, c.left, c.top, 0);
    }
    if (WeatherActive(state)) screen->Blt(0, 0, 800, 600, &m_GameScreen, 0, 0, 0);
}
