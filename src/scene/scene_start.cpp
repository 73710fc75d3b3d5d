// Turning a script state into a running scene: a new script from its first
// line with the default windows, and the rebuild of every slot, layer,
// window, weather effect and sound after a load.
#include <cstring>

#include "engine/task_manager.h"
#include "graphics/alpha_mask.h"
#include "scene/game_main.h"
#include "scene/layer_order.h"
#include "script/fixed_name.h"
#include "script/layout_table.h"
#include "script/script.h"
#include "script/script_state.h"
#include "sound/sound_channel_calls.h"

namespace {

// Describes a slot without building it: RestoreScene later turns each record into a surface, a
// plain one for kPlainColourName and a loaded picture for another name. The single reference
// stands for the one layer set to that slot.
void SetRecord(ImageRecord& rec, int w, int h, BYTE r, BYTE g, BYTE b, const char* name) {
    std::memset(&rec, 0, sizeof rec);
    rec.references = 1;
    CopyFixedName(rec.name, name);
    rec.red = r;
    rec.green = g;
    rec.blue = b;
    rec.width = w;
    rec.height = h;
}

// Zeroing leaves slot 0 and rate 0, which is not the empty layer of FreeLayer (slot -1), so the
// caller must set the slot afterwards.
void ClearLayer(LayerInfo& l) {
    std::memset(&l, 0, sizeof l);
}

}  // namespace

// Runs from StartScript before the script is read and again from RestoreScene, which can be
// entered without a start. The script receives the addresses of the two flags, so it sees and sets
// the scene's own values.
void CGameMain::BindTextContext() {
    TextDrawContext context;
    context.font = m_pHost->Font();
    context.script = Script();
    context.pictures = PictureArchive();
    context.host = m_pHost;
    CTextLayer::SetContext(context);
    // The reader's "#" line and its skip-mode tests reach this scene.
    if (CScript* script = Script()) script->SetSceneFlags(&m_nEndRequest, &m_nSkipMode);
}

// Writes a fresh state as if it had been saved, with layers pointing to slots and records
// describing them, and hands it to RestoreScene to build. A script that fails to load still gets
// its scene, and the return value is then 0.
int CGameMain::StartScript(const char* name) {
    CScript* script = Script();
    ScriptState* state = State();
    if (!script || !state) return 1;
    BindTextContext();
    script->ResetCurrentState();
    const int loaded = script->Load(state, name, 1);
    if (!loaded) {
        // Without a script the reading ends at once instead of waiting forever.
        Log("CGameMain::StartScript: cannot load %.64s", name ? name : "");
        m_nEndRequest = 1;
    } else {
        m_nEndRequest = 0;  // one left by an earlier failed start must not end this game
    }
    state->windowFrameSwitch = 0;
    // Must be cleared before RestoreScene, which would otherwise bring up choices or select masks
    // in the new game.
    state->selectionKind = 0;
    Reset();
    LoadButtons();
    m_NameParts.Free();
    m_NameParts.Load("nameparts.bmp", PictureArchive());
    std::memset(m_anPanelSlide, 0, sizeof m_anPanelSlide);

    const SystemSettings* s = Settings();
    // Without settings the window colour falls back to black.
    const BYTE wr = s ? static_cast<BYTE>(s->windowColour[0]) : 0;
    const BYTE wg = s ? static_cast<BYTE>(s->windowColour[1]) : 0;
    const BYTE wb = s ? static_cast<BYTE>(s->windowColour[2]) : 0;
    const LayoutRect row0 = HelpRow(0);
    // Frames take slots 0 to 2 and texts slots 3 to 5. A layer's slot and the index of its image
    // record must agree, because RestoreScene fills the slots by record index.
    for (int w = 0; w < 3; ++w) {
        LayerInfo& text = state->windowLayers[kWindowLayerText + w];
        LayerInfo& frame = state->windowLayers[kWindowLayerFrame + w];
        ClearLayer(text);
        ClearLayer(frame);
        text.slot = 3 + w;
        // Only the text of the first window starts out shown and visible; the frames are visible
        // but not yet shown, and DrawWindows needs both.
        text.shown = text.visible = w == 0 ? 1 : 0;
        text.blitMode = 2;
        // The text sits 23 pixels right and 16 down inside the frame, the same inset
        // SetWindowPositions uses.
        text.x = row0.x + 23;
        text.y = row0.y + 16;
        SetRecord(state->images[3 + w], 800, 170, 0, 0, 0, kPlainColourName);
        frame.slot = w;
        frame.shown = 0;
        frame.visible = 1;
        frame.blitMode = 2;
        frame.x = row0.x;
        frame.y = row0.y;
        SetRecord(state->images[w], row0.width, row0.height, wr, wg, wb, "sys_window.bmp");
    }
    state->shownLayers.layers[0].slot = 6;
    SetRecord(state->images[6], 800, 600, 0, 0, 0, kPlainColourName);
    state->layers.layers[0].slot = 7;
    SetRecord(state->images[7], 800, 600, 0, 0, 0, kPlainColourName);
    LayerInfo& bar = state->windowLayers[kWindowLayerChoiceBar];
    bar.slot = 9;
    bar.shown = 0;
    bar.visible = 1;
    bar.blitMode = 2;
    SetRecord(state->images[9], 428, 20, 200, 200, 200, kPlainColourName);
    LayerInfo& plate = state->windowLayers[kWindowLayerNamePlate];
    const LayoutRect row51 = HelpRow(51);
    plate.blitMode = 2;
    plate.slot = 10;
    plate.shown = 1;
    plate.visible = 1;
    plate.x = row51.x;
    plate.y = row51.y;
    plate.priority = 0;
    SetRecord(state->images[10], 192, 32, 200, 200, 200, kPlainColourName);

    // All slots and records must be written by now, as this call reads them to build the surfaces.
    RestoreScene(state);
    ComposeLayers(&m_Composed, &state->shownLayers);
    ComposeLayers(&m_Work1, &state->layers);
    // Set after RestoreScene, which leaves the click wait at 1.
    m_nClickWait = 0;
    m_nButtonPressed = 0;
    m_nMouseStill = 0;
    m_dwLastMouseMove = m_pHost->Now();
    return loaded ? 1 : 0;
}

