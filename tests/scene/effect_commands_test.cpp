// The dispatcher's rows for DRAW, EVENT, weather, sound and movies, run
// through the scene's reading as a script reaches them, with the real
// cross-fade on the scene's task list.
#include "scene/effect_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "effects/effect_host.h"
#include "effects/fade_cross.h"
#include "effects/transition_kinds.h"
#include "graphics/blend_tables.h"
#include "platform/clock.h"
#include "scene/movie_hook.h"
#include "scene_fixture.h"

namespace {

// Turns each weather call into a short text in calls, so a test can compare both the order of the
// calls and the chosen arguments with one vector. Arguments left out of the text, such as the
// counts, are not checked through it.
class RecordingWeather : public CWeatherCalls {
public:
    void StartRain(int, CDirectDrawSurface*, CAlphaMask* pMask, float) override {
        // A null mask and an empty one give the same text, so the tests tell only whether the rain
        // got a mask it can use.
        calls.push_back(pMask && !pMask->IsEmpty() ? "rain with a mask" : "rain without a mask");
    }
    void StartLeaves(int nCount, CDirectDrawSurface*, int nKind, CAlphaMask*, float fDepth) override {
        calls.push_back("leaves " + std::to_string(nKind) + " " + std::to_string(static_cast<int>(fDepth)));
    }
    void StartSnow(int, CDirectDrawSurface*, const char* pszPicture, CAlphaMask*, float) override {
        calls.push_back(std::string("snow ") + pszPicture);
    }
    void SetWind(Kind eKind, float x, float, float) override {
        // The kind is printed as its number and x is cut to a whole number: a wind of (4, 5, 6)
        // for kind 1 reads "wind 1 4".
        calls.push_back("wind " + std::to_string(eKind) + " " + std::to_string(static_cast<int>(x)));
    }
    std::vector<std::string> calls;
};

class EffectCommands : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        BuildBlendTables();
        QmSetVirtualTime(true);
        // The effect host shares the scene host's task and receiver lists. A fade started by the
        // rows therefore runs in the scene's frames, and the tests can look for it in
        // m_Host.tasks.
        m_pEffectHost = std::make_unique<CLocalEffectHost>(&m_Host.tasks, &m_Host.receivers);
        // The cross-fade is the one effect set here. The tests of kinds that have no effect depend
        // on the other entries staying empty.
        m_Rows.SetEffect(kEntryFadeCross, &m_Fade);
        m_Rows.SetWeather(&m_Weather);
        m_Rows.SetGameDirectory("/game/");
        // The scene reaches the rows through this global pointer. It points into the fixture, so
        // TearDown clears it before m_Rows is destroyed.
        SetSceneEffectRows(&m_Rows);
        m_Host.secondary.FillRect(0, 0, 800, 600, 0, 0, 0);
    }
    void TearDown() override {
        SetSceneEffectRows(nullptr);
        SetMoviePlayHook(nullptr);
        // A test may end in the middle of a fade, with m_Fade still linked. It has to leave the
        // list while both the list and the member exist.
        m_Host.tasks.Unlink(&m_Fade);
        SceneFixture::TearDown();
        m_pEffectHost.reset();
        QmSetVirtualTime(false);
    }
    // Moves both clocks: the scene's host and the effects' millisecond clock.
    void Pass(DWORD dwMs) {
        // The effects' clock moves before the frame runs, so an effect updated in that frame
        // already sees the new time.
        QmAdvanceTime(dwMs);
        Frame(dwMs);
    }
    // A red background is shown (at once), then the commands run: the
    // scene reads up to the first line that stops it.
    void Run(const std::string& commands, int nSkip = 0) {
        // Red is what the screen shows and blue is set but not yet drawn, so in the checks red
        // means the old picture and blue the new one. The text and WAIT-KEY after the commands
        // stop the scene when the commands themselves do not.
        StartText("<BG-COLOR 255,0,0>\r\n<DRAW DIRECT>\r\n<BG-COLOR 0,0,255>\r\n" + commands +
                  "p\r\n<WAIT-KEY>\r\n#\r\n");
        m_Scene.m_nSkipMode = nSkip;
        // Stops on a pause (an effect is running) or on a click wait (the script went past the
        // commands). The test comes before each Pass, so no time is added after the frame that
        // stopped the scene. The limit of 20 frames ends the loop for a script that never stops.
        for (int i = 0; i < 20 && !m_Scene.GetPauseLink()->IsPaused() && m_Scene.m_nClickWait == 0; ++i) Pass(33);
    }
    // A command as the dispatcher hands it over.
    static SceneCommand Command(const char* pszName, std::initializer_list<const char*> args) {
        // Zeroed first, so arguments not given are empty strings. The SOUND-STOP case with FADES
        // but no time depends on this.
        SceneCommand c = {};
        std::snprintf(c.name, sizeof c.name, "%s", pszName);
        int i = 0;
        for (const char* a : args) std::snprintf(c.args[i++], sizeof c.args[0], "%s", a);
        return c;
    }
    // Reads the first pixel, whose bytes lie in the order blue, green, red. The backgrounds are
    // plain colours, so one pixel speaks for the whole picture.
    int Red(CDirectDrawSurface& s) { return s.Lock()[2]; }
    int Blue(CDirectDrawSurface& s) { return s.Lock()[0]; }
    int TransitionFlag() { return m_pEffectHost->GetTransitionRunning(); }
    bool Waiting() { return m_Scene.GetPauseLink()->IsPaused() != 0; }

    std::unique_ptr<CLocalEffectHost> m_pEffectHost;
    CEffectCommands m_Rows;
    CFadeCross m_Fade;
    RecordingWeather m_Weather;
};

