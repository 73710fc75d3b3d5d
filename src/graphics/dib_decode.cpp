#include "graphics/dib_decode.h"

#include <cstring>

#include "graphics/alpha_mask.h"
#include "graphics/dib_file.h"

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Pictures are at most a few screens wide; anything larger is damage.
constexpr int32_t kMaxSide = 16384;

const uint8_t* StoredRow(const uint8_t* file, const DibLayout& l, int32_t y) {
    return file + l.offset + static_cast<size_t>(l.height - 1 - y) * l.rowBytes;
}

// Four bytes read per pixel and the fourth cleared, in a loop that
// vectorises; the last pixel alone so that nothing past the row is read.
void Row24To8888(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t i = 0; i + 1 < n; ++i) {
        uint32_t v;
        std::memcpy(&v, s + i * 3, 4);
        v &= 0x00FFFFFFu;
        std::memcpy(d + i * 4, &v, 4);
    }
    const int32_t i = n - 1;
    d[i * 4] = s[i * 3];
    d[i * 4 + 1] = s[i * 3 + 1];
    d[i * 4 + 2] = s[i * 3 + 2];
    d[i * 4 + 3] = 0;
}

void Row32To8888(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, s + i * 4, 4);
        v &= 0x00FFFFFFu;
        std::memcpy(d + i * 4, &v, 4);
    }
}

void Row32To888(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        d[i * 3] = s[i * 4];
        d[i * 3 + 1] = s[i * 4 + 1];
        d[i * 3 + 2] = s[i * 4 + 2];
    }
}

}  // namespace

int32_t DibParseBmp(const uint8_t* file, uint32_t size, DibLayout* out) {
    if (!file || size < kBmpHeadersSize) return 1;
    uint16_t bpp = Le16(file + 28);
    if (bpp != 24 && bpp != 32) return 3;
    uint32_t offset = Le32(file + 10);
    int32_t w = static_cast<int32_t>(Le32(file + 18));
    int32_t h = static_cast<int32_t>(Le32(file + 22));
    uint32_t headerSize = Le32(file + 14);
    if (headerSize < 40 || Le16(file + 26) != 1 || Le32(file + 30) != 0) return 1;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return 1;
    // Every row, and the alpha plane when flagged, must lie inside the file.
    uint64_t pitch = (uint64_t{static_cast<uint32_t>(w)} * 3 + 3) & ~uint64_t{3};
    uint64_t rowBytes = bpp == 24 ? pitch : uint64_t{static_cast<uint32_t>(w)} * 4;
    bool alpha24 = bpp == 24 && Le16(file + 6) != 0;
    uint64_t need = uint64_t{offset} + rowBytes * static_cast<uint32_t>(h);
    if (alpha24) need += uint64_t{static_cast<uint32_t>(w)} * static_cast<uint32_t>(h);
    if (offset < kBmpHeadersSize || need > size) return 1;
    out->width = w;
    out->height = h;
    out->bitsPerPixel = bpp;
    out->offset = offset;
    out->rowBytes = static_cast<uint32_t>(rowBytes);
    out->alphaPlane = alpha24;
    return 0;
}

bool DibCopyPixels(const uint8_t* file, const DibLayout& l, uint32_t format, uint8_t* dst, int32_t pitch) {
    if (format != 8888 && format != 888) return false;
    for (int32_t y = 0; y < l.height; ++y) {
        const uint8_t* s = StoredRow(file, l, y);
        uint8_t* d = dst + static_cast<intptr_t>(y) * pitch;
        if (format == 888) {
            if (l.bitsPerPixel == 24)
                std::memcpy(d, s, static_cast<size_t>(l.width) * 3);
            else
                Row32To888(d, s, l.width);
        } else if (l.bitsPerPixel == 24) {
            Row24To8888(d, s, l.width);
        } else {
            Row32To8888(d, s, l.width);
        }
    }
    return true;
}

void DibCopyAlpha(const uint8_t* file, const DibLayout& l, CAlphaMask* mask) {
    if (mask->GetWidth() != l.width || mask->GetHeight() != l.height) return;
    const size_t w = static_cast<size_t>(l.width);
    for (int32_t y = 0; y < l.height; ++y) {
        uint8_t* a = mask->GetLine(y);
        if (!a) return;
        if (l.bitsPerPixel == 32) {
            const uint8_t* s = StoredRow(file, l, y);
            for (size_t x = 0; x < w; ++x) a[x] = s[x * 4 + 3];
        } else {
            // The plane follows the pixels, bottom row first, unpadded.
            const uint8_t* plane = file + l.offset + static_cast<size_t>(l.height) * l.rowBytes;
            std::memcpy(a, plane + static_cast<size_t>(l.height - 1 - y) * w, w);
        }
    }
}
