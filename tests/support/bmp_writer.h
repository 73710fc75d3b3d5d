// Writes image files for test fixtures: 24-bit bitmaps with or without the
// trailing alpha plane, 32-bit bitmaps with alpha in the fourth byte, and
// 8-bit bitmaps (which the reader refuses).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bmp {

// Colour of pixel (x, y), y = 0 the top row: 0xAARRGGBB.
using PixelFn = std::function<uint32_t(int x, int y)>;

// A 24-bit file; with alphaPlane the alpha bytes follow the rows, flagged
// in the file header's first reserved word.
std::vector<uint8_t> Make24(int w, int h, const PixelFn& pixel, bool alphaPlane = false);
std::vector<uint8_t> Make32(int w, int h, const PixelFn& pixel);
std::vector<uint8_t> Make8(int w, int h);
// One colour everywhere.
PixelFn Solid(uint32_t argb);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Offsets of the fields tests damage.
constexpr size_t kOffAlphaFlag = 6;
constexpr size_t kOffPixelOffset = 10;
constexpr size_t kOffWidth = 18;
constexpr size_t kOffHeight = 22;
constexpr size_t kOffBitCount = 28;
constexpr size_t kHeaders = 54;

void Put32(std::vector<uint8_t>& file, size_t offset, uint32_t value);
uint32_t Get32(const std::vector<uint8_t>& file, size_t offset);
uint16_t Get16(const std::vector<uint8_t>& file, size_t offset);

}  // namespace bmp