TEST_F(EffectCommands, DrawFadeCrossBringsTheNewPictureAndWakesTheScene) {
    Run("<DRAW FADE-CROSS,1000>\r\n");
    ASSERT_TRUE(Waiting());
    EXPECT_EQ(kSceneEffect, m_Scene.GetState());
    EXPECT_EQ(1, TransitionFlag());
    EXPECT_EQ(1, m_Fade.IsSkippable());
    // The shown table is the current one.
    EXPECT_EQ(0, std::memcmp(&State()->shownLayers, &State()->layers, sizeof(SceneLayerTable)));
    // One millisecond is less than the first step of the fade, so the screen must still be fully
    // red.
    Pass(1);
    EXPECT_EQ(255, Red(m_Host.secondary));  // the old picture first
    // A fade of 1000 ms is expected to end at 765 ms, which is 255 steps of 3 ms. Here 1 + 760 =
    // 761 ms have passed, just short of that; the next 5 ms go past it.
    Pass(760);
    EXPECT_TRUE(Waiting());
    Pass(5);  // 765 ms: the last level
    EXPECT_EQ(255, Blue(m_Host.secondary));
    EXPECT_EQ(0, Red(m_Host.secondary));
    EXPECT_EQ(0, TransitionFlag());
    // The fade ended in the frame before. The scene gets one more frame to leave its wait and go
    // on reading.
    Pass(33);
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(kSceneNormal, m_Scene.GetState());
}

TEST_F(EffectCommands, HalfLengthEffectsHalveTheFade) {
    // The value 2 halves the length, 1 plays it in full and 0 turns effects off. The halved 500 ms
    // end at 255 ms, 255 steps of 1 ms, because a step lasts a whole number of milliseconds.
    Settings().effects = 2;
    Run("<DRAW FADE-CROSS,1000>\r\n");
    ASSERT_TRUE(Waiting());
    Pass(254);
    EXPECT_TRUE(m_Host.tasks.Exists(&m_Fade));
    Pass(1);
    EXPECT_FALSE(m_Host.tasks.Exists(&m_Fade));
}

TEST_F(EffectCommands, AClickDuringTheFadeEndsItAtOnce) {
    Run("<DRAW FADE-CROSS,1000>\r\n");
    ASSERT_TRUE(Waiting());
    Pass(100);
    // The click goes straight to the fade and is acted on in the next frame, hence the Pass(1). At
    // 101 ms the fade is far from its own end at 765 ms, so only the click can have finished it.
    m_Fade.WndProc(nullptr, WM_LBUTTONUP, 0, 0);
    Pass(1);
    EXPECT_FALSE(m_Host.tasks.Exists(&m_Fade));
    EXPECT_EQ(255, Blue(m_Host.secondary));
    EXPECT_EQ(1, m_Fade.IsClicked());
}

