#include "graphics/fill_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every pixel of the rectangle gets the colour; every byte around it (the
// rest of each row, the padding, the guard before and after) keeps its own.
TEST(FillRows, FillsExactlyTheRectangleInEveryPixelSizeAndAlignment) {
    const uint8_t px[4] = {0x11, 0x22, 0x33, 0x44};
    for (int bpp : {2, 3, 4})
        for (int offset : {0, 1, 2, 3})  // misaligned starts take the byte path
            for (int width : {1, 2, 3, 7, 64, 801})
                for (int height : {1, 2, 5}) {
                    const intptr_t pitch = static_cast<intptr_t>(width) * bpp + 8 + offset % 2;
                    std::vector<uint8_t> buf(static_cast<size_t>(pitch) * (height + 2) + 16, 0xEE);
                    uint8_t* first = buf.data() + 8 + pitch + offset;
                    FillRows(first, pitch, width, height, px, bpp);
                    for (size_t i = 0; i < buf.size(); ++i) {
                        const intptr_t rel = static_cast<intptr_t>(i) - (first - buf.data());
                        const intptr_t row = rel >= 0 ? rel / pitch : -1, col = rel >= 0 ? rel % pitch : -1;
                        const bool inside = row >= 0 && row < height && col < static_cast<intptr_t>(width) * bpp;
                        const uint8_t want = inside ? px[col % bpp] : 0xEE;
                        ASSERT_EQ(buf[i], want) << "bpp " << bpp << " offset " << offset << " width " << width
                                                << " height " << height << " byte " << i;
                    }
                }
}

TEST(FillRows, NothingForAnEmptyRectangle) {
    std::vector<uint8_t> buf(64, 0xEE);
    const uint8_t px[4] = {1, 2, 3, 4};
    FillRows(buf.data(), 16, 0, 3, px, 4);
    FillRows(buf.data(), 16, 3, 0, px, 4);
    FillRows(buf.data(), 16, -1, -1, px, 4);
    for (uint8_t b : buf) EXPECT_EQ(b, 0xEE);
}

}  // namespace
