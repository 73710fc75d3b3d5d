// Small MPEG-1 program streams written by the tests themselves with the
// FFmpeg encoders: frames of plain colours (each colour for an equal run of
// frames) and, when asked, a steady sine tone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MovieFixtureRecipe {
    int width = 160, height = 128, fps = 25, frames = 25;
    std::vector<uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};  // 0xRRGGBB
    bool sound = true;
    double toneHz = 1000.0;
    double toneLevel = 0.3;  // of full scale
    // A white square flashes (frames from `flashFrame`, every `flashEvery`)
    // with a beep starting on the same instant; 0 = none.
    int flashFrame = 0, flashEvery = 0;
};

// The colour of frame i.
uint32_t MovieFixtureColour(const MovieFixtureRecipe& recipe, int frame);
// Writes the movie; false when an encoder is missing or writing fails.
bool WriteMovieFixture(const std::string& path, const MovieFixtureRecipe& recipe);