int CGameMain::RestoreScene(ScriptState* state) {
    if (!state) return 0;
    // A state read from a file is refused whole when it does not hold
    // together (slots, windows, counts, names), before anything is rebuilt.
    if (!CSaveData::IsValidState(*state)) {
        Log("CGameMain::RestoreScene: the saved state does not hold together");
        return 0;
    }
    BindTextContext();
    // Both layer tables start from the same scene. As this copy is made early, a later change to a
    // layer here has to be written to both tables, as is done for the background's blit mode.
    std::memcpy(&state->shownLayers, &state->layers, sizeof state->layers);
    for (CDirectDrawSurface* s : {&m_Composed, &m_Work1}) {
        s->Free();
        s->Create(800, 600, 0x800);
        s->FillRect(0, 0, 800, 600, 128, 128, 128);
    }
    for (CDirectDrawSurface* s : {&m_EventPicture, &m_FadeSource, &m_WindowFade, &m_GameScreen, &m_WeatherMask}) {
        s->Free();
        s->Create(800, 600, 0x800);
    }
    if (CAlphaMask* a = m_WeatherMask.GetAlphaMask()) a->Fill(0);

    m_ImageTable.Clear();
    // Each picture returns to its old index with its old reference count, so the slot numbers held
    // by the layers stay valid and later releases balance. A record without a name is an unused
    // slot.
    for (int i = 0; i < kImageSlotCount; ++i) {
        const ImageRecord& rec = state->images[i];
        if (!rec.name[0]) continue;
        if (std::strcmp(rec.name, kPlainColourName) == 0)
            m_ImageTable.CreateColorSlot(i, rec.references, rec.width, rec.height, rec.red, rec.green, rec.blue);
        else
            m_ImageTable.LoadSlot(i, rec.references, rec.name, PictureArchive());
    }
    LayerInfo& bg = state->layers.layers[0];
    // A background without a file name is a plain colour: its slot is filled with the layer's
    // colour and drawn as an opaque copy, which lets CoveringFirstLayer use it in place of the
    // black fill.
    if (!bg.fileName[0]) {
        if (CDirectDrawSurface* p = m_ImageTable.GetSurface(bg.slot))
            p->FillRect(0, 0, p->GetWidth(), p->GetHeight(), bg.colourR, bg.colourG, bg.colourB);
        bg.blitMode = 0;
        state->shownLayers.layers[0].blitMode = 0;
    }
    for (int L = 0; L < kSceneLayerCount; ++L) {
        const LayerInfo& layer = state->layers.layers[L];
        if (layer.washA == 0) continue;
        CDirectDrawSurface* p = m_ImageTable.GetSurface(layer.slot);
        if (p && p->GetDDSurface()) p->FillAlpha(layer.washA, layer.washR, layer.washG, layer.washB);
    }
    for (int L = 1; L <= 5; ++L) ApplyLayerMask(state, L);
    // Needs the rebuilt slots, since it renders the saved pages into the text surfaces; it also
    // sorts the window order.
    ClearWindows(state);

    const int w = CurrentWindow(state);
    ReloadFramePicture(state, w, state->novelFrame == 1 ? "M_FRAME_C_BASE.BMP" : "sys_window.bmp");
    SetWindowPositions(state, w, state->novelFrame == 1);

    // Composed only after the washes and overlays, which are painted into the slot pictures that
    // this reads.
    ComposeLayers(&m_Composed, &state->shownLayers);
    ComposeLayers(&m_Work1, &state->layers);
    if (state->selectionKind == 1) m_pHost->ShowChoices(state);
    if (state->selectionKind == 2) m_pHost->ShowSelectMasks(state);
    // Loaded before DrawNamePlate, which copies the plate out of this picture.
    m_NameParts.Free();
    m_NameParts.Load("nameparts.bmp", PictureArchive());
    DrawNamePlate(state);

    if (state->weatherMask[0]) {
        CAlphaMask plane;
        if (plane.Read(state->weatherMask, PictureArchive()) == 0) {
            m_WeatherMask.GetAlphaMask()->Blt(0, 0, 800, 600, &plane, 0, 0, 0);
        } else {
            // Without its mask no weather starts (the effects refuse an empty plane).
            Log("CGameMain::RestoreScene: the weather mask cannot be read; weather does not start without it");
            m_WeatherMask.GetAlphaMask()->Release();
        }
    } else if (CAlphaMask* a = m_WeatherMask.GetAlphaMask()) {
        a->Fill(0);
    }
    // Comes after the mask is in place, because each effect is handed that surface.
    for (int kind = 0; kind < 3; ++kind) m_pHost->RestartWeather(kind, state->weather[kind], &m_WeatherMask);

    if (CScript* script = Script()) {
        CSoundChannelCalls& ch = script->Channels();
        for (int i = 0; i < CSoundChannelCalls::kChannels; ++i) {
            // Every channel is silenced first, so one with no saved sound ends up quiet. The
            // volume is set before playing so that the sound does not begin at the old level, and
            // one saved as not playing is only loaded.
            if (ch.IsBufferPlaying(i)) ch.Stop(i);
            const SoundRecord& rec = state->sounds[i];
            if (!rec.fileName[0]) continue;
            ch.SetBufferVolume(i, GetChannelVolume(i));
            if (rec.playing)
                ch.Play(i, 2, rec.fileName, rec.loop);
            else
                ch.Load(i, 2, rec.fileName);
        }
    }
    if (IsRunning()) ClearWindows(state);
    ApplyVolumes();
    m_nClickWait = 1;
    m_pHost->ClearBacklog();
    // Voice waiting and both skip modes are dropped, so the restored scene does not carry on
    // skipping from what ran before.
    m_nVoiceWait = 0;
    m_nSkipMode = 0;
    m_nReadSkipMode = 0;
    return 1;
}

