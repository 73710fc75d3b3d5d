#include <gtest/gtest.h>

#include "graphics/effect_table.h"

namespace {

class EffectTableTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_table.Build(800, 600); }
    static void TearDownTestSuite() { s_table.Free(); }
    static int Angle(int dx, int dy) { return s_table.m_pAngleMap[(300 + dy) * 800 + 400 + dx]; }
    static int Ring(int dx, int dy) { return s_table.m_pRingMap[(300 + dy) * 800 + 400 + dx]; }
    static CEffectTable s_table;
};
CEffectTable EffectTableTest::s_table;

TEST_F(EffectTableTest, SineAndCosineInFixedPoint) {
    struct Case { int i, sine, cosine; } cases[] = {
        {0, 0, 1024}, {1, 6, 1023}, {128, 724, 724}, {256, 1024, 0}, {512, 0, -1024}, {768, -1024, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s_table.m_pSine[c.i], c.sine) << c.i;
        EXPECT_EQ(s_table.m_pCosine[c.i], c.cosine) << c.i;
        EXPECT_EQ(EffectSine(c.i), c.sine) << "computed the same way before the build";
    }
}

TEST_F(EffectTableTest, CircleWipeMaps) {
    struct Case { int dx, dy, angle; } angles[] = {
        {0, 0, 0}, {10, 0, 0}, {0, 10, 490}, {-10, 0, 861}, {0, -10, 533}, {-10, -1, 180}, {-10, 1, 843},
    };
    for (const auto& c : angles) EXPECT_EQ(Angle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
    struct RingCase { int dx, dy, ring; } rings[] = {{0, 0, 861}, {9, 0, 861}, {10, 0, 854}, {0, 20, 485}, {100, 0, 100}};
    for (const auto& c : rings) EXPECT_EQ(Ring(c.dx, c.dy), c.ring) << c.dx << "," << c.dy;
    EXPECT_EQ(s_table.m_pRamp[511 * 1024], 0);
    EXPECT_EQ(s_table.m_pRamp[512 * 1024], 0);
    EXPECT_EQ(s_table.m_pRamp[1023 * 1024], (1023 - 512) >> 1);
    EXPECT_FLOAT_EQ(s_table.m_pFloatSine[1024], 1.0f);
}

}  // namespace