// Answers 0, which tells the rows that the effect did not start.
int RefusingStart(CEffect*, const EffectStartArgs&) { return 0; }

// Every way to end up without a running effect must give the same result: no wait, no transition
// flag, no task in the list, and the blue picture composed and recorded as shown.
TEST_F(EffectCommands, DrawChangesThePictureAtOnceWhenNoEffectRuns) {
    struct Case {
        const char* pszName;
        std::string strCommand;
        int nEffects;
        int nSkip;
        bool bRefuse;  // the kind's start does not take (equal scales, a failed allocation...)
    };
    const Case kCases[] = {
        {"direct", "<DRAW DIRECT>", 1, 0, false},
        {"no kind", "<DRAW>", 1, 0, false},
        {"effects off", "<DRAW FADE-CROSS,1000>", 0, 0, false},
        {"skip mode", "<DRAW FADE-CROSS,1000>", 1, 1, false},
        {"kind without its effect yet", "<DRAW WAIP-LINE,x,600>", 1, 0, false},
        {"unknown kind", "<DRAW NO-SUCH-KIND,600>", 1, 0, false},
        {"start did not take", "<DRAW FADE-CROSS,1000>", 1, 0, true},
    };
    // The table of kinds is shared by all tests in the program. The real start is kept here and
    // put back after the loop, or later fades would be refused too.
    TransitionKind* pCross = FindTransitionKind(EffectCommand::Draw, "FADE-CROSS");
    const EffectStarter pfnCross = pCross->pfnStart;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszName);
        Settings().effects = c.nEffects;
        pCross->pfnStart = c.bRefuse ? RefusingStart : pfnCross;
        Run(c.strCommand + "\r\n", c.nSkip);
        EXPECT_FALSE(Waiting());
        EXPECT_EQ(0, TransitionFlag());
        EXPECT_FALSE(m_Host.tasks.Exists(&m_Fade));
        EXPECT_EQ(255, Blue(m_Scene.ComposedScene()));
        EXPECT_EQ(0, std::memcmp(&State()->shownLayers, &State()->layers, sizeof(SceneLayerTable)));
        m_Scene.m_nSkipMode = 0;
    }
    pCross->pfnStart = pfnCross;
}

TEST_F(EffectCommands, ScrollAtOnceShowsTheEndView) {
    // SCROLL-NORMAL has no effect in this fixture, so the view has to jump to the end position,
    // 40,30, and must not stay at 0,0.
    Run("<DRAW SCROLL-NORMAL,0,0,40,30,1000>\r\n");
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(40, State()->shownLayers.scrollX);
    EXPECT_EQ(30, State()->shownLayers.scrollY);
}

EffectStartArgs g_LastArgs;
// A start is a plain function pointer and cannot capture anything, so the arguments go out through
// a global. Returning 0 keeps the scene from waiting for an effect that never runs.
int RecordingStart(CEffect*, const EffectStartArgs& args) {
    g_LastArgs = args;
    return 0;
}

TEST_F(EffectCommands, EventValuesThatIndexTablesAreHeldToTheirRanges) {
    struct Case {
        const char* pszKind;
        std::string strArgs;
        int nArg;
        int32_t nExpected;
    };
    // nArg counts the values after the kind from 0: in "x,999,100" the 999 is value 1 and is cut
    // to 255, while in "ON,1,2,-3,100" the -3 is value 3 and is raised to 0. A value inside the
    // range, such as 40, passes unchanged.
    const Case kCases[] = {
        {"RIPPLE", "300,1000", 0, 255},           {"RIPPLE", "-5,1000", 0, 0},
        {"RIPPLE", "40,1000", 0, 40},             {"BLUR-NORMAL", "x,999,100", 1, 255},
        {"BLUR-ROTATION", "ON,1,2,-3,100", 3, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.pszKind) + " " + c.strArgs);
        TransitionKind* pKind = FindTransitionKind(EffectCommand::Event, c.pszKind);
        // The fade is lent to the kind so that there is an effect to start. RecordingStart does
        // not touch it.
        m_Rows.SetEffect(pKind->nEntry, &m_Fade);
        pKind->pfnStart = RecordingStart;
        // Cleared so that the values of the case before cannot be taken for those of this one.
        g_LastArgs = EffectStartArgs();
        Run(std::string("<EVENT ") + c.pszKind + "," + c.strArgs + ">\r\n");
        pKind->pfnStart = nullptr;
        m_Rows.SetEffect(pKind->nEntry, nullptr);
        EXPECT_EQ(c.nExpected, g_LastArgs.nValues[c.nArg]);
        EXPECT_FALSE(Waiting());  // the recording start did not take
    }
}

