/*
 * Feeds hand-worked rectangles to ClipBlt and ClipRect and compares the return value and the
 * clipped fields that the calls write back into the same struct. The blit cases come from a table
 * and run in one loop, the plain rectangles one after another. A return of 1 means something is
 * left to draw, 0 that nothing is.
 */
#include "graphics/clip.h"

#include <gtest/gtest.h>

namespace {

struct BltCase {
    const char* what;
    int32_t dx, dy, dw, dh, sw, sh, w, h, sx, sy;
    // The loop moves on before comparing the six values after ok when ok is 0, so the zeros in
    // such rows promise nothing about the struct after a refusal.
    int32_t ok, cdx, cdy, csx, csy, cw, ch;
};

TEST(Clip, BlitRectangleAgainstBothPictures) {
    const BltCase cases[] = {
        {"inside", 10, 20, 800, 600, 100, 100, 50, 40, 5, 6, 1, 10, 20, 5, 6, 50, 40},
        {"over the bottom-left corner", -20, 590, 800, 600, 100, 100, 100, 100, 0, 0, 1, 0, 590, 20, 0, 80, 10},
        {"source origin negative", 0, 0, 800, 600, 100, 100, 50, 50, -10, -5, 1, 10, 5, 0, 0, 40, 45},
        {"source past its right edge", 0, 0, 800, 600, 100, 100, 50, 50, 80, 0, 1, 0, 0, 80, 0, 20, 50},
        {"both edges at once", 790, -3, 800, 600, 100, 100, 30, 30, -5, 0, 1, 795, 0, 0, 3, 5, 27},
        {"wholly right of the destination", 800, 0, 800, 600, 100, 100, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"wholly above the destination", 0, -10, 800, 600, 100, 100, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"source wholly outside", 0, 0, 800, 600, 100, 100, 10, 10, 100, 0, 0, 0, 0, 0, 0, 0, 0},
        {"zero width", 0, 0, 800, 600, 100, 100, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"empty destination", 0, 0, 0, 0, 100, 100, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"far outside without overflow", INT32_MAX - 5, 0, 800, 600, 100, 100, 100, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const BltCase& c : cases) {
        // In "both edges at once" the source origin -5 moves both origins right by 5, giving dx
        // 795 and width 25, and the edge at 800 then leaves 5.
        BltClipInfo b{c.dx, c.dy, c.dw, c.dh, c.sw, c.sh, c.w, c.h, c.sx, c.sy, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(c.ok, ClipBlt(&b)) << c.what;
        if (!c.ok) continue;
        EXPECT_EQ(c.cdx, b.clippedDx) << c.what;
        EXPECT_EQ(c.cdy, b.clippedDy) << c.what;
        EXPECT_EQ(c.csx, b.clippedSx) << c.what;
        EXPECT_EQ(c.csy, b.clippedSy) << c.what;
        EXPECT_EQ(c.cw, b.clippedW) << c.what;
        EXPECT_EQ(c.ch, b.clippedH) << c.what;
        // The shift between destination and source is kept.
        EXPECT_EQ(c.dx - c.sx, b.clippedDx - b.clippedSx) << c.what;
    }
}

TEST(Clip, RectangleOffsets) {
    ClipRectInfo c{-10, -10, 100, 100, 20, 20, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(1, ClipRect(&c));
    EXPECT_EQ(0, c.clippedX);
    EXPECT_EQ(10, c.offsetX);
    EXPECT_EQ(10, c.clippedWidth);
    EXPECT_EQ(10, c.clippedHeight);
    // Column 99 is the last of 100, so 1 of the 5 columns is left. The next rectangle ends at -5 +
    // 5 = 0 and merely touches the edge, which counts as gone.
    ClipRectInfo edge{99, 99, 100, 100, 5, 5, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(1, ClipRect(&edge));
    EXPECT_EQ(1, edge.clippedWidth);
    ClipRectInfo gone{-5, 0, 100, 100, 5, 5, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, ClipRect(&gone));
}

}  // namespace
