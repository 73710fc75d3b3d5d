// The whole-picture rotate walks only the destination rows the source can
// reach: on random pictures, turns, scales and places, including scales
// whose positions wrap past 32 bits, it must leave every byte as walking
// every row does.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "effect_pixels_fixture.h"
#include "graphics/effect_blit.h"
#include "graphics/effect_table.h"

namespace {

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
const int kAngles[] = {0, 1, 100, 255, 256, 300, 512, 700, 1000};
const float kZooms[] = {1024.0f, 512.0f, 333.3f, 1536.0f, 4096.0f, 40.0f, 2.0f, 0.01f, 200000.0f};

TEST(RotateRows, SkippedRowsMatchWalkingEveryRow) {
    std::mt19937 rng(5150);
    for (DWORD format : {8888u, 888u, 565u, kPlaneFormat}) {
        for (const Case& c : kCases) {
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
                    const int sine = EffectSine(angle), cosine = EffectCosine(angle);
                    RotateBltPixelsEveryRow(every.view, c.x, c.y, c.cx, c.cy, src.view, sine, cosine, zoom);
                    RotateBltPixels(some.view, c.x, c.y, c.cx, c.cy, src.view, sine, cosine, zoom);
                    ASSERT_EQ(every.bits, some.bits);
                }
            }
        }
    }
}

}  // namespace
