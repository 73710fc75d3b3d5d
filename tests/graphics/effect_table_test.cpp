/*
 * Checks the tables of CEffectTable against values worked out independently of it. A fixture
 * shares one 800x600 table among the tests that look up chosen entries, while the build tests make
 * their own tables, in place or on a worker, and compare them with ReferenceMaps, which evaluates
 * the formulas pixel by pixel. After StartBuild the sines can be read at once, but the maps need
 * WaitBuilt first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/effect_table.h"

namespace {

class EffectTableTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_table.Build(800, 600); }
    static void TearDownTestSuite() { s_table.Free(); }
    // Takes offsets from the centre pixel (400, 300), so dx must stay in -400..399 and dy in
    // -300..299: (-10, -1) reads entry 299 * 800 + 390.
    static int Angle(int dx, int dy) { return s_table.m_pAngleMap[(300 + dy) * 800 + 400 + dx]; }
    static int Ring(int dx, int dy) { return s_table.m_pRingMap[(300 + dy) * 800 + 400 + dx]; }
    static CEffectTable s_table;
};
CEffectTable EffectTableTest::s_table;

TEST_F(EffectTableTest, SineAndCosineInFixedPoint) {
    // Entries are truncated, not rounded: step 1 of 1024 gives 6.28 and 1023.98, stored as 6 and
    // 1023.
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
    // Up to a distance of about 9.87 (pi squared) the ring value is held at 861, so 9 still
    // matches the centre and 10 is the first to drop.
    struct RingCase { int dx, dy, ring; } rings[] = {{0, 0, 861}, {9, 0, 861}, {10, 0, 854}, {0, 20, 485}, {100, 0, 100}};
    for (const auto& c : rings) EXPECT_EQ(Ring(c.dx, c.dy), c.ring) << c.dx << "," << c.dy;
    EXPECT_EQ(s_table.m_pRamp[511 * 1024], 0);
    EXPECT_EQ(s_table.m_pRamp[512 * 1024], 0);
    EXPECT_EQ(s_table.m_pRamp[1023 * 1024], (1023 - 512) >> 1);
    EXPECT_FLOAT_EQ(s_table.m_pFloatSine[1024], 1.0f);
}

// The maps as first written: every pixel on its own, straight from the
// formulas; the built tables must hold exactly these values.
struct ReferenceMaps {
    std::vector<uint16_t> angle, ring;
    ReferenceMaps(int w, int h) : angle(size_t(w) * h), ring(size_t(w) * h) {
        constexpr double kPi = 3.141592653589793;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = x - w / 2, dy = y - h / 2;
                const double theta = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
                const double v = 1024.0 * std::sin(theta / kPi);
                // Negative values are shifted up by 1024 before truncation, which keeps them
                // unsigned. The order matters: straight up, -490.9 becomes 533.1 and then 533,
                // while truncating first would give 534.
                angle[size_t(y) * w + x] = static_cast<uint16_t>(v >= 0 ? std::trunc(v) : std::trunc(v + 1024.0));
                const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
                double t = 2.0 * d / kPi;
                // Raising small t to 2 pi also covers the centre, where t is 0 and the division
                // below would fail.
                if (!(t > 2.0 * kPi)) t = 2.0 * kPi;
                ring[size_t(y) * w + x] = static_cast<uint16_t>(std::trunc(1024.0 * std::sin(2.0 * kPi / t)));
            }
    }
};

// Every entry, at the screen's size and at odd and tiny sizes whose centre
// has no mirror row or column, built at once and on the worker thread.
TEST(EffectTableBuild, EveryEntryMatchesTheFormulas) {
    struct Size { int w, h; } sizes[] = {{800, 600}, {801, 601}, {7, 4}, {1, 1}, {2, 3}};
    for (const Size& size : sizes) {
        const ReferenceMaps want(size.w, size.h);
        for (bool background : {false, true}) {
            CEffectTable table;
            if (background) {
                table.StartBuild(size.w, size.h);
                // The sines are there before the maps.
                EXPECT_EQ(table.m_pSine[256], 1024);
                EXPECT_EQ(table.m_pCosine[512], -1024);
                // The maps belong to the worker until this returns, so no map entry may be read
                // earlier.
                table.WaitBuilt();
            } else {
                table.Build(size.w, size.h);
            }
            ASSERT_EQ(table.m_nWidth * 10000 + table.m_nHeight, size.w * 10000 + size.h);
            int wrongAngles = 0, wrongRings = 0;
            for (size_t i = 0; i < want.angle.size(); ++i) {
                // The counter rises on a mismatch alone; the first three are reported by position
                // and the rest are just counted, so a broken map doesn't flood the log.
                if (table.m_pAngleMap[i] != want.angle[i] && wrongAngles++ < 3)
                    ADD_FAILURE() << size.w << "x" << size.h << " angle at " << i % size.w << "," << i / size.w;
                if (table.m_pRingMap[i] != want.ring[i] && wrongRings++ < 3)
                    ADD_FAILURE() << size.w << "x" << size.h << " ring at " << i % size.w << "," << i / size.w;
            }
            EXPECT_EQ(wrongAngles + wrongRings, 0) << size.w << "x" << size.h << (background ? " background" : "");
            // Samples the ramp, which is 0 through its first half (524288 = 512 * 1024) and then
            // gains 1 every 2048 entries.
            for (int i = 0; i < CEffectTable::kRampSize; i += 4093)
                ASSERT_EQ(table.m_pRamp[i], i < 524288 ? 0 : (i - 524288) >> 11) << i;
            for (int i = 0; i < CEffectTable::kSteps; ++i) {
                ASSERT_EQ(table.m_pSine[i], static_cast<int16_t>(std::trunc(1024.0 * std::sin(i * 0.006135923151542565))));
                ASSERT_EQ(table.m_pCosine[i], static_cast<int16_t>(std::trunc(1024.0 * std::cos(i * 0.006135923151542565))));
            }
        }
    }
}

// A table freed or rebuilt while its worker runs waits for it first.
TEST(EffectTableBuild, FreeAndRebuildWaitForTheWorker) {
    CEffectTable table;
    table.StartBuild(800, 600);
    table.Free();
    EXPECT_EQ(table.m_pAngleMap, nullptr);
    // The second StartBuild comes while the 40x30 build may still be running; the maps must end up
    // as those of the last size asked for.
    table.StartBuild(40, 30);
    table.StartBuild(20, 10);
    table.WaitBuilt();
    const ReferenceMaps want(20, 10);
    for (size_t i = 0; i < want.angle.size(); ++i) {
        ASSERT_EQ(table.m_pAngleMap[i], want.angle[i]) << i;
        ASSERT_EQ(table.m_pRingMap[i], want.ring[i]) << i;
    }
}

}  // namespace
