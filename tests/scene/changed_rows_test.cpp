// The whole game screen reaches the secondary surface by its changed rows:
// the screen ends as the picture, and only the rows that differed are marked
// for the present, in every pixel format.
#include "scene/changed_rows.h"

#include <gtest/gtest.h>

#include "graphics/graphics_fixture.h"

namespace {

using namespace gfx_test;

constexpr int kW = 64, kH = 48;

struct Case {
    const char* what;
    RECT painted;  // where the picture differs from the screen; empty: nowhere
};

const Case kCases[] = {
    {"nothing differs", {0, 0, 0, 0}},
    {"one pixel in the middle", {30, 20, 31, 21}},
    {"the last pixel of a row", {kW - 1, 7, kW, 8}},
    {"the top and the bottom rows", {0, 0, kW, kH}},
    {"a block of rows", {5, 10, 20, 30}},
};

TEST(ChangedRows, OnlyTheRowsThatDifferAreWrittenAndMarked) {
    for (uint32_t code : {8888u, 888u, 565u, 555u}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << code << ": " << c.what);
            Device dev(code);
            CDirectDrawSurface screen, picture;
            Make(screen, dev, code, kW, kH);
            Make(picture, dev, code, kW, kH);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    PutRaw(screen, x, y, static_cast<uint32_t>(x * 3 + y * 7) & 0x7FFF);
                    PutRaw(picture, x, y, static_cast<uint32_t>(x * 3 + y * 7) & 0x7FFF);
                }
            const bool painted = c.painted.right > c.painted.left;
            if (painted) {
                // The rectangle's first and last rows differ; rows between do not.
                for (int x = c.painted.left; x < c.painted.right; ++x) {
                    PutRaw(picture, x, c.painted.top, 0x1234);
                    PutRaw(picture, x, c.painted.bottom - 1, 0x4321);
                }
            }
            screen.ClearDirtyRect();
            CopyChangedRows(&screen, &picture);
            int wrong = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) wrong += Raw(screen, x, y) != Raw(picture, x, y);
            EXPECT_EQ(wrong, 0) << "the screen is the picture";
            ASSERT_EQ(screen.IsDirty(), painted);
            if (!painted) continue;
            RECT dirty{};
            screen.GetDirtyRect(&dirty);
            EXPECT_EQ(dirty.left, 0) << "whole rows";
            EXPECT_EQ(dirty.right, kW);
            EXPECT_EQ(dirty.top, c.painted.top);
            EXPECT_EQ(dirty.bottom, c.painted.bottom);
        }
    }
}

// Pictures the rows cannot serve are copied whole, as Blt copies them.
TEST(ChangedRows, APictureOfAnotherSizeIsCopiedByBlt) {
    Device dev(8888);
    CDirectDrawSurface screen, picture;
    Make(screen, dev, 8888, kW, kH);
    Make(picture, dev, 8888, kW / 2, kH / 2);
    FillRaw(screen, 0x010203);
    FillRaw(picture, 0x0A0B0C);
    screen.ClearDirtyRect();
    CopyChangedRows(&screen, &picture);
    EXPECT_EQ(Raw(screen, 0, 0), 0x0A0B0Cu);
    EXPECT_EQ(Raw(screen, kW / 2 - 1, kH / 2 - 1), 0x0A0B0Cu);
    EXPECT_EQ(Raw(screen, kW / 2, kH / 2), 0x010203u) << "beyond the picture the screen stays";
    EXPECT_TRUE(screen.IsDirty());
}

}  // namespace
