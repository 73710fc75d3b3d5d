#include "graphics/fill_rows.h"

#include <algorithm>
#include <cstring>

void FillRows(uint8_t* first, intptr_t pitch, int32_t width, int32_t height, const uint8_t* px, int32_t bpp) {
    if (width <= 0 || height <= 0 || bpp <= 0) return;
    // The first row by doubling (one pixel, then twice as many each copy),
    // every other row a copy of it: the copies run at memory speed while the
    // row they read stays in the cache.
    const size_t bytes = static_cast<size_t>(width) * bpp;
    std::memcpy(first, px, bpp);
    for (size_t done = bpp; done < bytes;) {
        size_t n = std::min(done, bytes - done);
        std::memcpy(first + done, first, n);
        done += n;
    }
    for (int32_t y = 1; y < height; ++y) std::memcpy(first + y * pitch, first, bytes);
}
