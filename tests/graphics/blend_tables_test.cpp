/*
 * Checks two lookup tables indexed by colour * 256 + alpha: one holds c * a / 255 in whole
 * numbers, the other the rest of c, so the two entries add up to c. TableBlend is then checked at
 * both ends of alpha. BuildBlendTables runs first in each test, before a table is read.
 */
#include "graphics/blend_tables.h"

#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace {

// Every blend test of this program runs with the tables built.
[[maybe_unused]] ::testing::Environment* const g_tables =
    ::testing::AddGlobalTestEnvironment(new gfx_test::TablesOnce);

TEST(BlendTables, WorkedValuesAndTheSumRule) {
    BuildBlendTables();
    EXPECT_EQ(255, g_MulTable[255 * 256 + 255]);
    EXPECT_EQ(64, g_MulTable[128 * 256 + 128]);
    // 200 * 128 / 255 is 100 in whole numbers, which leaves 200 - 100.
    EXPECT_EQ(100, g_InvTable[200 * 256 + 128]);
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(c, g_InvTable[c * 256 + 0]);
        EXPECT_EQ(0, g_InvTable[c * 256 + 255]);
        for (int a = 0; a < 256; ++a) {
            ASSERT_EQ(g_MulTable[c * 256 + a], g_MulTable[a * 256 + c]);
            ASSERT_EQ(c, g_MulTable[c * 256 + a] + g_InvTable[c * 256 + a]) << c << " " << a;
        }
    }
}

TEST(BlendTables, TableBlendIsExactAtBothEnds) {
    BuildBlendTables();
    for (int x = 0; x < 256; x += 17)
        for (int y = 0; y < 256; y += 15) {
            EXPECT_EQ(x, TableBlend(x, y, 0));
            EXPECT_EQ(y, TableBlend(x, y, 255));
        }
    EXPECT_EQ(128, TableBlend(0, 255, 128));
}

}  // namespace
