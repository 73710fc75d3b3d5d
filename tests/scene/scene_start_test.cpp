// Starting a script and rebuilding a scene from a state.
#include <algorithm>
#include <memory>

#include "scene_fixture.h"

namespace {

class SceneStart : public SceneFixture {};

TEST_F(SceneStart, NewScriptHasDefaultWindowsAndBlackBackgrounds) {
    StartText("p\r\n<WAIT-KEY>\r\n#\r\n");
    ScriptState* s = State();
    // Each of the three windows has a frame entry and a text entry: window w uses entries w and w
    // + 3, so entry 3 belongs to window 0.
    EXPECT_EQ(s->windowLayers[3].shown, 1) << "window 0's text";
    EXPECT_EQ(s->windowLayers[4].shown, 0);
    EXPECT_EQ(s->windowLayers[5].shown, 0);
    for (int w = 0; w < 3; ++w) EXPECT_EQ(s->windowLayers[w].shown, 0) << "frames wait for WIN-FRAME";
    EXPECT_EQ(s->windowLayers[7].slot, 10) << "the name plate";
    EXPECT_EQ(s->windowLayers[7].shown, 0) << "hidden until a speaker line";
    EXPECT_EQ(s->windowLayers[3].x, 23);
    EXPECT_EQ(s->windowLayers[3].y, 446);
    // Record and surface are both checked, because a record only describes its slot and could say
    // 800 by 600 while the picture had another size.
    for (int slot : {6, 7}) {
        const ImageRecord* r = m_Scene.Images().GetEntry(slot);
        EXPECT_STREQ(r->name, kPlainColourName) << slot;
        EXPECT_EQ(r->width, 800);
        EXPECT_EQ(r->height, 600);
        EXPECT_EQ(m_Scene.Images().GetSurface(slot)->GetWidth(), 800);
    }
    // The rebuild makes the shown table a copy of the current one.
    EXPECT_EQ(s->layers.layers[0].slot, 7);
    EXPECT_EQ(s->shownLayers.layers[0].slot, 7);
    EXPECT_EQ(m_Scene.Images().GetEntry(9)->width, 428);
    EXPECT_EQ(m_Scene.m_nClickWait, 0);
}

TEST_F(SceneStart, RestoreRebuildsSlotsWithTheirCounts) {
    StartText("p\r\n<WAIT-KEY>\r\n#\r\n");
    ScriptState* s = State();
    // A save whose background came from BG-COLOR and which holds one more slot.
    std::memcpy(s->images[12].name, kPlainColourName, sizeof kPlainColourName);
    s->images[12].references = 3;
    s->images[12].width = 16;
    s->images[12].height = 8;
    s->layers.layers[0].colourR = 10;
    s->layers.layers[0].colourG = 20;
    s->layers.layers[0].colourB = 30;
    s->layers.layers[0].fileName[0] = 0;
    // Set to something other than 0, so that the check for 0 after the restore proves RestoreScene
    // changed it.
    s->layers.layers[0].blitMode = 2;
    // Channel 3 plays although the records set up here ask only for sound 0, so the restore has to
    // stop it.
    m_Channels.playing[3] = 1;
    std::strcpy(s->sounds[0].fileName, "bgm.ogg");
    s->sounds[0].playing = 1;
    s->sounds[0].loop = 1;
    // The playing flag is not set for this one, which is why it must turn up in loads and not in
    // plays.
    std::strcpy(s->sounds[1].fileName, "quiet.ogg");
    ASSERT_EQ(m_Scene.RestoreScene(s), 1);
    EXPECT_EQ(m_Scene.Images().GetEntry(12)->references, 3);
    EXPECT_EQ(m_Scene.Images().GetSurface(12)->GetWidth(), 16);
    EXPECT_EQ(s->layers.layers[0].blitMode, 0) << "a colour background is a plain copy";
    EXPECT_EQ(s->shownLayers.layers[0].blitMode, 0);
    const uint8_t* p = m_Scene.Images().GetSurface(7)->Lock();
    // Pixels are stored blue, green, red, so byte 2 holds the red 10 and byte 0 the blue 30.
    EXPECT_EQ(p[2], 10);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[0], 30);
    // Sounds: a playing record plays again, a loaded one is only loaded, and
    // a channel still playing is stopped first.
    EXPECT_EQ(m_Channels.plays, (std::vector<int>{0}));
    EXPECT_EQ(m_Channels.loads, (std::vector<int>{1}));
    EXPECT_NE(std::find(m_Channels.stops.begin(), m_Channels.stops.end(), 3), m_Channels.stops.end());
    // StartText leaves this flag at 0 for the same script, and the test runs no frames afterwards,
    // so the 1 comes from RestoreScene.
    EXPECT_EQ(m_Scene.m_nClickWait, 1) << "the restored page waits for a click";
    EXPECT_EQ(m_Scene.m_nSkipMode, 0);
}

