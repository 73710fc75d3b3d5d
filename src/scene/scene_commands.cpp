// The scene's share of a script command: pictures and layers, windows,
// timed waits, choices, the title and the date card. Transitions, screen
// effects, weather, sound and movies join through the effect rows.
#include <cstdio>
#include <cstring>
#include <memory>

#include "scene/game_main.h"
#include "scene/layer_order.h"
#include "scene/scene_command.h"
#include "script/fixed_name.h"
#include "script/layout_table.h"
#include "script/script.h"
#include "script/script_state.h"

namespace {

// "日付", the variable the date card reads (MMDD).
constexpr char kDateVariable[] = "\x93\xFA\x95\x74";
// "ノベル"
constexpr char kNovelWord[] = "\x83\x6D\x83\x78\x83\x8B";

// Decides the routing only: a name absent from this list never reaches the effect rows, whatever
// they could handle.
bool IsEffectRow(const SceneCommand& c) {
    static const char* const kNames[] = {
        "DRAW", "EVENT", "WeatherMask", "RAIN", "RainPow", "Snow", "SnowPow", "SnowSpeed",
        "WORLD-RANGE", "CAMERA-POSITON", "CAMERA-DIRECTION", "WIND-DIRECTION", "Leaf", "LeafPow",
        "SOUND-PLAY", "SOUND-STOP", "MOVIE-PLAY",
    };
    for (const char* n : kNames)
        if (c.Is(n)) return true;
    return false;
}

// Keeps the low eight bits, so values wrap instead of being clamped: 256 becomes 0 and -1 becomes
// 255.
BYTE LowByte(int32_t v) { return static_cast<BYTE>(v & 0xFF); }

}  // namespace

void ComputeDateCard(int32_t v, int* month, int* day, int* weekday) {
    *month = *day = *weekday = 0;
    if (v <= 0) return;
    *month = v / 100;
    *day = v % 100;
    // The two offsets make the weekday run on across the month's end: 831 gives 30 % 7 = 2 and 901
    // gives 3 % 7 = 3. Other months keep weekday 0.
    if (*month == 8)
        *weekday = (*day - 1) % 7;
    else if (*month == 9)
        *weekday = (*day + 2) % 7;
}

// Copies the script's current command into m_Command and offers it in turn to the layer commands,
// the effect rows, the filter commands, the window commands and the flow commands; the first to
// claim it ends the search. Only the effect rows can make the result anything but 1, and a command
// nobody knows also returns 1.
int CGameMain::ExecuteCommand(ScriptState* state) {
    CScript* script = Script();
    if (!script || !state) return 1;
    SceneCommand& c = m_Command;
    std::memset(&c, 0, sizeof c);
    script->GetCommandName(c.name);
    // Ends the string even if the name filled the whole buffer; the arguments below get the same
    // treatment.
    c.name[SceneCommand::kSize - 1] = 0;
    for (int i = 0; i < SceneCommand::kArgs; ++i) {
        script->GetArg(c.args[i], i);
        c.args[i][SceneCommand::kSize - 1] = 0;
    }
    if (!c.name[0]) return 1;
    if (ExecuteLayerCommand(state, c)) return 1;
    if (IsEffectRow(c)) {
        if (c.Is("MOVIE-PLAY") && !IsPlainFileName(c.Arg(0), 64)) {
            // The name reaches a path: only a plain file of the movie folder.
            Log("MOVIE-PLAY: refused movie name %.64s", c.Arg(0));
            return 1;
        }
        // Stands as the result when the rows claim a command without storing one.
        int result = 1;
        if (CSceneEffectRows* rows = GetSceneEffectRows())
            if (rows->Execute(*this, state, c, &result)) return result;
        // An unclaimed effect command stops here, except EVENT, which goes on down the list; no
        // branch below matches it, so it ends with 1 too.
        if (!c.Is("EVENT")) return 1;
    }
    if (c.Is("FILTER-SCREEN")) {
        SceneLayerTable& t = state->layers;
        // The filter is reset before the argument is looked at, so anything but ON switches it
        // off, and a name that does not fit leaves it off as well.
        std::memset(t.filterName, 0, sizeof t.filterName);
        t.filterOn = 0;
        if (c.ArgIs(0, "ON")) {
            if (CopyFixedName(t.filterName, c.Arg(1)))
                t.filterOn = 1;
            else
                Log("FILTER-SCREEN: filter name too long: %.40s", c.Arg(1));
        }
        return 1;
    }
    if (c.Is("FILTER-REVERS")) {
        state->layers.negativeOn = c.ArgIs(0, "ON") ? 1 : 0;
        return 1;
    }
    if (ExecuteWindowCommand(state, c)) return 1;
    ExecuteFlowCommand(state, c);
    return 1;
}