// The frame picture of a window is reloaded into its slot; the slot's record
// keeps its name.
void CGameMain::ReloadFramePicture(ScriptState* state, int w, const char* file) {
    LayerInfo& frame = state->windowLayers[kWindowLayerFrame + w];
    CopyFixedName(frame.fileName, file);
    // The surface is refilled in place, which leaves the slot number and its reference count
    // alone.
    if (CDirectDrawSurface* p = m_ImageTable.GetSurface(frame.slot)) {
        p->Free();
        p->Load(file, PictureArchive());
    }
}

// Moves the frame and text of window w, and the name plate that all windows share. In novel mode
// the frame starts at the screen corner and the plate stands 50 rows above the text (202 against
// 252); otherwise the layout rows decide.
void CGameMain::SetWindowPositions(ScriptState* state, int w, bool novel) {
    LayerInfo& frame = state->windowLayers[kWindowLayerFrame + w];
    LayerInfo& text = state->windowLayers[kWindowLayerText + w];
    LayerInfo& plate = state->windowLayers[kWindowLayerNamePlate];
    if (novel) {
        frame.x = 0;
        frame.y = 0;
        text.x = 128;
        text.y = 252;
        plate.x = 128;
        plate.y = 202;
        return;
    }
    const LayoutRect row0 = HelpRow(0);
    const LayoutRect row51 = HelpRow(51);
    frame.x = row0.x;
    frame.y = row0.y;
    text.x = row0.x + 23;
    text.y = row0.y + 16;
    plate.x = row51.x;
    plate.y = row51.y;
}
