// The whole-picture rotate walks only the destination rows the source can
// reach, and the sprite-sheet rotate-zoom only each row's span: on random
// pictures, turns, scales and places, including scales whose positions wrap
// past 32 bits, they must leave every byte as walking every row and testing
// every pixel do.
#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <string>

#include "effect_pixels_fixture.h"
#include "graphics/effect_blit.h"
#include "graphics/effect_table.h"

namespace {

// The first four give the source and destination sizes; the last four go unchanged, in this order,
// to both rotate calls.
struct Case {
    int sw, sh, dw, dh;
    int x, y, cx, cy;
};

const Case kCases[] = {
    {100, 100, 240, 180, 90, 60, 100, 100}, {100, 100, 240, 180, -40, -30, 50, 50},
    {37, 23, 120, 90, 100, 80, 18, 11},       {60, 40, 64, 48, -200, 10, 30, 20},
    {16, 16, 40, 300, 10, 290, 8, 8},         {50, 70, 90, 90, 0, 0, 0, 0},
    {9, 5, 30, 30, 12, -20, 100, -50},        {200, 150, 80, 60, -60, -45, 100, 75},
};
// A quarter turn is 256, so a full circle is 1024. The exact quarter turns 0, 256 and 512 stand
// beside near misses such as 1 and 255.
const int kAngles[] = {0, 1, 100, 255, 256, 300, 512, 700, 1000};
const float kZooms[] = {1024.0f, 512.0f, 333.3f, 1536.0f, 4096.0f, 40.0f, 2.0f, 0.01f, 200000.0f};

// Two destinations start with the same random bytes, one for each routine, so the comparison also
// covers pixels that neither should touch. A row skipped by mistake, or a write outside the
// picture's reach, shows as a differing byte. Four formats, eight cases, nine angles and nine
// zooms make 2592 comparisons.
TEST(RotateRows, SkippedRowsMatchWalkingEveryRow) {
    // The fixed seed gives the same pictures on each run. Source and destination draw from this
    // one generator, so adding a case or reordering the loops changes the pictures that follow.
    std::mt19937 rng(5150);
    for (DWORD format : {8888u, 888u, 565u, kPlaneFormat}) {
        for (const Case& c : kCases) {
            // One source serves all 81 turns and scales of a case, while the destinations are made
            // afresh for each.
            TestPicture src(c.sw, c.sh, format);
            for (BYTE& b : src.bits) b = static_cast<BYTE>(rng());
            for (int angle : kAngles) {
                for (float zoom : kZooms) {
                    SCOPED_TRACE("format " + std::to_string(format) + " source " + std::to_string(c.sw) + "x" +
                                 std::to_string(c.sh) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                                 " angle " + std::to_string(angle) + " zoom " + std::to_string(zoom));
                    TestPicture every(c.dw, c.dh, format), some(c.dw, c.dh, format);
                    for (BYTE& b : every.bits) b = static_cast<BYTE>(rng());
                    some.bits = every.bits;
                    // Both routines get the same integer sine and cosine, so a mismatch cannot
                    // come from rounding the angle differently.
                    const int sine = EffectSine(angle), cosine = EffectCosine(angle);
                    RotateBltPixelsEveryRow(every.view, c.x, c.y, c.cx, c.cy, src.view, sine, cosine, zoom);
                    RotateBltPixels(some.view, c.x, c.y, c.cx, c.cy, src.view, sine, cosine, zoom);
                    // The assertion ends the test at the first mismatch, and the trace above names
                    // the combination that caused it.
                    ASSERT_EQ(every.bits, some.bits);
                }
            }
        }
    }
}

// Cells of a sheet, some reaching past its edges or starting before them.
struct Cell {
    int sx, sy, sw, sh;
};
// Against the 40x30 sheet, the third cell overlaps only columns 0 to 13 and rows 0 to 8, and the
// fourth would run to column 54 and row 44.
const Cell kCells[] = {{0, 0, 40, 30}, {8, 4, 16, 16}, {-6, -3, 20, 12}, {30, 20, 25, 25}, {0, 0, 1, 1}};

TEST(RotateZoomRows, SpansMatchTestingEveryPixel) {
    std::mt19937 rng(77);
    const int angles[] = {0, 37, 128, 256, 400, 512, 900};
    const float zooms[] = {1024.0f, 1228.8f, 500.0f, 3000.0f, 4.0f, 3.9f, 100000.0f};
    const int places[][2] = {{10, 10}, {-20, 5}, {50, 40}, {0, -15}};
    for (DWORD format : {8888u, 888u, 0u, 565u, 555u, kPlaneFormat}) {
        TestPicture sheet(40, 30, format);
        for (BYTE& b : sheet.bits) b = static_cast<BYTE>(rng());
        // Some pixels are the colour key.
        for (int i = 0; i < 60; ++i) {
            const int x = static_cast<int>(rng() % 40), y = static_cast<int>(rng() % 30);
            // Pure green in each layout. Planting it matters because a random 24-bit colour would
            // equal it about once in 16.7 million pixels, leaving the key test almost unexercised.
            sheet.Set(x, y, format == 565 ? 0x07E0u : format == 555 ? 0x03E0u : 0x00FF00u);
        }
        const int dw = 70, dh = 50;
        std::vector<BYTE> mask(static_cast<size_t>(dw) * dh);
        // About a quarter of the bytes are 255; the remainder by 255 keeps the others between 0
        // and 254.
        for (BYTE& m : mask) m = rng() % 4 == 0 ? 255 : static_cast<BYTE>(rng() % 255);
        for (const Cell& cell : kCells)
            for (int angle : angles)
                for (float zoom : zooms)
                    for (const auto& at : places)
                        for (bool masked : {false, true}) {
                            SCOPED_TRACE("format " + std::to_string(format) + " cell " + std::to_string(cell.sx) +
                                         "," + std::to_string(cell.sy) + " " + std::to_string(cell.sw) + "x" +
                                         std::to_string(cell.sh) + " angle " + std::to_string(angle) + " zoom " +
                                         std::to_string(zoom) + " at " + std::to_string(at[0]) + "," +
                                         std::to_string(at[1]) + (masked ? " masked" : ""));
                            TestPicture every(dw, dh, format), spans(dw, dh, format);
                            for (BYTE& b : every.bits) b = static_cast<BYTE>(rng());
                            spans.bits = every.bits;
                            const int sine = EffectSine(angle), cosine = EffectCosine(angle);
                            const BYTE* m = masked ? mask.data() : nullptr;
                            const int want = RotateZoomBltPixelsEveryPixel(every.view, at[0], at[1], sheet.view,
                                                                           cell.sx, cell.sy, cell.sw, cell.sh, sine,
                                                                           cosine, zoom, m, dw);
                            // The return values must agree as well as the pixels.
                            ASSERT_EQ(want, RotateZoomBltPixels(spans.view, at[0], at[1], sheet.view, cell.sx,
                                                                cell.sy, cell.sw, cell.sh, sine, cosine, zoom, m, dw));
                            ASSERT_EQ(every.bits, spans.bits);
                        }
    }
}

}  // namespace
