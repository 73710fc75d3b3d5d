#include <gtest/gtest.h>

#include "platform/win_types.h"

// The stored records depend on these widths on every build.
TEST(WinTypes, WidthsMatchTheStoredFormats) {
    static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(BOOL) == 4);
    static_assert(sizeof(WORD) == 2 && sizeof(BYTE) == 1);
    static_assert(sizeof(RECT) == 16 && sizeof(POINT) == 8);
    EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(0xFFFE, 7)), -2);
    EXPECT_EQ(LOWORD(MAKELPARAM(0xFFFE, 7)), 0xFFFE);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, static_cast<WORD>(-120))), -120);
}
