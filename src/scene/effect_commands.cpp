/*
 * Carries out a script's drawing, screen effect, weather, sound and movie commands on a scene.
 * Execute picks the handler by the command word; its return value says whether the command was
 * taken, and the result goes out through a pointer. Draw and Event fill an argument record, look
 * their kind up in the transition table and start the effect object registered under that kind's
 * entry. When no transition starts, Draw shows the new picture at once and lowers the running flag
 * it raised at its start. Weather commands keep their on flags, counts, cameras and winds in the
 * script state as well as passing them to the weather object.
 */
#include "scene/effect_commands.h"

#include <cstdio>
#include <cstring>

#include "effects/effect.h"
#include "effects/effect_host.h"
#include "effects/transition_kinds.h"
#include "engine/error_log.h"
#include "graphics/direct_draw_surface.h"
#include "scene/game_main.h"
#include "scene/image_table.h"
#include "scene/mes_win_draw.h"
#include "scene/movie_hook.h"
#include "scene/wait_timer.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/system_settings.h"

namespace {

// The position in this list is the channel number, so "voice01" is 5 and "voice06" is 10. The
// scene's loops over channels 5 to 10 rely on this order.
const char* const kChannelNames[] = {"bgm01",   "bgm02",   "se01",    "se02",    "se03",   "voice01",
                                     "voice02", "voice03", "voice04", "voice05", "voice06"};

// Arguments are resolved through the script. With no script the value is -1, so callers must cope
// with -1 as well as with real values.
int32_t ValueOf(CGameMain& scene, const char* pszToken) {
    CScript* pScript = scene.Script();
    return pScript ? pScript->GetValue(pszToken) : -1;
}

// 0 shows a DRAW at once and leaves out the EVENT effect; 2 becomes the effect divisor 2 in
// FillArgs. Without settings the answer is 1, the full effects.
int EffectsSetting(CGameMain& scene) {
    SystemSettings* pSettings = scene.Settings();
    return pSettings ? pSettings->effects : 1;
}

// Copies a name into a 32-byte record field; a name that does not fit is refused.
bool CopyName32(char* pDest, const char* pszName) {
    // 31 characters fit and 32 do not, as one byte is kept for the terminator. A refused name
    // leaves the destination untouched.
    size_t uLen = std::strlen(pszName);
    if (uLen >= 32) return false;
    // Clearing the whole field first leaves no tail of a longer name that was there before.
    std::memset(pDest, 0, 32);
    std::memcpy(pDest, pszName, uLen);
    return true;
}

// Movie files are plain names inside "Movie\": no folders, no way out of it.
bool IsPlainFileName(const char* pszName) {
    // Lengths 1 to 64 pass. Two dots are refused wherever they stand, so "a..b" fails although it
    // holds no separator; the colon rules out a drive prefix.
    size_t uLen = std::strlen(pszName);
    if (uLen == 0 || uLen > 64) return false;
    if (std::strstr(pszName, "..")) return false;
    return std::strpbrk(pszName, "\\/:") == nullptr;
}

}  // namespace

// Starting on the member that does nothing keeps m_pWeather non-null, which Weather relies on: it
// calls through the pointer without a test.
CEffectCommands::CEffectCommands() : m_pWeather(&m_NoWeather) {}

// Built at the first call and shared by later callers, so effects registered here are seen by the
// running dispatcher.
CEffectCommands& AppEffectCommands() {
    static CEffectCommands rows;
    return rows;
}

// The entry is used directly as the index, which is why the array also has places 0 to 4. An entry
// outside 5 to 26 is ignored. The pointer is stored without taking ownership.
void CEffectCommands::SetEffect(int nEntry, CEffect* pEffect) {
    if (nEntry >= kFirstEffectEntry && nEntry <= kLastEffectEntry) m_apEffects[nEntry] = pEffect;
}

// An entry out of range and one with nothing registered both give null, so callers need a single
// test.
CEffect* CEffectCommands::GetEffect(int nEntry) {
    return (nEntry >= kFirstEffectEntry && nEntry <= kLastEffectEntry) ? m_apEffects[nEntry] : nullptr;
}