// The layer of character n (layer n + 1). A non-number reads as -1 and lands
// on the background, as scripts have always seen; other numbers outside 0..4
// address no layer and the command is left out.
LayerInfo* CGameMain::CharacterLayer(ScriptState* state, const SceneCommand& c, const char* command) {
    const int32_t n = Script()->GetValue(c.Arg(0));
    if (n < -1 || n > 4) {
        Log("%s: character %d outside 0 to 4, command left out", command, n);
        return nullptr;
    }
    return &state->layers.layers[n + 1];
}

// Returns true for every command it knows, even when a bad character number left it without
// effect, so that the dispatcher looks no further.
bool CGameMain::ExecuteLayerCommand(ScriptState* state, const SceneCommand& c) {
    CScript* script = Script();
    SceneLayerTable& t = state->layers;
    LayerInfo& bg = t.layers[0];
    auto value = [&](int i) { return script->GetValue(c.Arg(i)); };
    auto markSeen = [&](const char* file) {
        // The picture-seen flag of the file's entry in the picture archive.
        const int index = m_pHost->FindPicture(file);
        SystemSettings* s = Settings();
        if (s && index >= 0 && index < static_cast<int>(sizeof s->pictureSeen / sizeof s->pictureSeen[0]))
            s->pictureSeen[index] = 1;
    };
    if (c.Is("BG-LOAD")) {
        LoadLayer(&bg, c.Arg(0), PictureArchive(), 1);
        markSeen(c.Arg(0));
        return true;
    }
    if (c.Is("CHR-LOAD")) {
        LayerInfo* L = CharacterLayer(state, c, "CHR-LOAD");
        if (!L) return true;
        LoadLayer(L, c.Arg(1), PictureArchive(), 1);
        // FillAlpha works on the surface itself, so a newly loaded picture has to be washed again
        // while the layer's washA is above 0.
        if (L->washA > 0) {
            if (CDirectDrawSurface* p = m_ImageTable.GetSurface(L->slot)) p->FillAlpha(L->washA, L->washR, L->washG, L->washB);
        }
        markSeen(c.Arg(1));
        return true;
    }
    if (c.Is("BG-COLOR")) {
        SetColorLayer(&bg, 800, 600, LowByte(value(0)), LowByte(value(1)), LowByte(value(2)), 255);
        return true;
    }
    if (c.Is("BG-XY")) {
        t.scrollX = value(0);
        t.scrollY = value(1);
        return true;
    }
    if (c.Is("CHR-XY")) {
        LayerInfo* L = CharacterLayer(state, c, "CHR-XY");
        if (!L) return true;
        L->x = value(1);
        L->y = value(2);
        // An omitted fourth argument means 100, so a CHR-XY that gives only a position also resets
        // an earlier rate.
        L->rate = c.Arg(3)[0] ? value(3) : 100;
        return true;
    }
    if (c.Is("BG-RATE")) {
        bg.rate = c.ArgIs(0, "Def") ? 100 : value(0);
        return true;
    }
    if (c.Is("BG-ARGB")) {
        bg.washA = LowByte(value(0));
        bg.washR = LowByte(value(1));
        bg.washG = LowByte(value(2));
        bg.washB = LowByte(value(3));
        bg.washOn = bg.washA != 0;
        // The extra byte keeps the copy terminated even if fileName fills its whole field.
        char file[sizeof bg.fileName + 1] = {};
        std::memcpy(file, bg.fileName, sizeof bg.fileName);
        // The picture is loaded again before washing because the earlier wash went into its
        // pixels: without this a second BG-ARGB would lie over the first, and an alpha of 0 could
        // not take it away.
        LoadLayer(&bg, file, PictureArchive(), 1);
        CDirectDrawSurface* p = m_ImageTable.GetSurface(bg.slot);
        if (bg.washA > 0 && p && p->GetDDSurface()) p->FillAlpha(bg.washA, bg.washR, bg.washG, bg.washB);
        return true;
    }
    if (c.Is("CHR-ARGB")) {
        LayerInfo* L = CharacterLayer(state, c, "CHR-ARGB");
        if (!L) return true;
        // Recovers the layer index from the pointer: character 2 gives 3, and a non-number, which
        // lands on the background, gives 0.
        const int index = static_cast<int>(L - t.layers);
        t.lastLayer = index;
        L->washA = LowByte(value(1));
        L->washR = LowByte(value(2));
        L->washG = LowByte(value(3));
        L->washB = LowByte(value(4));
        L->washOn = L->washA != 0;
        char file[sizeof L->fileName + 1] = {};
        std::memcpy(file, L->fileName, sizeof L->fileName);
        LoadLayer(L, file, PictureArchive(), 1);
        ApplyLayerMask(state, index);
        return true;
    }
    if (c.Is("CHR-PRY")) {
        // All five characters drop to -1 first, so one not named in this command loses any rank an
        // earlier command gave it.
        for (int i = 1; i <= 5; ++i) t.layers[i].priority = -1;
        for (int i = 1; i <= 5; ++i) {
            // The arguments are character numbers and their position becomes the priority. With
            // "2" then "0", character 2 (layer 3) gets 1 and character 0 (layer 1) gets 2. A
            // character named twice keeps the later position; empty or out-of-range arguments are
            // skipped.
            const int32_t v = value(i - 1);
            if (c.Arg(i - 1)[0] && v >= 0 && v < 5) t.layers[v + 1].priority = i;
        }
        return true;
    }
    if (c.Is("CHR-DEL")) {
        if (c.ArgIs(0, "ALL")) {
            // Starts at layer 1: ALL covers the characters and leaves the background alone.
            for (int i = 1; i <= 5; ++i) FreeLayer(&t.layers[i]);
        } else if (LayerInfo* L = CharacterLayer(state, c, "CHR-DEL")) {
            FreeLayer(L);
        }
        return true;
    }
    return false;
}

