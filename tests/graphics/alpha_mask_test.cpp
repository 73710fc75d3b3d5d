/*
 * Checks the mask plane on small pictures with known bytes: one byte a pixel, rows packed without
 * padding, top row first. Pixels next to a clipped edge show where a blit or fill stops, and the
 * numeric result codes are pinned down as well.
 */
#include "graphics/alpha_mask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(AlphaMask, PlaneLayoutAndSpareRows) {
    CAlphaMask m;
    ASSERT_EQ(0, m.Create(5, 3));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(m.GetData()) % 8);
    // Rows are exactly 5 bytes apart, so row 2 begins at 2 * 5 = 10.
    EXPECT_EQ(m.GetData() + 10, m.GetLine(2));
    EXPECT_EQ(nullptr, m.GetLine(3));
    m.Fill(9);
    // The two spare rows below the plane stay zero.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(0, m.GetData()[15 + i]);
    EXPECT_EQ(1, m.Create(8, 8)) << "an existing plane is kept";
    EXPECT_EQ(5, m.GetWidth());
    m.Release();
    EXPECT_EQ(nullptr, m.GetLine(0));
    EXPECT_EQ(1, m.Clear(0));
}

TEST(AlphaMask, BottomUpRowsAreTurned) {
    const uint8_t src[] = {1, 2, 3, 4, 5, 6};  // bottom row first
    CAlphaMask m;
    ASSERT_EQ(0, m.CreateFromBottomUp(3, 2, src));
    // The first three source bytes are the bottom row, so row 0 reads 4, 5, 6 and row 1 reads 1,
    // 2, 3.
    EXPECT_EQ(4, m.GetLine(0)[0]);
    EXPECT_EQ(3, m.GetLine(1)[2]);
}

TEST(AlphaMask, BlueBytesOfAPaddedPicture) {
    // Two pixels a row: 6 bytes padded to 8.
    const uint8_t bits[] = {10, 0, 0, 20, 0, 0, 0xEE, 0xEE, 30, 0, 0, 40, 0, 0, 0xEE, 0xEE};
    CAlphaMask m;
    ASSERT_EQ(0, m.CreateFromRgb(bits, 2, 2));
    EXPECT_EQ(20, m.GetLine(0)[1]);
    EXPECT_EQ(30, m.GetLine(1)[0]);
}

TEST(AlphaMask, BltCopiesAndAddsWithSaturation) {
    CAlphaMask dst, src;
    dst.Create(13, 4);
    src.Create(13, 4);
    dst.Fill(200);
    src.Fill(100);
    // Every column, so a word-at-a-time add must match the byte rule at the tail too.
    ASSERT_EQ(0, dst.Blt(0, 0, 13, 2, &src, 0, 0, 1));
    for (int x = 0; x < 13; ++x) EXPECT_EQ(255, dst.GetLine(0)[x]) << x;
    // 128 + 128 is 256, one more than a byte holds; an add that wrapped would leave 0.
    dst.Fill(128);
    src.Fill(128);
    dst.Blt(0, 0, 13, 1, &src, 0, 0, 1);
    EXPECT_EQ(255, dst.GetLine(0)[12]);
    src.Fill(3);
    dst.Fill(4);
    dst.Blt(0, 0, 13, 1, &src, 0, 0, 1);
    EXPECT_EQ(7, dst.GetLine(0)[5]);
    // Columns -2 to 2 are clipped to 0 to 2, and the five rows from row 3 to that row alone, so
    // column 3 keeps its 4.
    ASSERT_EQ(0, dst.Blt(-2, 3, 5, 5, &src, 0, 0, 0));
    EXPECT_EQ(3, dst.GetLine(3)[2]);
    EXPECT_EQ(4, dst.GetLine(3)[3]);
}

TEST(AlphaMask, BltResults) {
    CAlphaMask a, b, empty;
    a.Create(4, 4);
    b.Create(4, 4);
    // Each failure has its own code: 2 for a target without a plane, 3 for a source without one, 4
    // when clipping leaves nothing, 1 for an unknown mode.
    EXPECT_EQ(2, empty.Blt(0, 0, 1, 1, &a, 0, 0, 0));
    EXPECT_EQ(3, a.Blt(0, 0, 1, 1, &empty, 0, 0, 0));
    EXPECT_EQ(4, a.Blt(10, 0, 1, 1, &b, 0, 0, 0));
    EXPECT_EQ(1, a.Blt(0, 0, 1, 1, &b, 0, 0, 7));
}

TEST(AlphaMask, FillRectAndSetData) {
    CAlphaMask m;
    m.Create(100, 100);
    // The square covers -10 to 9 both ways, so row 10 and column 10 keep the zero of a new plane.
    ASSERT_EQ(0, m.FillRect(-10, -10, 20, 20, 7));
    EXPECT_EQ(7, m.GetLine(9)[9]);
    EXPECT_EQ(0, m.GetLine(10)[9]);
    EXPECT_EQ(0, m.GetLine(9)[10]);
    EXPECT_EQ(1, m.FillRect(100, 0, 5, 5, 1));
    std::vector<uint8_t> bytes(100 * 100, 5);
    EXPECT_EQ(2, m.SetData(bytes.data(), 99));
    EXPECT_EQ(7, m.GetLine(0)[0]) << "a refused size changes nothing";
    EXPECT_EQ(0, m.SetData(bytes.data(), 10000));
    EXPECT_EQ(5, m.GetLine(99)[99]);
    CAlphaMask empty;
    EXPECT_EQ(1, empty.SetData(bytes.data(), 0));
    EXPECT_EQ(1, empty.FillRect(0, 0, 1, 1, 1));
}

}  // namespace