// What the save writer keeps of the slots: their records.
void KeepSlots(CGameMain& scene, ScriptState* s) {
    // No pixels are kept, so a rebuild from the state has to make each picture anew from its
    // record.
    for (int i = 0; i < kImageSlotCount; ++i) s->images[i] = *scene.Images().GetEntry(i);
}

// The bytes are copied out, so a later redraw of the surface cannot change the result. Rows are
// taken at full pitch, padding included.
std::vector<uint8_t> Pixels(CDirectDrawSurface& s) {
    const uint8_t* p = s.Lock();
    return std::vector<uint8_t>(p, p + static_cast<size_t>(s.GetPitch()) * s.GetHeight());
}

// A load restarts each weather from its record; a weather mask that can no
// longer be read leaves the weather no mask (so it does not start), and the
// scene's reset stops the weather.
TEST_F(SceneStart, RestoreRestartsTheWeatherAndResetStopsIt) {
    StartText("p\r\n<WAIT-KEY>\r\n#\r\n");
    ScriptState* s = State();
    s->weather[0].on = 1;
    s->weather[2].on = 1;
    // Emptied so that the exact comparison below sees only the restarts of the next RestoreScene
    // call, one for each weather in index order.
    m_Host.weatherRestarts.clear();
    ASSERT_EQ(m_Scene.RestoreScene(s), 1);
    EXPECT_EQ(m_Host.weatherRestarts,
              (std::vector<std::string>{"0 on with a mask", "1 off with a mask", "2 on with a mask"}));
    std::strcpy(s->weatherMask, "nothere.bmp");
    m_Host.weatherRestarts.clear();
    ASSERT_EQ(m_Scene.RestoreScene(s), 1);
    EXPECT_EQ(m_Host.weatherRestarts[0], "0 on without a mask");
    // Compared as a difference, since the calls above may already have stopped the weather some
    // number of times.
    const int stops = m_Host.weatherStops;
    m_Scene.Reset();
    EXPECT_EQ(m_Host.weatherStops, stops + 1);
}

TEST_F(SceneStart, ALoadedStateRebuildsTheSamePicture) {
    m_Host.fadeStarts = 0;
    StartText("<BG-COLOR 10,120,200>\r\n<BG-XY 3,4>\r\n<FILTER-REVERS ON>\r\np\r\n<WAIT-KEY>\r\n#\r\n");
    Frames(8);
    ASSERT_EQ(m_Scene.m_nClickWait, 1);
    // The picture a DRAW would bring to the screen, as it stands before the save.
    m_Scene.ComposeLayers(&m_Scene.ComposedScene(), &State()->layers);
    const std::vector<uint8_t> before = Pixels(m_Scene.ComposedScene());
    // This has to come before the copy into saved; otherwise the copy would lack the slot records
    // as they stand now, and the rebuild would start from older ones.
    KeepSlots(m_Scene, State());
    auto saved = std::make_unique<ScriptState>();
    std::memcpy(saved.get(), State(), sizeof *saved);

    // A load: the scene is reset and rebuilt from the state alone.
    m_Scene.Reset();
    // Overwrites whatever Reset left in the state, so the rebuild depends on the saved bytes
    // alone.
    std::memcpy(State(), saved.get(), sizeof *saved);
    ASSERT_EQ(m_Scene.RestoreScene(State()), 1);
    EXPECT_EQ(Pixels(m_Scene.ComposedScene()), before);
    EXPECT_EQ(m_Scene.m_nClickWait, 1);
}

