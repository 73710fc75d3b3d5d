// An image file in memory, checked once, and its pixels copied straight into
// a 32- or 24-bit surface's rows and its alpha plane: a picture load needs no
// picture of its own between the file and the surface.
#pragma once

#include <cstdint>

class CAlphaMask;

struct DibLayout {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitsPerPixel = 0;  // 24 or 32
    uint32_t offset = 0;        // of the bottom row's first pixel
    uint32_t rowBytes = 0;      // between stored rows
    bool alphaPlane = false;    // a 24-bit file with its plane after the pixels
};

// The checks an image file must pass before anything is read from it: 0;
// 1 a damaged file (headers, sizes, or pixels beyond its end); 3 a depth
// other than 24 and 32 bits.
int32_t DibParseBmp(const uint8_t* file, uint32_t size, DibLayout* out);

// Whether the file carries alpha (a 32-bit file, or a 24-bit one with its plane).
inline bool DibHasAlpha(const DibLayout& l) { return l.bitsPerPixel == 32 || l.alphaPlane; }

// The picture's rows top-down into 8888 (blue, green, red, 0) or 888 rows
// `pitch` bytes apart; false for any other format code.
bool DibCopyPixels(const uint8_t* file, const DibLayout& l, uint32_t format, uint8_t* dst, int32_t pitch);

// The file's alpha top-down into a plane of the picture's size.
void DibCopyAlpha(const uint8_t* file, const DibLayout& l, CAlphaMask* mask);
