// The look of the interface parts: buttons, helps, sliders, frames, icons.
#pragma once

#include <string>

#include "canvas.h"

namespace demo {

// Paints `look` (btn-n, btn-h, btn-p, btn-d, btn-x, help, knob-n, ...) with the
// icon or caption `text` into the rectangle; false for an unknown look.
bool PaintPart(Canvas& c, const std::string& look, const std::string& text, float x, float y, float w, float h);
// Paints a named icon centred in the box.
void PaintIcon(Canvas& c, const std::string& icon, float cx, float cy, float size, Rgb colour, float alpha = 1.0f);
std::string SheetFileName(const std::string& sheet);

// The game's palette.
namespace ink {
inline const Rgb kNight = {24, 34, 58};
inline const Rgb kDeep = {40, 56, 92};
inline const Rgb kMist = {214, 222, 230};
inline const Rgb kPaper = {246, 240, 226};
inline const Rgb kGold = {232, 190, 104};
inline const Rgb kRose = {226, 128, 140};
inline const Rgb kSage = {138, 170, 140};
inline const Rgb kGrey = {128, 134, 146};
}  // namespace ink

}  // namespace demo
