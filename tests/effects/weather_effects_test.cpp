// The three weather effects as tasks: start, stop and counts, moves once an
// interval under virtual time, the repaint of the scene's picture, the
// backlog's switch, the refusals of missing pictures, masks and leaf kinds,
// and the restart from a saved record.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/falling_object.h"
#include "effects/rain_drop.h"
#include "effects/rain_effect.h"
#include "effects/snow_flake.h"
#include "effects/weather_set.h"
#include "effects/weather_space.h"
#include "engine/error_log.h"
#include "script/state_records.h"
#include "weather_fixture.h"

namespace {

// Runs rain, snow and leaves as tasks under a virtual clock and checks their particles, their
// flags and the screen after chosen frames. Each effect keeps its particles in a task list of its
// own, and the weather set passes calls on to the effects by kind. A start needs a mask, and for
// snow and leaves a picture from the archive as well, so the setup hands these two the archive
// first. Stopping removes an effect's particles at once, but the effect itself leaves the main
// task list with the next frame, which is why the teardown runs one more.
class WeatherEffects : public WeatherFixture {
protected:
    void SetUp() override {
        WeatherFixture::SetUp();
        MakeArchive();
        m_Snow.SetArchive(&m_Archive);
        m_Leaf.SetArchive(&m_Archive);
        m_pBackground = Flat(10, 20, 30);
    }
    void TearDown() override {
        m_Set.StopAll();
        Frame();  // the stopped effects leave the task list
        EffectFixture::TearDown();
    }
    bool Listed(CTask* p) { return m_Tasks.Exists(p); }
    std::string LastLog() { return g_ErrorLog.GetLastMessage(); }

