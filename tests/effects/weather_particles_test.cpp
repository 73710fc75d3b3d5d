// The weather particles: motion over fixed moves with the program's
// generator, respawn at the floor, wrap at the sides, the projection and its
// refusal of points near the camera plane, and the far-particle mask test.
#include <gtest/gtest.h>

#include "effects/falling_object.h"
#include "effects/rain_drop.h"
#include "effects/snow_flake.h"
#include "effects/weather_space.h"
#include "platform/ddraw_test.h"
#include "script/crt_rand.h"
#include "weather_fixture.h"

namespace {

// The box is 10 long on each axis and centred on the origin, so it spans -5 to 5, with its floor
// at y = -5. The particles get the ranges, view, wind and mask by address, and a wind set after a
// flake is built still acts on it.
class WeatherParticles : public WeatherFixture {
protected:
    void SetUp() override {
        WeatherFixture::SetUp();
        // The view adds 2 to z, so a world point at z = 0 lies 2 in front of the camera. The base
        // SetUp has to run first, because it makes the screen the particles are built on.
        m_View.Translate(0, 0, 2);  // the default camera at (0, 0, -2)
    }
    // The generator's next value without using it up.
    static int Peek(int n) {
        // Destroying keep puts the generator's state back, so the code under test then draws the
        // very values seen here. Peek(1) is the next draw and Peek(3) the third. Call it before
        // the particle is built or moved, since either may draw.
        KeepRandState keep;
        int v = 0;
        for (int i = 0; i < n; ++i) v = CrtRand();
        return v;
    }
    // Maps a draw of 0 to 32767 onto about -1 to 1: 0 gives -1, 16383 gives 0 and 32767 gives just
    // over 1.
    static float U(int r) { return static_cast<float>(r - 16383) * 6.103888e-05f; }