int CEffectCommands::ChannelNumber(const char* pszName) {
    for (int i = 0; i < 11; ++i)
        if (SameWord(pszName, kChannelNames[i])) return i;
    return -1;
}

// Without a script state DRAW still counts as taken, with result 1, while EVENT and the weather
// words are passed on as not taken.
bool CEffectCommands::Execute(CGameMain& scene, ScriptState* state, const SceneCommand& c, int* result) {
    if (c.Is("DRAW")) {
        *result = state ? Draw(scene, state, c) : 1;
        return true;
    }
    // Event can return false after it has already drawn its picture and set the result: that
    // happens for a kind the table does not know.
    if (c.Is("EVENT")) return state ? Event(scene, state, c, result) : false;
    // The call is both the test and the work: Weather runs the command if it knows the word and
    // returns false if not.
    if (state && Weather(scene, state, c)) {
        *result = 1;
        return true;
    }
    if (c.Is("SOUND-PLAY") || c.Is("SOUND-STOP")) {
        *result = Sound(scene, c);
        return true;
    }
    if (c.Is("MOVIE-PLAY")) {
        *result = Movie(scene, c);
        return true;
    }
    return false;
}

// Argument 0 of the command is the kind, so the effect's argument i is the command's argument i +
// 1. Both the text and its value are stored, and a start function can read either. The source
// pictures are left for the caller to set.
void CEffectCommands::FillArgs(CGameMain& scene, const SceneCommand& c, EffectStartArgs* pArgs) {
    for (int i = 0; i < EffectStartArgs::kMaxArgs; ++i) {
        pArgs->pszArgs[i] = c.Arg(i + 1);
        pArgs->nValues[i] = ValueOf(scene, c.Arg(i + 1));
    }
    pArgs->dwDivisor = EffectsSetting(scene) == 2 ? 2 : 1;
    pArgs->pScreen = scene.Host().SecondarySurface();
    pArgs->pPictures = scene.PictureArchive();
}

// The common way out of Draw when no transition runs. The scroll kinds take their end position
// from arguments 3 and 4 and are composed again there; for other kinds the picture Draw composed
// already stands.
int CEffectCommands::DrawAtOnce(CGameMain& scene, ScriptState* state, const SceneCommand& c, int nResult) {
    if (c.ArgIs(0, "SCROLL-NORMAL") || c.ArgIs(0, "SCROLL-NORMAL2")) {
        // The end view; the overlay of SCROLL-NORMAL2 is not used here.
        state->shownLayers.scrollX = ValueOf(scene, c.Arg(3));
        state->shownLayers.scrollY = ValueOf(scene, c.Arg(4));
        scene.ComposeLayers(&scene.ComposedScene(), &state->shownLayers);
    }
    // Draw raised this flag before it knew whether a transition would run, so each return through
    // here must lower it.
    SetTransitionRunningFlag(0);
    return nResult;
}

