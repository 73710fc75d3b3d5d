/*
 * Builds bitmap files in memory as byte vectors and writes them to disk. A shared helper lays down
 * the headers with the final sizes already filled in, then each maker appends its pixel rows,
 * bottom row first, so the sizes it announced must match what it appends. Numbers are stored low
 * byte first by shifting, whatever the machine's byte order. The same field access is open to
 * tests, which can damage a finished file before it is written.
 */
#include "support/bmp_writer.h"

#include <cstdio>

namespace bmp {

namespace {

void Put16(std::vector<uint8_t>& f, size_t o, uint16_t v) {
    f[o] = static_cast<uint8_t>(v);
    f[o + 1] = static_cast<uint8_t>(v >> 8);
}

// The vector starts zeroed, so fields not set here, such as the compression, stay 0 and a palette
// is all black. Pixel data is counted but not added. The positive height marks the rows as
// bottom-up.
std::vector<uint8_t> Headers(int w, int h, int bits, uint32_t dataBytes, uint32_t paletteBytes) {
    std::vector<uint8_t> f(kHeaders + paletteBytes, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, static_cast<uint32_t>(kHeaders + paletteBytes + dataBytes));
    Put32(f, kOffPixelOffset, static_cast<uint32_t>(kHeaders + paletteBytes));
    Put32(f, 14, 40);
    Put32(f, kOffWidth, static_cast<uint32_t>(w));
    Put32(f, kOffHeight, static_cast<uint32_t>(h));
    Put16(f, 26, 1);
    Put16(f, kOffBitCount, static_cast<uint16_t>(bits));
    Put32(f, 34, dataBytes);
    return f;
}

}  // namespace

void Put32(std::vector<uint8_t>& f, size_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[o + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Get32(const std::vector<uint8_t>& f, size_t o) {
    // The top byte is widened to unsigned first; as a plain int, a shift by 24 could run into the
    // sign bit.
    return f[o] | (f[o + 1] << 8) | (f[o + 2] << 16) | (uint32_t{f[o + 3]} << 24);
}

uint16_t Get16(const std::vector<uint8_t>& f, size_t o) { return static_cast<uint16_t>(f[o] | (f[o + 1] << 8)); }

std::vector<uint8_t> Make24(int w, int h, const PixelFn& pixel, bool alphaPlane) {
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored as 16, while
    // 4 pixels take 12 and need no padding.
    size_t pitch = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    size_t data = pitch * h + (alphaPlane ? static_cast<size_t>(w) * h : 0);
    std::vector<uint8_t> f = Headers(w, h, 24, static_cast<uint32_t>(data), 0);
    if (alphaPlane) Put16(f, kOffAlphaFlag, 1);
    for (int row = h - 1; row >= 0; --row) {
        size_t start = f.size();
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(x, row);
            f.push_back(static_cast<uint8_t>(c));
            f.push_back(static_cast<uint8_t>(c >> 8));
            f.push_back(static_cast<uint8_t>(c >> 16));
        }
        while (f.size() - start < pitch) f.push_back(0);
    }
    // The alpha plane is also bottom-up but has no row padding, matching the w * h bytes counted
    // above.
    if (alphaPlane)
        for (int row = h - 1; row >= 0; --row)
            for (int x = 0; x < w; ++x) f.push_back(static_cast<uint8_t>(pixel(x, row) >> 24));
    return f;
}

std::vector<uint8_t> Make32(int w, int h, const PixelFn& pixel) {
    // Four bytes a pixel always end a row on a multiple of 4, so no padding is needed.
    std::vector<uint8_t> f = Headers(w, h, 32, static_cast<uint32_t>(w * h * 4), 0);
    for (int row = h - 1; row >= 0; --row)
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(x, row);
            for (int k = 0; k < 4; ++k) f.push_back(static_cast<uint8_t>(c >> (8 * k)));
        }
    return f;
}

std::vector<uint8_t> Make8(int w, int h) {
    size_t pitch = (static_cast<size_t>(w) + 3) & ~size_t{3};
    // The palette takes 256 entries of 4 bytes. Every pixel, and the padding with it, is index 7.
    std::vector<uint8_t> f = Headers(w, h, 8, static_cast<uint32_t>(pitch * h), 1024);
    f.resize(f.size() + pitch * h, 7);
    return f;
}

PixelFn Solid(uint32_t argb) {
    return [argb](int, int) { return argb; };
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the condition so that it also happens after a short write; it can
    // fail itself when buffered bytes do not reach the disk.
    return std::fclose(f) == 0 && ok;
}

}  // namespace bmp