TEST_F(EffectCommands, EventShowsTheCurrentPictureAndWaitsOnlyForARunningEffect) {
    // Without its effect yet: the current picture is composed for the
    // screen, and nothing waits.
    Run("<EVENT EARTHQUAKE,X,5>\r\n");
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(255, Blue(m_Scene.EventPicture()));
    // An unknown kind goes on down the dispatcher's list.
    Run("<EVENT NO-SUCH-KIND,5>\r\n");
    EXPECT_FALSE(Waiting());
}

TEST_F(EffectCommands, WeatherCommandsKeepTheirRecords) {
    Run("<CAMERA-POSITON 1,2,3>\r\n<CAMERA-DIRECTION 10,20,30>\r\n<WIND-DIRECTION 4,5,6>\r\n"
        "<RainPow 50>\r\n<SnowPow 60>\r\n<SnowSpeed 70>\r\n<LeafPow 80>\r\n"
        "<Snow ON>\r\n<Leaf ON,3,7>\r\n<RAIN ON>\r\n");
    const WeatherRecord* w = State()->weather;
    // Records 0, 1 and 2 belong to rain, snow and leaves. The camera and wind commands write to
    // all three, while the commands for strength and speed change one each.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(1, w[i].cameraX);
        EXPECT_EQ(3, w[i].cameraZ);
        EXPECT_EQ(20, w[i].directionY);
        EXPECT_EQ(6, w[i].windZ);
        EXPECT_EQ(1, w[i].on);
    }
    EXPECT_EQ(50, w[0].count);
    EXPECT_EQ(60, w[1].count);
    EXPECT_EQ(70, w[1].interval);
    EXPECT_EQ(80, w[2].count);
    // Snow ON without a picture name falls back to yuki.bmp.
    EXPECT_STREQ("yuki.bmp", w[1].pictureName);
    // Rain has no wind; the leaf kind is held to the three sheets there are.
    EXPECT_EQ((std::vector<std::string>{"wind 1 4", "wind 2 4", "snow yuki.bmp", "leaves 2 3", "rain with a mask"}),
              m_Weather.calls);

    // The plain Snow ON puts yuki.bmp in the record first, so the refused name of 44 characters
    // has something to leave unchanged. The mask name is just as long, and its field stays empty.
    Run("<Snow ON>\r\n<RAIN OFF>\r\n<Snow ON," + std::string(40, 's') + ".bmp>\r\n<WeatherMask " + std::string(40, 'm') +
        ".bmp>\r\n");
    EXPECT_EQ(0, w[0].on);
    EXPECT_STREQ("yuki.bmp", w[1].pictureName);  // a name that does not fit is refused
    EXPECT_EQ(0, State()->weatherMask[0]);
}

// A mask picture missing from the archive leaves the starts no mask (the
// effects then refuse to start); "OFF" gives them a clear one again.
TEST_F(EffectCommands, AMissingWeatherMaskLeavesTheWeatherNoMask) {
    Run("<WeatherMask nothere.bmp>\r\n<RAIN ON>\r\n<WeatherMask OFF>\r\n<RAIN ON>\r\n");
    EXPECT_EQ((std::vector<std::string>{"rain without a mask", "rain with a mask"}), m_Weather.calls);
    CAlphaMask* pMask = m_Scene.WeatherMask().GetAlphaMask();
    // Stops the test here if there is no mask, since the lines below read its pixels. The clear
    // mask is as wide as the screen and is sampled at its middle, x 400 and y 300.
    ASSERT_FALSE(pMask->IsEmpty());
    EXPECT_EQ(800, pMask->GetWidth());
    EXPECT_EQ(0, pMask->GetLine(300)[400]);
    EXPECT_EQ(0, State()->weatherMask[0]);
}