int CEffectCommands::Draw(CGameMain& scene, ScriptState* state, const SceneCommand& c) {
    const char* pszKind = c.Arg(0);
    const bool bScroll = SameWord(pszKind, "SCROLL-NORMAL");
    const bool bScroll2 = SameWord(pszKind, "SCROLL-NORMAL2");

    // Prologue: keep the picture shown so far, compose the new one, and make
    // the current table the shown one.
    SetTransitionRunningFlag(1);
    // Only a transition reads the picture kept: one shown at once needs none.
    const bool bAtOnce =
        pszKind[0] == '\0' || SameWord(pszKind, "DIRECT") || EffectsSetting(scene) == 0 || scene.m_nSkipMode == 1;
    // This copy has to come before the compose below, which overwrites the composed scene. It
    // becomes the transition's old picture, args.pOld.
    if (!bAtOnce) scene.WorkSurface1().Blt(0, 0, 800, 600, &scene.ComposedScene(), 0, 0, 0);
    scene.ComposeLayers(&scene.ComposedScene(), &state->layers);
    // A slot found at the same place in both tables gains its new reference before it loses the
    // old one, so its count does not touch zero in between. A negative slot means no picture.
    for (int i = 0; i < 6; ++i) {
        if (state->layers.layers[i].slot >= 0) scene.Images().AddRef(state->layers.layers[i].slot);
        if (state->shownLayers.layers[i].slot >= 0) scene.Images().Release(state->shownLayers.layers[i].slot);
    }
    // The copy follows the loop above because that loop still needs the old slots to release them.
    state->shownLayers = state->layers;
    // SCROLL-NORMAL puts its start view on the game screen further down, so the end picture is not
    // shown there first.
    if (!bScroll) scene.GameScreen().Blt(0, 0, 800, 600, &scene.ComposedScene(), 0, 0, 0);

    if (bAtOnce) return DrawAtOnce(scene, state, c, 1);

    TransitionKind* pKind = FindTransitionKind(EffectCommand::Draw, pszKind);
    if (!pKind) return DrawAtOnce(scene, state, c, 1);
    // The batch animation reports 0 when it cannot start; the other kinds report 1 even then.
    const bool bBatch = pKind->nEntry == kEntryBatchAnim;
    const int nFailResult = bBatch ? 0 : 1;
    CEffect* pEffect = GetEffect(pKind->nEntry);
    // A kind with no start function and an entry with no effect object end the same way: a log
    // line and the picture at once.
    if (!pKind->pfnStart || !pEffect) {
        g_ErrorLog.Printf("DRAW %s: no effect for this kind yet; shown at once\n", pKind->pszName);
        return DrawAtOnce(scene, state, c, nFailResult);
    }

    EffectStartArgs args;
    FillArgs(scene, c, &args);
    args.pOld = &scene.WorkSurface1();
    args.pNew = &scene.ComposedScene();
    if (bScroll2) {
        int32_t n = ValueOf(scene, c.Arg(6));
        // The check comes before ScrollPrepare, which uses n + 1 as a layer index. 0 to 4 give
        // layers 1 to 5, clear of the background in layer 0 and inside the six entries.
        if (n < 0 || n > 4) {
            g_ErrorLog.Printf("DRAW SCROLL-NORMAL2: character %d out of range; shown at once\n", n);
            return DrawAtOnce(scene, state, c, 1);
        }
    }
    // This reads shownLayers, so it must follow the copy of the new table above.
    if (bScroll || bScroll2) ScrollPrepare(scene, state, c, bScroll2);
    args.pScroll = &scene.ScrollPicture();
    if (bScroll2) {
        int32_t n = ValueOf(scene, c.Arg(6));
        // Read after ScrollPrepare, which has just loaded the overlay into this layer; a slot
        // taken earlier could belong to the former picture.
        int nSlot = state->shownLayers.layers[n + 1].slot;
        args.pOverlay = nSlot >= 0 ? scene.Images().GetSurface(nSlot) : nullptr;
    }

    // On success the running flag stays up and the scene enters its effect state.
    // CGameMain::Update sets the state back to normal when the pause link reports a resume.
    if (!StartTransitionKind(*pKind, pEffect, args, scene.GetPauseLink()))
        return DrawAtOnce(scene, state, c, nFailResult);
    scene.SetState(kSceneEffect);

    if (bScroll) {
        // The start view at once, on the game screen and on the screen, with the windows over it.
        int32_t x0 = ValueOf(scene, c.Arg(1));
        int32_t y0 = ValueOf(scene, c.Arg(2));
        // x0 and y0 pick the 800 by 600 part of the larger scroll picture where the movement
        // begins. The windows are drawn last so that they lie over it.
        scene.GameScreen().Blt(0, 0, 800, 600, &scene.ScrollPicture(), x0, y0, 0);
        if (args.pScreen) args.pScreen->Blt(0, 0, 800, 600, &scene.ScrollPicture(), x0, y0, 0);
        if (scene.GetMesWinDraw()) scene.GetMesWinDraw()->Draw();
    }
    return 1;
}