    CRainEffect m_Rain;
    CSnowEffect m_Snow;
    CLeafEffect m_Leaf;
    // Holds pointers to the three effects above, so it is declared after them and goes before
    // them.
    CWeatherSet m_Set{&m_Rain, &m_Snow, &m_Leaf};
    std::unique_ptr<CDirectDrawSurface> m_pBackground;
};

TEST_F(WeatherEffects, RainStartsOnceAndStopsWithItsDrops) {
    EXPECT_EQ("CRainEffect", m_Rain.GetName());
    EXPECT_EQ(1, m_Rain.Start(120, m_pBackground.get(), &m_Mask, 0.0f));
    EXPECT_TRUE(Listed(&m_Rain));
    EXPECT_EQ(kWeatherPriority, m_Rain.m_uPriority);
    EXPECT_EQ(120, Particles(m_Rain.GetTaskList()));
    // The list's head is a marker and not a drop, so the first drop is the one after it.
    EXPECT_EQ(kParticlePriority, m_Rain.GetTaskList()->GetHead()->m_pNext->m_uPriority);
    // A second start changes nothing, not even the picture.
    auto other = Flat(1, 1, 1);
    // Drawing is switched off first to show the one thing a second start does do: it switches
    // drawing on again, while picture and drops stay as they were.
    m_Rain.SetUpdateEnabled(0);
    EXPECT_EQ(1, m_Rain.Start(120, other.get(), &m_Mask, 0.0f));
    EXPECT_EQ(1u, m_Rain.m_uUpdateEnabled);
    EXPECT_EQ(m_pBackground.get(), m_Rain.m_pBackground);
    EXPECT_EQ(120, Particles(m_Rain.GetTaskList()));
    // The flag is raised by hand, with no transition running, so that its value after the stop
    // shows what the stop did to it.
    m_pHost->SetTransitionRunning(1);
    m_Rain.Stop();
    EXPECT_EQ(0, Particles(m_Rain.GetTaskList()));
    EXPECT_EQ(1, TransitionFlag()) << "stopping the rain leaves the transition flag";
    // The drops are gone already, but the rain itself needs this frame to leave the task list.
    Frame();
    EXPECT_FALSE(Listed(&m_Rain));
    // A count of 0 is refused: the call returns 0 and the rain stays inactive.
    EXPECT_EQ(0, m_Rain.Start(0, m_pBackground.get(), &m_Mask, 0.0f));
    EXPECT_FALSE(m_Rain.IsActive());
}

TEST_F(WeatherEffects, StoppingSnowOrLeavesClearsTheTransitionFlag) {
    ASSERT_EQ(1, m_Snow.Start(120, m_pBackground.get(), "yuki.bmp", &m_Mask, 0.0f));
    ASSERT_EQ(1, m_Leaf.Start(120, m_pBackground.get(), 1, &m_Mask, 0.0f));
    EXPECT_EQ(120, Particles(m_Leaf.GetTaskList()));
    EXPECT_EQ("fallingobject", m_Leaf.GetTaskList()->GetHead()->m_pNext->GetName());
    // The leaf effect derives from the snow effect, so one loop can serve both. The flag has to be
    // raised again in each round, because the first stop has cleared it.
    for (CSnowEffect* p : {static_cast<CSnowEffect*>(&m_Snow), static_cast<CSnowEffect*>(&m_Leaf)}) {
        m_pHost->SetTransitionRunning(1);
        // Stop is called on the object's own type, so the leaves' version runs whether or not the
        // method is virtual.
        if (p == &m_Leaf)
            m_Leaf.Stop();
        else
            m_Snow.Stop();
        EXPECT_EQ(0, TransitionFlag());
        EXPECT_FALSE(p->IsActive());
    }
    // A stop also lets go of the loaded pictures, so the next start has to load them again.
    EXPECT_FALSE(m_Snow.m_Flake.HasPicture());
    for (CDirectDrawSurface& s : m_Leaf.m_Sheets) EXPECT_FALSE(s.HasPicture());
}

TEST_F(WeatherEffects, RainMovesOnceAnIntervalAndRepaintsThePictureUnlessATransitionRuns) {
    ASSERT_EQ(1, m_Rain.Start(120, m_pBackground.get(), &m_Mask, 0.0f));
    CRainDrop* pFirst = static_cast<CRainDrop*>(m_Rain.GetTaskList()->GetHead()->m_pNext);
    // The first drop is followed by its height; falling makes y smaller, by 1.6 a move.
    const float y0 = pFirst->m_Position.y;
    Frame();
    EXPECT_EQ(10, Red(m_pScreen.get(), 5, 5)) << "the scene's picture repainted";
    FrameAfter(64);
    EXPECT_FLOAT_EQ(y0, pFirst->m_Position.y) << "the first move waits two intervals";
    FrameAfter(64);
    EXPECT_FLOAT_EQ(y0 - 1.6f, pFirst->m_Position.y);
    // This is 158 ms after the start, between the move at 128 ms and the next one due a full
    // interval of 64 ms later.
    FrameAfter(30);
    EXPECT_FLOAT_EQ(y0 - 1.6f, pFirst->m_Position.y) << "between moves the drops are only drawn";
    for (int i = 0; i < 8; ++i) FrameAfter(64);
    const int lit = LitPixels();
    EXPECT_GT(lit, 0);
    // Drops lighten the picture by 64 where they fall.
    int lightened = 0;
    // The background has red 10 all over, so a higher red value can only come from a drop.
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; ++x) lightened += Red(m_pScreen.get(), x, y) > 10;
    EXPECT_GT(lightened, 50);
    // While a transition runs, the screen is the transition's: no repaint.
    m_pScreen->FillRect(0, 0, 800, 600, 200, 0, 0);
    m_pHost->SetTransitionRunning(1);
    FrameAfter(64);
    int kept = 0;
    // Samples every tenth pixel both ways, 80 * 60 = 4800 points. The test is for at least 200 and
    // not exactly 200, because drops drawn over the red could make it lighter, whereas a repaint
    // would bring it down to about 10.
    for (int y = 0; y < 600; y += 10)
        for (int x = 0; x < 800; x += 10) kept += Red(m_pScreen.get(), x, y) >= 200;
    EXPECT_EQ(80 * 60, kept);
    m_pHost->SetTransitionRunning(0);
    FrameAfter(64);
    // The red fill has no blue, so a blue of 30 shows that the scene's picture is back once the
    // flag is down.
    EXPECT_EQ(30, Blue(m_pScreen.get(), 0, 599));
    m_Rain.Stop();
}