TEST_F(SceneStart, ABadStateIsRefusedBeforeAnythingIsRebuilt) {
    StartText("p\r\n<WAIT-KEY>\r\n#\r\n");
    ScriptState* s = State();
    struct Case {
        const char* what;
        void (*damage)(ScriptState*);
    } cases[] = {
        {"current window", [](ScriptState* st) { st->currentWindow = 7; }},
        {"choice count", [](ScriptState* st) { st->choiceCount = 9; }},
        {"slot count", [](ScriptState* st) { st->images[20].references = -2; }},
        {"slot name", [](ScriptState* st) { std::memset(st->images[20].name, 'a', 32); }},
        {"selection kind", [](ScriptState* st) { st->selectionKind = 12; }},
    };
    auto saved = std::make_unique<ScriptState>();
    std::memcpy(saved.get(), s, sizeof *s);
    for (const auto& c : cases) {
        // Every case starts from the good state again, so a refusal can only come from the one
        // field damaged in this round.
        std::memcpy(s, saved.get(), sizeof *s);
        c.damage(s);
        EXPECT_EQ(m_Scene.RestoreScene(s), 0) << c.what;
        EXPECT_EQ(m_Scene.Images().GetEntry(7)->width, 800) << c.what << ": the scene is left as it was";
    }
}

TEST_F(SceneStart, VolumesAndMutesFromTheSettings) {
    StartText("p\r\n<WAIT-KEY>\r\n#\r\n");
    // Levels count downwards: 0 leaves the volume alone and 100 is silence, -10000. Master 50 with
    // music 0 gives 50 * -30 = -1500.
    Settings().masterVolume = 50;
    Settings().bgmVolume = 0;
    Settings().seVolume = 50;
    Settings().voiceVolumes[2] = 100;
    Settings().seMute = 1;
    m_Scene.ApplyVolumes();
    EXPECT_EQ(m_Channels.volume_[0], -1500);
    // The second level does not simply add up: 50 on top of master 50 lowers the volume by a
    // further 750, not 1500, which makes -2250.
    EXPECT_EQ(m_Channels.volume_[3], -2250);
    EXPECT_EQ(m_Channels.volume_[7], -10000);
    EXPECT_EQ(m_Channels.mute_[2], 1);
    EXPECT_EQ(m_Channels.mute_[0], 0);
    // Channel 0 was left alone by the sound effect mute, so its change to 1 shows that muteAll
    // works on its own.
    Settings().muteAll = 1;
    m_Scene.ApplyVolumes();
    EXPECT_EQ(m_Channels.mute_[0], 1);
}

TEST_F(SceneStart, MusicSinksWhileAVoicePlays) {
    StartText("p\r\n<WAIT-KEY>\r\n#\r\n");
    Settings().musicDucking = 1;
    Settings().masterVolume = 0;
    Settings().bgmVolume = 33;  // level 33: -990
    Settings().bgmUnderVoiceVolume = 50;
    m_Channels.playing[0] = 1;
    m_Channels.playing[6] = 1;
    m_Scene.DuckBgm();
    // The division is on integers and drops the fraction: 6010 / -100 is -60, times 50 is -3000,
    // so the music sinks from -990 to -3990.
    EXPECT_EQ(m_Channels.volume_[0], -990 + ((-990 + 7000) / -100) * 50);
    EXPECT_EQ(m_Channels.volume_[1], m_Channels.volume_[0]);
    m_Channels.playing[6] = 0;
    // The volume comes back only through another DuckBgm call, which looks again at whether the
    // voice channel plays.
    m_Scene.DuckBgm();
    EXPECT_EQ(m_Channels.volume_[0], -990) << "back when the voice ends";
}

}  // namespace