// Window i has its frame at window layer i and its text picture at i + 3, so window 1 uses layers
// 1 and 4. Apart from WinCurrent and WinSetPry the commands work on the current window, so a
// script must select a window before changing it.
bool CGameMain::ExecuteWindowCommand(ScriptState* state, const SceneCommand& c) {
    CScript* script = Script();
    const int w = CurrentWindow(state);
    LayerInfo& frame = state->windowLayers[kWindowLayerFrame + w];
    LayerInfo& text = state->windowLayers[kWindowLayerText + w];
    if (c.Is("WIN-FRAME")) {
        if (c.ArgIs(0, "ON")) {
            frame.shown = 1;
            text.shown = 1;
            state->windowFrameSwitch = 1;
        } else {
            // The text layer's flag is left as it was, so text can stay up without its frame; only
            // ON touches both.
            frame.shown = 0;
            state->windowFrameSwitch = 0;
        }
        m_nRecompose = 1;
        return true;
    }
    if (c.Is("WIN-CLEAR")) {
        if (CDirectDrawSurface* p = m_ImageTable.GetSurface(text.slot)) CTextLayer::Render(p, &state->pages[w], 0, 0, 1);
        std::memset(&m_Reveal, 0, sizeof m_Reveal);
        // The name plate follows the page: an empty speaker name hides it.
        state->windowLayers[kWindowLayerNamePlate].shown = state->pages[w].speakerName[0] ? 1 : 0;
        return true;
    }
    if (c.Is("WIN-XY")) {
        const LayoutRect row0 = HelpRow(0);
        // Layout row 0 supplies the default position, and each axis can take it on its own with
        // "Def".
        int x = row0.x, y = row0.y;
        const bool defX = c.ArgIs(0, "Def"), defY = c.ArgIs(1, "Def");
        if (!defX) x = script->GetValue(c.Arg(0));
        if (!defY) y = script->GetValue(c.Arg(1));
        frame.x = x;
        frame.y = y;
        // The text keeps a fixed inset from its frame: a frame at 100, 400 puts the text at 123,
        // 416.
        text.x = x + 23;
        text.y = y + 16;
        // Counts as moved only when the script gave both coordinates; a single "Def" leaves this 0
        // although the other axis may have changed.
        state->windowMoved = (!defX && !defY) ? 1 : 0;
        return true;
    }
    if (c.Is("WinCurrent")) {
        const int32_t n = script->GetValue(c.Arg(0));
        if (n < 0 || n > 2)
            Log("WinCurrent: window %d outside 0 to 2, command left out", n);
        else
            state->currentWindow = n;
        return true;
    }
    if (c.Is("WinSetPry")) {
        for (int i = 0; i < 3; ++i) {
            const int32_t v = script->GetValue(c.Arg(i));
            // Steps of ten keep windows with different values from interleaving: value 2 gives 21
            // for the frame and 20 for its text, value 1 gives 11 and 10. In a descending sort
            // each frame thus comes just before its text.
            state->windowLayers[kWindowLayerFrame + i].priority = v * 10 + 1;
            state->windowLayers[kWindowLayerText + i].priority = v * 10;
        }
        return true;
    }
    if (c.Is("WinImage")) {
        LoadLayer(&frame, c.Arg(0), PictureArchive(), 1);
        CDirectDrawSurface* p = m_ImageTable.GetSurface(frame.slot);
        // The text picture is rebuilt to the new frame's size; a frame layer without a valid slot
        // gives 0 by 0.
        const int fw = p ? p->GetWidth() : 0, fh = p ? p->GetHeight() : 0;
        SetColorLayer(&text, fw, fh, 128, 128, 128, 128);
        return true;
    }
    if (c.Is("WinType")) {
        // The word is accepted in Latin letters or in Shift-JIS; any other argument, or none,
        // selects the ordinary window.
        const bool novel = c.ArgIs(0, "novel") || c.ArgIs(0, kNovelWord);
        state->novelFrame = novel ? 1 : 0;
        ReloadFramePicture(state, w, novel ? "M_FRAME_C_BASE.BMP" : "sys_window.bmp");
        SetWindowPositions(state, w, novel);
        return true;
    }
    return false;
}