// Leaves two pictures behind: the whole background in the scroll picture and the end view in the
// composed scene. The shown table is left at the end position too.
void CEffectCommands::ScrollPrepare(CGameMain& scene, ScriptState* state, const SceneCommand& c, bool bOverlay) {
    CDirectDrawSurface& scroll = scene.ScrollPicture();
    // The scroll picture takes the background's size, so a 1600 by 600 background gives a 1600 by
    // 600 picture. Without a background it falls back to the screen's size.
    int nWidth = 800, nHeight = 600;
    int nSlot = state->shownLayers.layers[0].slot;
    CDirectDrawSurface* pBack = nSlot >= 0 ? scene.Images().GetSurface(nSlot) : nullptr;
    if (pBack && pBack->HasPicture()) {
        nWidth = pBack->GetWidth();
        nHeight = pBack->GetHeight();
    }
    // The surface is made anew because the size can differ from one background to the next.
    scroll.Free();
    scroll.Create(nWidth, nHeight, 0x800);

    SceneLayerTable& shown = state->shownLayers;
    scene.ComposeLayers(&scene.ComposedScene(), &shown);
    // With the scroll at zero the background lands on the scroll picture from its own corner. The
    // overlay is loaded after this, so it is not painted in here; Draw hands it to the effect
    // separately.
    shown.scrollX = 0;
    shown.scrollY = 0;
    scene.ComposeLayers(&scroll, &shown);
    int32_t x1 = ValueOf(scene, c.Arg(3));
    int32_t y1 = ValueOf(scene, c.Arg(4));
    if (bOverlay) {
        int32_t n = ValueOf(scene, c.Arg(6));
        int32_t ox = ValueOf(scene, c.Arg(7));
        int32_t oy = ValueOf(scene, c.Arg(8));
        // Loaded into both tables because the next DRAW copies layers over shownLayers; the
        // overlay would vanish there if just the shown table had it.
        for (SceneLayerTable* pTable : {&state->layers, &state->shownLayers}) {
            LayerInfo* pLayer = &pTable->layers[n + 1];
            scene.LoadLayerResetRate(pLayer, c.Arg(9), scene.PictureArchive());
            // The offset counts from the end view: with x1 at 400 and an offset of 50 the layer
            // stands at 450.
            pLayer->x = x1 + ox;
            pLayer->y = y1 + oy;
        }
    }
    shown.scrollX = x1;
    shown.scrollY = y1;
    scene.ComposeLayers(&scene.ComposedScene(), &shown);
}

// The picture is composed from the working table, layers, so changes made since the last DRAW show
// too. It goes to its own surface and leaves the composed scene as it was.
bool CEffectCommands::Event(CGameMain& scene, ScriptState* state, const SceneCommand& c, int* result) {
    CDirectDrawSurface* pScreen = scene.Host().SecondarySurface();
    scene.ComposeLayers(&scene.EventPicture(), &state->layers);
    if (pScreen) pScreen->Blt(0, 0, 800, 600, &scene.EventPicture(), 0, 0, 0);
    *result = 1;
    // The plain picture is already on the screen, so skip mode and effects setting 0 just leave
    // out the movement.
    if (scene.m_nSkipMode == 1 || EffectsSetting(scene) == 0) return true;

    TransitionKind* pKind = FindTransitionKind(EffectCommand::Event, c.Arg(0));
    if (!pKind) return false;  // goes on down the dispatcher's list
    CEffect* pEffect = GetEffect(pKind->nEntry);
    if (!pKind->pfnStart || !pEffect) {
        g_ErrorLog.Printf("EVENT %s: no effect for this kind yet\n", pKind->pszName);
        return true;
    }
    EffectStartArgs args;
    FillArgs(scene, c, &args);
    args.pEvent = &scene.EventPicture();
    // Values that index the effects' tables or act as alphas are held to their ranges.
    if (pKind->nEntry == 14) args.nValues[0] = args.Clamped(0, 0, 255);       // RIPPLE amplitude
    if (pKind->nEntry == 21) args.nValues[3] = args.Clamped(3, 0, 255);       // BLUR-ROTATION alpha
    if (pKind->nEntry == 22) args.nValues[1] = args.Clamped(1, 0, 255);       // BLUR-NORMAL alpha
    if (StartTransitionKind(*pKind, pEffect, args, scene.GetPauseLink()))
        scene.SetState(kSceneEffect);
    else
        SetTransitionRunningFlag(0);
    return true;
}