TEST_F(WeatherEffects, ALowerCountRemovesOnlyDropsThatAreNotVisible) {
    ASSERT_EQ(1, m_Rain.Start(120, m_pBackground.get(), &m_Mask, 0.0f));
    for (int i = 0; i < 3; ++i) FrameAfter(64);
    // Nothing is removed yet: the call just notes 120 - 60 = 60 drops too many, and later frames
    // work that number off.
    m_Rain.SetCount(60);
    EXPECT_EQ(60, m_Rain.m_nSurplus);
    int visibleBefore = 0;
    // The walk starts after the head and stops at the tail, since these two are not drops and the
    // cast would be wrong for them.
    for (CTask* t = m_Rain.GetTaskList()->GetHead()->m_pNext; t != m_Rain.GetTaskList()->GetTail(); t = t->m_pNext)
        visibleBefore += static_cast<CRainDrop*>(t)->IsVisible();
    // After one frame some drops are gone, so the surplus is below 60, but those in view stay and
    // the list still holds more than 60.
    FrameAfter(64);
    EXPECT_LT(m_Rain.m_nSurplus, 60);
    EXPECT_GT(Particles(m_Rain.GetTaskList()), 60);
    // Gives the drops 40 * 64 = 2560 ms to fall out of view, after which the surplus is used up
    // and exactly 60 are left.
    for (int i = 0; i < 40; ++i) FrameAfter(64);
    EXPECT_EQ(0, m_Rain.m_nSurplus);
    EXPECT_EQ(60, Particles(m_Rain.GetTaskList()));
    EXPECT_GT(visibleBefore, 0);
    // Raising it makes new drops at once.
    m_Rain.SetCount(70);
    EXPECT_EQ(70, Particles(m_Rain.GetTaskList()));
    // A count of 0 stops the rain and keeps the count: 50 then leaves a surplus of 20.
    m_Rain.SetCount(0);
    EXPECT_FALSE(m_Rain.IsActive());
    m_Rain.SetCount(50);
    EXPECT_EQ(20, m_Rain.m_nSurplus);
    ASSERT_EQ(1, m_Rain.Start(120, m_pBackground.get(), &m_Mask, 0.0f));
    EXPECT_EQ(120, Particles(m_Rain.GetTaskList()));
    EXPECT_EQ(20, m_Rain.m_nSurplus) << "a start does not reset the surplus";
    m_Rain.Stop();
}

TEST_F(WeatherEffects, LeavesMoveEveryFrameAndSnowOnceItsInterval) {
    // One particle each, so the first in the list is the whole effect and its position can be
    // followed exactly.
    ASSERT_EQ(1, m_Snow.Start(1, m_pBackground.get(), "yuki.bmp", &m_Mask, 0.0f));
    ASSERT_EQ(1, m_Leaf.Start(1, m_pBackground.get(), 2, &m_Mask, 0.0f));
    auto* pFlake = static_cast<CSnowFlake*>(m_Snow.GetTaskList()->GetHead()->m_pNext);
    auto* pLeaf = static_cast<CFallingObject*>(m_Leaf.GetTaskList()->GetHead()->m_pNext);
    EXPECT_GE(pLeaf->m_uSprite, 6u);
    const float fy = pFlake->m_Position.y, ly = pLeaf->m_Position.y;
    // A single millisecond moves the leaf by one step, while the flake waits for its interval.
    FrameAfter(1);
    EXPECT_FLOAT_EQ(fy, pFlake->m_Position.y);
    EXPECT_FLOAT_EQ(ly + (-0.0006f * 0.97f), pLeaf->m_Position.y);
    // The clock stands at 64 ms, so the snow's own interval is 32 ms. As with the rain, the first
    // move comes after two of them.
    FrameAfter(63);  // two snow intervals after the start
    EXPECT_FLOAT_EQ(fy + (-0.0012f * 0.97f), pFlake->m_Position.y);
    m_Snow.SetInterval(200);
    // 100 ms would cover three of the old intervals but is short of the new 200, so the flake must
    // stay where it is.
    FrameAfter(100);
    EXPECT_FLOAT_EQ(fy + (-0.0012f * 0.97f), pFlake->m_Position.y);
    m_Snow.Stop();
    m_Leaf.Stop();
}