// Last in the dispatcher's chain, which ignores this result: a command unknown here ends with 1
// all the same.
bool CGameMain::ExecuteFlowCommand(ScriptState* state, const SceneCommand& c) {
    CScript* script = Script();
    SystemSettings* s = Settings();
    if (c.Is("WAIT-TIME")) {
        if (c.Arg(0)[0] && !m_nSkipMode)
            StartTimerAt(&m_WaitTimer, NonNegative(script->GetValue(c.Arg(0))), m_pHost->Now());
        // Skip ends a timed wait with its own click, which the system lock
        // refuses: a wait of no length lets skip go on through a locked wait.
        else if (m_nSkipMode && state->systemLock)
            StartTimerAt(&m_WaitTimer, 0, m_pHost->Now());
        return true;
    }
    if (c.Is("SEL-RUN") || c.Is("SELMASK-RUN")) {
        const bool choices = c.Is("SEL-RUN");
        if (choices) {
            if (s) s->autoMode = 0;
            // A click still pending is dropped before the choices are shown, so they start without
            // one.
            m_nClick = 0;
        }
        // Both skip modes are copied before StopAutoSkip is called. Unless the setting is exactly
        // 1, or when there are no settings, they are saved as 0.
        const bool keep = s && s->keepSkipAfterChoice == 1;
        m_nSavedSkipMode = keep ? m_nSkipMode : 0;
        m_nSavedReadSkipMode = keep ? m_nReadSkipMode : 0;
        StopAutoSkip();
        if (choices) {
            m_pHost->ShowChoices(state);
            BuildChoiceBacklog(state);
        } else {
            m_pHost->ShowSelectMasks(state);
        }
        return true;
    }
    if (c.Is("SELMASK-LOAD")) {
        char name[sizeof state->maskPicture + 1] = {};
        std::memcpy(name, state->maskPicture, sizeof state->maskPicture);
        m_pHost->LoadSelectMask(name);
        return true;
    }
    if (c.Is("TITLE-RETURN")) {
        m_pHost->PresetConfirmAnswer(2);
        if (c.ArgIs(0, "MENU"))
            m_nTitleMenuRequest = 1;
        else
            m_nTitleRequest = 1;
        if (s) s->titleReturn = 1;
        return true;
    }
    if (c.Is("Date")) {
        int month, day, weekday;
        ComputeDateCard(script->GetSaveData().GetVariables().Get(kDateVariable), &month, &day, &weekday);
        // The card receives the pause link, and the pause is set only once the card has opened;
        // pausing without one would leave the script waiting on a card that is not there.
        if (m_pHost->OpenDateCard(month, day, weekday, c.ArgIs(0, "W") ? 1 : 0, &m_PauseLink))
            m_PauseLink.SetPause(1);
        return true;
    }
    return false;
}

// The backlog keeps the choices as a page of their own.
void CGameMain::BuildChoiceBacklog(ScriptState* state) {
    CScript* script = Script();
    if (!script) return;
    // Works on a copy of the whole state, so clearing and refilling the page leaves the live
    // message page as it is. The byte copy requires ScriptState to stay free of members that own
    // memory.
    auto copy = std::make_unique<ScriptState>();
    std::memcpy(copy.get(), state, sizeof *state);
    const int w = CurrentWindow(copy.get());
    MessagePage* page = &copy->pages[w];
    CScript::ClearPage(page);
    const RECT rect = {0, 0, 480, 120};
    for (const ChoiceEntry& entry : copy->choices) {
        char text[sizeof entry.text + 1] = {};
        std::memcpy(text, entry.text, sizeof entry.text);
        // Unused choice entries are skipped, so they leave no blank lines on the page.
        if (!text[0]) continue;
        // Passing the current glyph count makes each append start where the last one ended, and
        // the line break after it puts every choice on a line of its own.
        script->AppendText(page, page->glyphCount, &copy->styles[w], text, rect);
        script->AppendText(page, page->glyphCount, &copy->styles[w], "\n", rect);
    }
    script->PushBacklog(copy.get());
}
