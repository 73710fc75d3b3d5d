// The whole game screen reaches the secondary surface by its changed rows:
// the screen ends as the picture, and only the rows that differed are marked
// for the present, in every pixel format.
#include "scene/changed_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// The rows outside the band come from the base on the way: the picture ends
// as the base outside the band and as it was inside, the screen as the
// picture, and only the rows that differed from the screen are marked.
struct OverCase {
    const char* what;
    int top, bottom;  // the band, as the caller gives it
    int screenRow;    // a row where the screen alone differs; -1 none
};

const OverCase kOverCases[] = {
    {"a band in the middle", 10, 30, -1},
    {"no band", 0, 0, 5},
    {"a band past the picture's end", 40, kH + 9, 2},
    {"a band before its start", -5, 3, kH - 1},
    {"the whole picture", 0, kH, 20},
};

TEST(ChangedRows, RowsOutsideTheBandComeFromTheBaseOnTheWay) {
    for (uint32_t code : {8888u, 888u, 565u}) {
        for (const OverCase& c : kOverCases) {
            SCOPED_TRACE(testing::Message() << code << ": " << c.what);
            Device dev(code);
            CDirectDrawSurface screen, picture, base;
            Make(screen, dev, code, kW, kH);
            Make(picture, dev, code, kW, kH);
            Make(base, dev, code, kW, kH);
            auto pattern = [](int x, int y) { return static_cast<uint32_t>(x * 3 + y * 7) & 0x7FFF; };
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    // The base and the screen agree except on rows 7 and 35;
                    // the picture holds something stale everywhere.
                    const uint32_t v = pattern(x, y);
                    PutRaw(base, x, y, (y == 7 || y == 35) && x == 4 ? 0x0F0F : v);
                    PutRaw(screen, x, y, y == c.screenRow && x == kW - 1 ? 0x00F0 : v);
                    PutRaw(picture, x, y, 0x1111 + y);
                }
            const int top = std::clamp(c.top, 0, kH), bottom = std::clamp(c.bottom, top, kH);
            // inside the band the caller drew the picture already
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < kW; ++x) PutRaw(picture, x, y, pattern(x, y) ^ (y == 12 ? 1u : 0u));
            screen.ClearDirtyRect();
            picture.ClearDirtyRect();
            CopyChangedRowsOver(&screen, &picture, &base, c.top, c.bottom);
            int wrongPicture = 0, wrongScreen = 0, firstChanged = -1, lastChanged = -1;
            for (int y = 0; y < kH; ++y) {
                bool changed = false;
                for (int x = 0; x < kW; ++x) {
                    const bool inBand = y >= top && y < bottom;
                    const uint32_t want = inBand ? (pattern(x, y) ^ (y == 12 ? 1u : 0u)) : Raw(base, x, y);
                    wrongPicture += Raw(picture, x, y) != want;
                    wrongScreen += Raw(screen, x, y) != want;
                    const uint32_t before = y == c.screenRow && x == kW - 1 ? 0x00F0 : pattern(x, y);
                    changed = changed || before != want;
                }
                if (changed) {
                    if (firstChanged < 0) firstChanged = y;
                    lastChanged = y;
                }
            }
            EXPECT_EQ(wrongPicture, 0) << "the picture is the base outside the band";
            EXPECT_EQ(wrongScreen, 0) << "the screen is the picture";
            EXPECT_TRUE(picture.IsDirty());
            ASSERT_TRUE(screen.IsDirty());
            RECT dirty{};
            screen.GetDirtyRect(&dirty);
            EXPECT_EQ(dirty.top, firstChanged);
            EXPECT_EQ(dirty.bottom, lastChanged + 1);
        }
    }
}

// A base of another size cannot be read by rows: it is copied by Blt, and
// the picture then reaches the screen as CopyChangedRows brings it.
TEST(ChangedRows, ABaseOfAnotherSizeIsCopiedByBltFirst) {
    Device dev(8888);
    CDirectDrawSurface screen, picture, base;
    Make(screen, dev, 8888, kW, kH);
    Make(picture, dev, 8888, kW, kH);
    Make(base, dev, 8888, kW / 2, kH);
    FillRaw(screen, 0x010203);
    FillRaw(picture, 0x040506);
    FillRaw(base, 0x0A0B0C);
    screen.ClearDirtyRect();
    CopyChangedRowsOver(&screen, &picture, &base, 10, 20);
    EXPECT_EQ(Raw(picture, 0, 0), 0x0A0B0Cu) << "above the band, from the base";
    EXPECT_EQ(Raw(picture, 0, 15), 0x040506u) << "the band stays";
    EXPECT_EQ(Raw(picture, kW - 1, 0), 0x040506u) << "beyond the base the picture stays";
    EXPECT_EQ(Raw(screen, 0, 30), 0x0A0B0Cu);
    EXPECT_EQ(Raw(screen, 0, 15), 0x040506u);
    RECT dirty{};
    screen.GetDirtyRect(&dirty);
    EXPECT_EQ(dirty.top, 0);
    EXPECT_EQ(dirty.bottom, kH);
}

}  // namespace