TEST_F(WeatherEffects, TheBacklogSwitchesTheDrawingOffAndOn) {
    ASSERT_EQ(1, m_Rain.Start(120, m_pBackground.get(), &m_Mask, 0.0f));
    ASSERT_EQ(1, m_Snow.Start(120, m_pBackground.get(), "yuki.bmp", &m_Mask, 0.0f));
    ASSERT_EQ(1, m_Leaf.Start(120, m_pBackground.get(), 0, &m_Mask, 0.0f));
    m_Set.SetDrawing(0);
    EXPECT_EQ(0u, m_Snow.m_uUpdateEnabled);
    // The leaves have a drawing flag of their own beside the one they inherit from the snow, and
    // the set has to switch this one.
    EXPECT_EQ(0u, m_Leaf.m_uLeafUpdateEnabled);
    // Clears what earlier frames may have drawn, so that lit pixels afterwards must come from the
    // frames that follow.
    m_pScreen->FillRect(0, 0, 800, 600, 0, 0, 0);
    for (int i = 0; i < 20; ++i) FrameAfter(64);
    EXPECT_EQ(0, LitPixels()) << "nothing drawn while the backlog shows";
    // Switching the drawing off is not a stop: the three effects stay active and can draw again as
    // soon as it is switched on.
    EXPECT_TRUE(m_Rain.IsActive() && m_Snow.IsActive() && m_Leaf.IsActive());
    m_Set.SetDrawing(1);
    FrameAfter(64);
    EXPECT_GT(LitPixels(), 1000);
    m_Set.StopAll();
    EXPECT_FALSE(m_Rain.IsActive() || m_Snow.IsActive() || m_Leaf.IsActive());
}

TEST_F(WeatherEffects, MissingPicturesMasksAndLeafKindsStartNothing) {
    EXPECT_EQ(0, m_Snow.Start(120, m_pBackground.get(), "nothere.bmp", &m_Mask, 0.0f));
    EXPECT_NE(std::string::npos, LastLog().find("nothere.bmp")) << LastLog();
    EXPECT_FALSE(m_Snow.IsActive());
    EXPECT_FALSE(Listed(&m_Snow));
    // The kinds in use are 0 to 2, so -1 and 3 are the nearest values outside them. A refused kind
    // must not leave particles behind.
    for (int kind : {-1, 3, 100}) {
        EXPECT_EQ(0, m_Leaf.Start(120, m_pBackground.get(), kind, &m_Mask, 0.0f)) << kind;
        EXPECT_EQ(0, Particles(m_Leaf.GetTaskList()));
    }
    // One mask never gets a size and the other has half the screen's width and height; both must
    // be refused just like a null pointer.
    CAlphaMask empty, small;
    small.Create(400, 300);
    for (CAlphaMask* pMask : {static_cast<CAlphaMask*>(nullptr), &empty, &small}) {
        EXPECT_EQ(0, m_Rain.Start(120, m_pBackground.get(), pMask, 0.0f));
        EXPECT_NE(std::string::npos, LastLog().find("mask")) << LastLog();
        EXPECT_EQ(0, m_Snow.Start(120, m_pBackground.get(), "yuki.bmp", pMask, 0.0f));
        EXPECT_EQ(0, m_Leaf.Start(120, m_pBackground.get(), 0, pMask, 0.0f));
    }
    EXPECT_FALSE(m_Rain.IsActive() || m_Snow.IsActive() || m_Leaf.IsActive());
    EXPECT_EQ(0, Particles(m_Rain.GetTaskList()));
    // A missing sheet stops only the kind that uses it.
    MakeArchive("midoriha01.bmp");
    // The effects keep the archive pointer from the setup, so they see the changed archive without
    // being given it again. Kind 1 needs the sheet left out of it, while kind 2 below does not.
    EXPECT_EQ(0, m_Leaf.Start(120, m_pBackground.get(), 1, &m_Mask, 0.0f));
    EXPECT_NE(std::string::npos, LastLog().find("midoriha01.bmp")) << LastLog();
    EXPECT_EQ(1, m_Leaf.Start(120, m_pBackground.get(), 2, &m_Mask, 0.0f));
    m_Leaf.Stop();
}