TEST_F(EffectCommands, SoundFadesHoldTheScriptOutsideSkipMode) {
    struct Case {
        SceneCommand command;
        int nSkip;
        int32_t nTimerActive;
        DWORD dwDuration;
    };
    // Only FADES holds the script; FADE starts the same kind of fade without a wait. The time is
    // the argument after that word, so it is the sixth for SOUND-PLAY and the third for
    // SOUND-STOP.
    const Case kCases[] = {
        {Command("SOUND-PLAY", {"bgm01", "a.ogg", "loop", "0", "FADES", "2000"}), 0, 1, 2000},
        {Command("SOUND-PLAY", {"bgm01", "a.ogg", "loop", "0", "FADES", "2000"}), 1, 0, 0},
        {Command("SOUND-PLAY", {"bgm01", "a.ogg", "loop", "0", "FADE", "2000"}), 0, 0, 0},
        {Command("SOUND-STOP", {"se01", "FADES", "1500"}), 0, 1, 1500},
        {Command("SOUND-STOP", {"se01", "FADES"}), 0, 1, 0},  // a missing time is no time, not a huge one
        {Command("SOUND-STOP", {"se01"}), 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.command.name) + " " + c.command.args[1] + " skip " + std::to_string(c.nSkip));
        m_Scene.m_nSkipMode = c.nSkip;
        // One scene serves all cases, so a timer still active from the case before would be
        // mistaken for one set by this command.
        ClearTimer(&m_Scene.GetWaitTimer());
        int result = -1;
        ASSERT_TRUE(m_Rows.Execute(m_Scene, State(), c.command, &result));
        EXPECT_EQ(1, result);
        EXPECT_EQ(c.nTimerActive, m_Scene.GetWaitTimer().active);
        if (c.nTimerActive) {
            EXPECT_EQ(c.dwDuration, m_Scene.GetWaitTimer().duration);
        }
    }
    m_Scene.m_nSkipMode = 0;
    int result = -1;
    // The return value tells that a row took the command, and result tells how it came out. These
    // two channel names give 0 where bgm01 and se01 gave 1.
    ASSERT_TRUE(m_Rows.Execute(m_Scene, State(), Command("SOUND-PLAY", {"bgm03", "a.ogg"}), &result));
    EXPECT_EQ(0, result);
    ASSERT_TRUE(m_Rows.Execute(m_Scene, State(), Command("SOUND-STOP", {"voice07"}), &result));
    EXPECT_EQ(0, result);
}

std::string g_MoviePath;
int g_nMovieResult = 0;
// Stands in for the player: 1 means that a movie is playing and the scene must wait, 0 that none
// is. The waiter is never woken from here, so a waiting scene stays paused.
int RecordingMovie(const char* pszPath, PauseLink* pWaiter) {
    g_MoviePath = pszPath;
    return g_nMovieResult;
}

TEST_F(EffectCommands, MoviePlayEndsAutoModeAndWaitsWhileTheMoviePlays) {
    SetMoviePlayHook(RecordingMovie);
    for (int nPlays : {0, 1}) {
        SCOPED_TRACE(nPlays);
        g_nMovieResult = nPlays;
        g_MoviePath.clear();
        // Set again in each round, because the command turns it off whether or not the movie
        // plays.
        Settings().autoMode = 1;
        StartText("<MOVIE-PLAY op.mpg>\r\np\r\n<WAIT-KEY>\r\n#\r\n");
        Pass(33);
        EXPECT_EQ("/game/Movie\\op.mpg", g_MoviePath);
        EXPECT_EQ(0, Settings().autoMode);
        EXPECT_EQ(nPlays == 1, Waiting());
        if (nPlays) {
            // Waiting for a movie leaves the scene in its normal state, unlike a DRAW with a
            // running effect, which moves it to kSceneEffect.
            EXPECT_EQ(kSceneNormal, m_Scene.GetState());
        }
    }
}

}  // namespace
