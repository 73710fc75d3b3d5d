// Text in the pictures, drawn with the game's own font layer: each string is
// rendered four times larger and averaged down, which gives smooth edges.
#pragma once

#include <string>

#include "canvas.h"

namespace demo {

enum class Align { kLeft, kCentre, kRight };

// Draws UTF-8 text with its top at y, `size` pixels high; returns its width.
float DrawText(Canvas& c, const std::string& utf8, float x, float y, int size, Rgb colour, float alpha = 1.0f,
               Align align = Align::kLeft, bool bold = false);

}  // namespace demo