TEST_F(WeatherEffects, TheCameraTakesWholeDegrees) {
    m_Set.SetCameraDirection(CWeatherCalls::kRain, 90, 0, -45);
    // Degrees are turned into radians on the way in: 90 becomes pi / 2 and -45 becomes -pi / 4.
    // Positions are passed on unchanged, as the 3 below shows.
    EXPECT_FLOAT_EQ(1.5707963f, m_Rain.m_CameraDirection.x);
    EXPECT_FLOAT_EQ(-0.78539816f, m_Rain.m_CameraDirection.z);
    m_Set.SetCameraPosition(CWeatherCalls::kLeaves, 1, 2, 3);
    EXPECT_FLOAT_EQ(3.0f, m_Leaf.m_CameraPosition.z);
    // The snow still has the z it began with, so the call for the leaves did not reach it although
    // the two share a base class.
    EXPECT_FLOAT_EQ(-2.0f, m_Snow.m_CameraPosition.z);
    m_Set.SetWind(CWeatherCalls::kRain, 1, 1, 1);  // the rain has no wind
    m_Set.SetWind(CWeatherCalls::kSnow, 0, 1, 0);
    EXPECT_FLOAT_EQ(1.0f, m_Snow.m_Wind.y);
    EXPECT_FLOAT_EQ(0.0f, m_Leaf.m_Wind.y);
}

TEST_F(WeatherEffects, ASavedRecordRestartsItsEffect) {
    // The braces set each field to zero. That makes off a record that is switched off, leaves the
    // rain's interval at 0 and gives the leaves kind 0.
    WeatherRecord rain{}, snow{}, leaves{}, off{};
    rain.on = snow.on = leaves.on = 1;
    rain.cameraX = 1;
    rain.cameraY = 2;
    rain.cameraZ = -3;
    rain.directionY = 90;
    rain.count = 40;  // counts are not restored
    std::strcpy(snow.pictureName, "yuki.bmp");
    snow.interval = 45;
    snow.windY = 1;
    leaves.windX = 1;
    m_Set.Restart(CWeatherCalls::kRain, rain, m_pScreen.get(), &m_Mask);
    m_Set.Restart(CWeatherCalls::kSnow, snow, m_pScreen.get(), &m_Mask);
    m_Set.Restart(CWeatherCalls::kLeaves, leaves, m_pScreen.get(), &m_Mask);
    ASSERT_TRUE(m_Rain.IsActive() && m_Snow.IsActive() && m_Leaf.IsActive());
    // The record asked for 40 drops, yet the restart makes 120.
    EXPECT_EQ(120, Particles(m_Rain.GetTaskList()));
    EXPECT_EQ(64u, m_Rain.m_uInterval) << "an interval of 0 keeps the effect's own";
    EXPECT_FLOAT_EQ(-3.0f, m_Rain.m_CameraPosition.z);
    EXPECT_FLOAT_EQ(1.5707963f, m_Rain.m_CameraDirection.y);
    EXPECT_EQ(45u, m_Snow.m_uInterval);
    EXPECT_FLOAT_EQ(1.0f, m_Snow.m_Wind.y);
    EXPECT_EQ(0u, m_Leaf.m_uKind);
    EXPECT_FLOAT_EQ(1.0f, m_Leaf.m_Wind.x);
    // A record that is off stops its effect; without a mask nothing starts.
    m_Set.Restart(CWeatherCalls::kSnow, off, m_pScreen.get(), &m_Mask);
    EXPECT_FALSE(m_Snow.IsActive());
    // The rain is still running from the restart above, so finding it inactive shows that a
    // restart that fails also ends the effect that was there.
    m_Set.Restart(CWeatherCalls::kRain, rain, m_pScreen.get(), nullptr);
    EXPECT_FALSE(m_Rain.IsActive());
    m_Set.StopAll();
}

}  // namespace
