// The per-pixel compositors of the text rasteriser: one character, already
// rendered into the work picture with ink 1, composed into a target in one
// look and one pixel format. Kept apart from CFontDraw so that the pixel
// rules can be driven with any glyph.
#pragma once

#include <cstdint>

// The pixels and alpha plane of the surface drawn into.
struct FontDrawTarget {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    uint32_t code = 0;  // 0 (software), 555, 565, 888 or 8888
    uint8_t* alpha = nullptr;  // width bytes a row, or null when the surface has none
    int alphaPitch = 0;
};

// The work buffers: the glyph and the border mark are 24-bit top-down
// pictures whose blue byte is read; the border picture holds pixels of the
// target's format.
struct FontDrawWork {
    uint8_t* glyph = nullptr;
    int glyphPitch = 0;
    uint8_t* mark = nullptr;
    int markPitch = 0;
    uint8_t* border = nullptr;
    int borderPitch = 0;
    int width = 0;   // of every work buffer
    int height = 0;
};

// Where the glyph is drawn in the work picture: at single size for the plain
// look, at double size for the others.
constexpr int kFontPlainOrigin = 4;
constexpr int kFontDoubleOrigin = 8;

enum class FontLook { Plain = 0, AntiAliased = 2, Bordered = 3, BorderedAntiAliased = 4 };

struct FontCell {
    int x = 0;  // target position of the cell's top-left
    int y = 0;
    int w = 0;  // single-size cell
    int h = 0;
    int r = 0, g = 0, b = 0;  // text colour
};

// Composes one character. code selects the pixel format; softwareAlpha picks
// the coverage alpha s * 255 >> 3 of the software path for the anti-aliased
// look (the DirectDraw formats use (s + 8) * 255 >> 4). Returns false for a
// code or look that draws nothing.
bool FontCompose(FontLook look, uint32_t code, bool softwareAlpha, const FontDrawTarget& target,
                 const FontDrawWork& work, const FontCell& cell);

// Coverage 0..8 of a 3x3 neighbourhood of a 24-bit plane (blue bytes 0 or 1)
// around (x, y).
int FontCoverage(const uint8_t* plane, int pitch, int x, int y);