// False means the word is not a weather command. A mask that cannot be read or a name that is too
// long is logged and still counts as taken.
bool CEffectCommands::Weather(CGameMain& scene, ScriptState* state, const SceneCommand& c) {
    CDirectDrawSurface* pScreen = scene.Host().SecondarySurface();
    CAlphaMask* pMask = scene.WeatherMask().GetAlphaMask();
    WeatherRecord& rain = state->weather[CWeatherCalls::kRain];
    WeatherRecord& snow = state->weather[CWeatherCalls::kSnow];
    WeatherRecord& leaves = state->weather[CWeatherCalls::kLeaves];
    auto v = [&](int i) { return ValueOf(scene, c.Arg(i)); };

    if (c.Is("WeatherMask")) {
        // The name is cleared first, so OFF and a name that is too long both leave it empty.
        std::memset(state->weatherMask, 0, sizeof(state->weatherMask));
        // A plane released for a missing mask picture is there again for the next one.
        if (pMask->IsEmpty()) pMask->Create(800, 600);
        if (c.ArgIs(0, "OFF")) {
            pMask->Fill(0);
        } else if (!CopyName32(state->weatherMask, c.Arg(0))) {
            g_ErrorLog.Printf("WeatherMask: name too long: %s\n", c.Arg(0));
        } else {
            // The picture is read into a temporary plane and copied over, so the weather goes on
            // using the same mask object. Read gives 0 on success.
            CAlphaMask plane;
            if (plane.Read(c.Arg(0), scene.PictureArchive()) == 0) {
                pMask->Blt(0, 0, 800, 600, &plane, 0, 0, 0);
            } else {
                // Without its mask no weather starts (the effects refuse an empty plane).
                g_ErrorLog.Printf("WeatherMask: cannot read %s; weather does not start without it\n", c.Arg(0));
                pMask->Release();
            }
        }
        scene.m_nRecompose = 1;
    } else if (c.Is("RAIN")) {
        // A first argument other than ON stops the rain. The same holds for Snow and Leaf below.
        if (c.ArgIs(0, "ON")) {
            m_pWeather->StartRain(120, pScreen, pMask, 0.0f);
            rain.on = 1;
        } else {
            m_pWeather->Stop(CWeatherCalls::kRain);
            rain.on = 0;
        }
        scene.m_nRecompose = 1;
    } else if (c.Is("RainPow")) {
        // The count is recorded and passed on whether or not the rain is on.
        rain.count = v(0);
        m_pWeather->SetCount(CWeatherCalls::kRain, rain.count);
    } else if (c.Is("Snow")) {
        if (c.ArgIs(0, "ON")) {
            const char* pszPicture = c.Arg(1)[0] ? c.Arg(1) : "yuki.bmp";
            // A refused name returns before the start, so the snow's on flag and picture name stay
            // as they were.
            if (!CopyName32(snow.pictureName, pszPicture)) {
                g_ErrorLog.Printf("Snow: name too long: %s\n", pszPicture);
                return true;
            }
            m_pWeather->StartSnow(120, pScreen, snow.pictureName, pMask, 0.0f);
            snow.on = 1;
        } else {
            m_pWeather->Stop(CWeatherCalls::kSnow);
            snow.on = 0;
        }
        scene.m_nRecompose = 1;
    } else if (c.Is("SnowPow")) {
        snow.count = v(0);
        m_pWeather->SetCount(CWeatherCalls::kSnow, snow.count);
    } else if (c.Is("SnowSpeed")) {
        snow.interval = v(0);
        m_pWeather->SetInterval(CWeatherCalls::kSnow, snow.interval);
    } else if (c.Is("WORLD-RANGE")) {
        // Nothing: the world's range is fixed.
    } else if (c.Is("CAMERA-POSITON")) {
        int32_t x = v(0), y = v(1), z = v(2);
        // One camera serves rain, snow and leaves, whichever of them is on, so all three records
        // take the same numbers.
        for (WeatherRecord* p : {&rain, &snow, &leaves}) {
            p->cameraX = x;
            p->cameraY = y;
            p->cameraZ = z;
        }
        for (CWeatherCalls::Kind k : {CWeatherCalls::kRain, CWeatherCalls::kSnow, CWeatherCalls::kLeaves})
            m_pWeather->SetCameraPosition(k, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    } else if (c.Is("CAMERA-DIRECTION")) {
        int32_t x = v(0), y = v(1), z = v(2);
        for (WeatherRecord* p : {&rain, &snow, &leaves}) {
            p->directionX = x;
            p->directionY = y;
            p->directionZ = z;
        }
        for (CWeatherCalls::Kind k : {CWeatherCalls::kRain, CWeatherCalls::kSnow, CWeatherCalls::kLeaves})
            m_pWeather->SetCameraDirection(k, x, y, z);
    } else if (c.Is("WIND-DIRECTION")) {
        int32_t x = v(0), y = v(1), z = v(2);
        // Rain's record takes the wind as well, although the value is not passed to the rain
        // itself.
        for (WeatherRecord* p : {&rain, &snow, &leaves}) {
            p->windX = x;
            p->windY = y;
            p->windZ = z;
        }
        // Rain has no wind.
        for (CWeatherCalls::Kind k : {CWeatherCalls::kSnow, CWeatherCalls::kLeaves})
            m_pWeather->SetWind(k, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    } else if (c.Is("Leaf")) {
        if (c.ArgIs(0, "ON")) {
            // The leaf kind picks sprite sheets: held to the three there are.
            int32_t nKind = v(2);
            if (nKind < 0) nKind = 0;
            if (nKind > 2) nKind = 2;
            // The order differs from the script's: argument 2 is the leaf kind and argument 1 goes
            // last, as a float.
            m_pWeather->StartLeaves(120, pScreen, nKind, pMask, static_cast<float>(v(1)));
            leaves.on = 1;
        } else {
            m_pWeather->Stop(CWeatherCalls::kLeaves);
            leaves.on = 0;
        }
        scene.m_nRecompose = 1;
    } else if (c.Is("LeafPow")) {
        leaves.count = v(0);
        m_pWeather->SetCount(CWeatherCalls::kLeaves, leaves.count);
    } else {
        return false;
    }
    return true;
}

// Nothing is played or stopped here; this part sets up the script's wait for a fade and the
// channel's volume. An unknown channel gives 0.
int CEffectCommands::Sound(CGameMain& scene, const SceneCommand& c) {
    int nChannel = ChannelNumber(c.Arg(0));
    if (nChannel < 0) return 0;
    const bool bPlay = c.Is("SOUND-PLAY");
    // The fade word and its time stand at arguments 4 and 5 of SOUND-PLAY but at 1 and 2 of
    // SOUND-STOP.
    const int nFadeArg = bPlay ? 4 : 1;
    const int nTimeArg = bPlay ? 5 : 2;
    if (c.ArgIs(nFadeArg, "FADES") && scene.m_nSkipMode != 1) {
        // The script waits for the fade; a missing time waits not at all.
        StartTimerAt(&scene.GetWaitTimer(), NonNegative(ValueOf(scene, c.Arg(nTimeArg))), scene.Host().Now());
    }
    // A stop that fades leaves the channel's volume alone; a play and a plain stop apply it.
    if (bPlay || (!c.ArgIs(1, "FADE") && !c.ArgIs(1, "FADES"))) scene.ApplyChannelVolume(nChannel);
    return 1;
}

// Auto and skip mode end before the name is checked, so a refused file name ends them too. The
// result is 1 in each case.
int CEffectCommands::Movie(CGameMain& scene, const SceneCommand& c) {
    scene.StopAutoSkip();
    const char* pszFile = c.Arg(0);
    if (!IsPlainFileName(pszFile)) {
        g_ErrorLog.Printf("MOVIE-PLAY: refused file name %s\n", pszFile);
        return 1;
    }
    std::string strPath = m_strGameDirectory + "Movie\\" + pszFile;
    // The scene pauses only if the player reports 1. CGameMain::Update then returns early until
    // the pause link's resume flag is set; otherwise the scene simply goes on.
    if (PlayMovieFile(strPath.c_str(), scene.GetPauseLink()) == 1) {
        scene.GetPauseLink()->SetPause(1);
        scene.SetState(kSceneNormal);
    }
    return 1;
}
