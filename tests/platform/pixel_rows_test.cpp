#include "platform/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Every length from one pixel past several vector steps, each source exactly
// its 3·n bytes (a read past the row is caught under the address sanitizer),
// against the pixel-by-pixel layout; the destination's byte after the row
// stays untouched.
TEST(PixelRows, Bgr24ToXrgb32AtEveryLength) {
    for (int n = 1; n <= 37; ++n) {
        std::vector<uint8_t> s(static_cast<size_t>(n) * 3);
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i * 37 + n);
        std::vector<uint8_t> d(static_cast<size_t>(n) * 4 + 1, 0xAB);
        Bgr24RowToXrgb32(d.data(), s.data(), n);
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c) ASSERT_EQ(d[i * 4 + c], s[i * 3 + c]) << "n " << n << " pixel " << i;
            ASSERT_EQ(d[i * 4 + 3], 0) << "n " << n << " pixel " << i;
        }
        EXPECT_EQ(d.back(), 0xAB) << "n " << n;
    }
}