    float m_fRange[3] = {10, 10, 10};
    CMatrix4 m_View;
    // Left at zero, this means still air. A test that wants wind assigns it after building the
    // particle.
    CVector3 m_Wind;
};

TEST_F(WeatherParticles, ARainDropStartsAboveTheBoxAndFallsAFixedStep) {
    CrtRandSetState(12345);
    // The order is part of what is tested: the constructor draws the tail length first, then x, y
    // and z. A draw added or moved there would shift every value after it.
    const int rTail = Peek(1), rx = Peek(2), ry = Peek(3), rz = Peek(4);
    CRainDrop drop(m_pScreen.get(), &m_View, &m_Mask, 0.0f, &m_fRange[0], &m_fRange[1], &m_fRange[2]);
    EXPECT_EQ("rain", drop.GetName());
    EXPECT_FLOAT_EQ(-5.0f, drop.m_fFloor);
    // The tail points down and is 1.4 to 2.4 long, as the largest draw, 32767, adds about 1 to the
    // 1.4.
    EXPECT_FLOAT_EQ(-(static_cast<float>(rTail) * 3.0518509e-05f + 1.4f), drop.m_Tail.y);
    EXPECT_FLOAT_EQ(5.0f * U(rx), drop.m_Position.x);
    // The start height is 10 plus or minus 5, so the lowest drop begins at y = 5, level with the
    // top of the box.
    EXPECT_FLOAT_EQ(5.0f * U(ry) + 10.0f, drop.m_Position.y);
    EXPECT_FLOAT_EQ(5.0f * U(rz), drop.m_Position.z);
    // A drop that has just been built stays hidden until a Move has projected it.
    EXPECT_EQ(0u, drop.IsVisible());
    float y = drop.m_Position.y;
    for (int i = 0; i < 3; ++i) {
        drop.Move();
        // Even a drop starting at y = 5 is still at 0.2 after three steps of 1.6, well above the
        // floor, so no respawn disturbs the sum.
        y -= 1.6f;
        EXPECT_FLOAT_EQ(y, drop.m_Position.y);
    }
}

TEST_F(WeatherParticles, ADropProjectsBothEndsAndIsCutAtTheFloor) {
    CRainDrop drop(m_pScreen.get(), &m_View, &m_Mask, 0.0f, &m_fRange[0], &m_fRange[1], &m_fRange[2]);
    drop.m_Position = CVector3(0, 0, 0);
    drop.m_Tail.y = -2.0f;
    // Move projects the drop from where it stands and lets it fall afterwards. That is why the
    // head is expected at row 300, the screen's middle, although the position has already dropped
    // by 1.6 when Move returns.
    drop.Move();
    // Head (0, 0, 2.1) in the camera: k = 400 / 2.1 at the centre; the tail 2 below it.
    ASSERT_EQ(1u, drop.IsVisible());
    EXPECT_EQ(400, drop.m_nX1);
    EXPECT_EQ(300, drop.m_nY1);
    EXPECT_EQ(400, drop.m_nX2);
    // 400 / 2.1 is about 190.5, so the tail ends at 300 + 380.95, cut to row 680. That is below
    // the 600 rows of the screen, yet the drop counts as visible because its head is on it.
    EXPECT_EQ(static_cast<int>(300.0f + 2.0f * (400.0f / 2.1f)), drop.m_nY2);
    // Tail end below the floor: cut to reach the floor exactly.
    drop.m_Position = CVector3(0, -3.25f, 0);
    // The tail would end at -3.25 - 2 = -5.25, so it is shortened by 0.25 to -1.75. The drop then
    // falls to -4.85, still above the floor, and does not respawn.
    drop.Move();
    EXPECT_FLOAT_EQ(-1.75f, drop.m_Tail.y);
    EXPECT_FLOAT_EQ(-4.85f, drop.m_Position.y);
}

TEST_F(WeatherParticles, AParticleBelowTheFloorRespawnsAboveTheBoxInTheSameMove) {
    CRainDrop drop(m_pScreen.get(), &m_View, &m_Mask, 0.0f, &m_fRange[0], &m_fRange[1], &m_fRange[2]);
    // One step of 1.6 takes the drop from -4 to -5.6, below the floor at -5, so this Move has to
    // respawn it.
    drop.m_Position = CVector3(1, -4.0f, 1);
    drop.Move();
    EXPECT_GE(drop.m_Position.y, 5.0f);
    EXPECT_LE(drop.m_Position.y, 15.0f);
    EXPECT_EQ(0u, drop.IsVisible());
    EXPECT_FLOAT_EQ(0.1f, drop.m_Head.z);

    // The screen also serves as the flake's picture here, since this test looks at the motion and
    // draws nothing.
    CSnowFlake flake(m_pScreen.get(), &m_View, m_pScreen.get(), &m_Wind, &m_Mask, 0.0f, &m_fRange[0], &m_fRange[1],
                     &m_fRange[2]);
    flake.m_Position = CVector3(0, -4.999f, 0);
    flake.m_Velocity = CVector3(0, -0.5f, 0);
    flake.Move();
    EXPECT_GE(flake.m_Position.y, 5.0f);
    // The fall speed is cleared on respawn. Otherwise a flake would re-enter at the speed it had
    // gathered on its last way down.
    EXPECT_FLOAT_EQ(0.0f, flake.m_Velocity.y);
}

TEST_F(WeatherParticles, FlakesAndLeavesWrapAtTheSidesOfTheBox) {
    CSnowFlake flake(m_pScreen.get(), &m_View, m_pScreen.get(), &m_Wind, &m_Mask, 0.0f, &m_fRange[0], &m_fRange[1],
                     &m_fRange[2]);
    // A particle past one side is set exactly on the opposite side and its overshoot is dropped:
    // 5.1 becomes -5.0, not -4.9. The height of 3 keeps it away from the floor, where a respawn
    // would replace x and z.
    flake.m_Position = CVector3(5.1f, 3, -5.2f);
    flake.Move();
    EXPECT_FLOAT_EQ(-5.0f, flake.m_Position.x);
    EXPECT_FLOAT_EQ(5.0f, flake.m_Position.z);
    CFallingObject leaf(m_pScreen.get(), &m_View, 0, &m_Wind, m_pScreen.get(), &m_Mask, 0.0f, &m_fRange[0],
                        &m_fRange[1], &m_fRange[2]);
    leaf.m_Position = CVector3(-5.5f, 3, 5.5f);
    leaf.Move();
    EXPECT_FLOAT_EQ(5.0f, leaf.m_Position.x);
    EXPECT_FLOAT_EQ(-5.0f, leaf.m_Position.z);
}

TEST_F(WeatherParticles, WithoutWindAFlakeFallsStraightAndWindStirsItFromTheGenerator) {
    CSnowFlake flake(m_pScreen.get(), &m_View, m_pScreen.get(), &m_Wind, &m_Mask, 0.0f, &m_fRange[0], &m_fRange[1],
                     &m_fRange[2]);
    flake.m_Position = CVector3(1, 4, 2);
    // Taken after the constructor, which makes draws of its own, so that the comparison below
    // covers the five moves alone.
    const uint32_t state = CrtRandGetState();
    CVector3 v, p(1, 4, 2);
    for (int i = 0; i < 5; ++i) {
        flake.Move();
        // Gravity is added before the drag, and the position then uses the new speed. The first
        // move gives (0 - 0.0012) * 0.97 = -0.001164 and the second about -0.002293.
        v.y = (v.y - 0.0012f) * 0.97f;
        p.y += v.y;
        EXPECT_FLOAT_EQ(p.y, flake.m_Position.y) << i;
    }
    EXPECT_FLOAT_EQ(1.0f, flake.m_Position.x);
    EXPECT_FLOAT_EQ(2.0f, flake.m_Position.z);
    EXPECT_EQ(state, CrtRandGetState()) << "no random drift without a y wind";

    // A y wind of 1 switches the random drift on but adds no speed of its own: the expected y
    // below has no wind term, while x gains the full 0.01.
    m_Wind = CVector3(0.01f, 1.0f, 0);
    const int rx = Peek(1), ry = Peek(2), rz = Peek(3);
    // Move changes both vectors in place, so the values from before it are copied first.
    const CVector3 v0 = flake.m_Velocity, p0 = flake.m_Position;
    flake.Move();
    EXPECT_FLOAT_EQ(p0.x + (v0.x + U(rx) * 0.002f + 0.01f) * 0.97f, flake.m_Position.x);
    EXPECT_FLOAT_EQ(p0.y + (v0.y - 0.0012f + U(ry) * 0.002f) * 0.97f, flake.m_Position.y);
    EXPECT_FLOAT_EQ(p0.z + (v0.z + U(rz) * 0.002f) * 0.97f, flake.m_Position.z);
}

TEST_F(WeatherParticles, ALeafTurnsAndChangesFrameAfterItsPeriod) {
    struct Case {
        // The frame counts and widths agree with the sheets in the fixture's archive: 288 / 48 = 6
        // frames for sprite 0, 896 / 112 = 8 for sprite 5 and 640 / 80 = 8 for sprite 7.
        UINT sprite;
        int period, frames, width;
    } cases[] = {{0, 500, 6, 48}, {1, 50, 8, 48}, {5, 50, 8, 112}, {7, 50, 8, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        CFallingObject leaf(m_pScreen.get(), &m_View, c.sprite, &m_Wind, m_pScreen.get(), &m_Mask, 0.0f,
                            &m_fRange[0], &m_fRange[1], &m_fRange[2]);
        EXPECT_EQ(c.frames, leaf.m_nFrameCount);
        EXPECT_EQ(c.width, leaf.m_nCellWidth);
        // Tick, frame, spin and angle are set by hand so that the counts below start from a known
        // state.
        leaf.m_nTick = 0;
        leaf.m_nFrame = 0;
        leaf.m_nSpin = 7;
        leaf.m_nAngle = 1020;
        leaf.Move();
        // Angles wrap at 1024: 1020 + 7 = 1027, which leaves 3.
        EXPECT_EQ(3, leaf.m_nAngle);
        // With the Move above, this makes exactly period moves. The frame changes on the one
        // after, the 51st for a period of 50, and the tick starts again at 0.
        for (int i = 1; i < c.period; ++i) leaf.Move();
        EXPECT_EQ(0, leaf.m_nFrame) << "still the first frame after period moves";
        leaf.Move();
        EXPECT_EQ(1, leaf.m_nFrame);
        EXPECT_EQ(0, leaf.m_nTick);
    }
    // A sprite index without a cell divides by nothing and never shows.
    CFallingObject none(m_pScreen.get(), &m_View, 9, &m_Wind, m_pScreen.get(), &m_Mask, 0.0f, &m_fRange[0],
                        &m_fRange[1], &m_fRange[2]);
    EXPECT_EQ(0, none.m_nFrameCount);
    none.m_Position = CVector3(0, 0, 0);
    none.Move();
    none.Draw();
    EXPECT_EQ(0, LitPixels());
}

// Points at or near the camera plane make k = 400 / z overflow any screen:
// such particles are not drawn, and no conversion leaves the int range.
TEST_F(WeatherParticles, APointNearTheCameraPlaneIsNotDrawn) {
    // The drawable row with z = 0.02 is the telling one: k is 20000 and the point lands near
    // column 10400, far off the screen but still a valid int. At 1e-9 k is 4e11, which no int
    // holds.
    const struct {
        float z;
        bool drawable;
    } cases[] = {{2.1f, true}, {-1.0f, false}, {0.0f, false}, {1e-9f, false}, {-1e-30f, false}, {0.02f, true}};
    CMatrix4 at;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        const WeatherProjection p = ProjectWeatherPoint(CVector3(0.5f, 0.5f, c.z), at, 400, 300);
        EXPECT_EQ(c.drawable, p.Drawable());
    }
    // A flake just in front of the camera, and one off to the side far beyond the screen.
    CSnowFlake flake(m_pScreen.get(), &m_View, m_pScreen.get(), &m_Wind, &m_Mask, 0.0f, &m_fRange[0], &m_fRange[1],
                     &m_fRange[2]);
    flake.m_Position = CVector3(0.3f, 0.3f, -2.0f - 0.01f + 1e-8f);
    flake.Move();
    EXPECT_EQ(0u, flake.IsVisible());
    // Draw is called on the hidden flake on purpose: it has to respect the flag Move left, and the
    // count of lit pixels at the end shows that it did.
    flake.Draw();
    CRainDrop drop(m_pScreen.get(), &m_View, &m_Mask, 0.0f, &m_fRange[0], &m_fRange[1], &m_fRange[2]);
    // At a depth of 2.1 this projects to about 1.9e32, which a float can hold and an int can't, so
    // the range has to be checked before the conversion.
    drop.m_Position = CVector3(1e30f, 0, 0);
    drop.Move();
    EXPECT_EQ(0u, drop.IsVisible());
    drop.Draw();
    EXPECT_EQ(0, LitPixels());
}

// Far particles (z at or beyond the depth threshold) go through the mask;
// on a DirectDraw screen every mask byte other than 0 protects a pixel from
// a drop, and 255 protects it from a flake.
TEST_F(WeatherParticles, FarParticlesAreHiddenWhereTheMaskIsSet) {
    DDTestSetDesktopFormat(32, 0xFF0000, 0xFF00, 0xFF);
    IDirectDraw* pDD = nullptr;
    ASSERT_EQ(DD_OK, DirectDrawCreate(nullptr, &pDD, nullptr));
    {
        // The surfaces live in an inner scope so that they are gone before the DirectDraw object
        // they came from is released.
        CDirectDrawSurface screen, flakePicture;
        ASSERT_EQ(0, screen.CreateEx(pDD, 800, 600, DDSCAPS_SYSTEMMEMORY, 8888));
        ASSERT_EQ(0, flakePicture.CreateEx(pDD, 8, 8, DDSCAPS_SYSTEMMEMORY, 8888));
        flakePicture.FillRect(0, 0, 8, 8, 255, 255, 255);
        m_Mask.FillRect(0, 0, 400, 600, 255);  // the left half hidden
        // Counts the non-black pixels in columns x0 up to but not including x1. It reads 32-bit
        // pixels, so it fits the 8888 screen only, and it steps by the pitch because a row may be
        // longer than 800 pixels.
        auto lit = [&](int x0, int x1) {
            int n = 0;
            const uint8_t* p = screen.Lock();
            for (int y = 0; y < 600; ++y)
                for (int x = x0; x < x1; ++x)
                    n += (reinterpret_cast<const uint32_t*>(p + y * screen.GetPitch())[x] & 0xFFFFFF) != 0;
            screen.Unlock();
            return n;
        };
        for (float z : {1.0f, 0.0f, -1.0f}) {
            SCOPED_TRACE(z);
            // The threshold is the 0.0f given to both constructors, and z = 0 lies exactly on it,
            // so the middle case checks that the boundary itself counts as far.
            const bool far = z >= 0.0f;
            screen.FillRect(0, 0, 800, 600, 0, 0, 0);
            // The two x values put one drop in each half. At z = 1 the scale is 400 / 3.1, or 129,
            // and they land about 64 pixels either side of column 400; at z = -1 it is about 182
            // pixels.
            for (float x : {-0.5f, 0.5f}) {
                CRainDrop drop(&screen, &m_View, &m_Mask, 0.0f, &m_fRange[0], &m_fRange[1], &m_fRange[2]);
                drop.m_Position = CVector3(x, 0, z);
                drop.Move();
                drop.Draw();
                CSnowFlake flake(&screen, &m_View, &flakePicture, &m_Wind, &m_Mask, 0.0f, &m_fRange[0],
                                 &m_fRange[1], &m_fRange[2]);
                flake.m_Position = CVector3(x, -1.0f, z);
                flake.Move();
                flake.Draw();
            }
            EXPECT_GT(lit(400, 800), 100) << "the open half shows both";
            if (far)
                EXPECT_EQ(0, lit(0, 400)) << "far particles hidden behind the mask";
            else
                EXPECT_GT(lit(0, 400), 100) << "near particles are drawn over the mask";
        }
        screen.Free();
        flakePicture.Free();
    }
    pDD->Release();
    DDTestReset();
}

}  // namespace
