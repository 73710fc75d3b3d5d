// PNG files of captured frames: RGB, 8 bits, filter 0, deflate in stored blocks.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/scenario.h"

namespace {

// CRC-32 by table, one byte at a time; the table is filled on the first call. The result is not
// yet inverted, so it can be passed back in as crc to go on with more data, and Chunk does the
// final inversion itself.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The length counts the data alone, while the CRC covers the type and the data but not the length;
// that is why start is taken after the length is written.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(&out[start], out.size() - start) ^ 0xFFFFFFFFu);
}

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool QmWritePng(const std::string& path, const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        // Filter type 0 goes in front of each row. An 800x600 picture gives 600 x 2401 = 1,440,600
        // raw bytes.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[size_t(y) * width + x];
            raw.push_back(uint8_t(p >> 16));
            raw.push_back(uint8_t(p >> 8));
            raw.push_back(uint8_t(p));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes because its length has 16 bits, so 1,440,600 bytes
    // take 22 blocks. Each block is a flag byte (1 on the last), the length and its complement,
    // low byte first, then the bytes unchanged.
    for (size_t at = 0; at < raw.size() || at == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (last) break;
    }
    // Adler-32 of the uncompressed bytes, which ends the zlib stream. Reducing at each byte keeps
    // both sums far below 32 bits, and unlike the block lengths it is stored high byte first.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, b << 16 | a);
    std::vector<uint8_t> out(kSignature, kSignature + 8), ihdr;
    Put32(ihdr, uint32_t(width));
    Put32(ihdr, uint32_t(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose writes out what is still buffered, so its result counts as well, and it runs even
    // when fwrite fell short.
    return std::fclose(f) == 0 && ok;
}

bool QmReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 8 || std::memcmp(d.data(), kSignature, 8) != 0) return false;
    std::vector<uint8_t> z;
    int w = 0, h = 0;
    for (size_t at = 8; at + 12 <= d.size();) {
        uint32_t n = Get32(&d[at]);
        if (at + 12 + n > d.size()) return false;
        const char* type = reinterpret_cast<const char*>(&d[at + 4]);
        const uint8_t* body = &d[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && n == 13) {
            w = int(Get32(body));
            h = int(Get32(body + 4));
            if (body[8] != 8 || body[9] != 2 || body[12] != 0) return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // IDAT bodies are joined first, since one zlib stream may be split over several of
            // them.
            z.insert(z.end(), body, body + n);
        }
        at += 12 + n;
    }
    if (w <= 0 || h <= 0 || z.size() < 2) return false;
    std::vector<uint8_t> raw;
    for (size_t at = 2; at + 5 <= z.size();) {
        uint8_t head = z[at];
        if ((head & 0x06) != 0) return false;  // only stored blocks
        size_t n = size_t(z[at + 1]) | size_t(z[at + 2]) << 8;
        if (at + 5 + n > z.size()) return false;
        raw.insert(raw.end(), z.begin() + long(at + 5), z.begin() + long(at + 5 + n));
        at += 5 + n;
        // Bit 0 marks the last block; stopping here keeps the Adler-32 bytes that follow from
        // being read as a block.
        if (head & 1) break;
    }
    const size_t stride = size_t(w) * 3 + 1;
    if (raw.size() < stride * size_t(h)) return false;
    pixels->assign(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &raw[stride * size_t(y)];
        // Other filters would need the neighbouring bytes to undo. By this point *pixels has been
        // resized, so on this failure the caller's vector is already overwritten, while *width and
        // *height are not.
        if (row[0] != 0) return false;
        for (int x = 0; x < w; ++x)
            (*pixels)[size_t(y) * w + x] = uint32_t(row[1 + x * 3]) << 16 | uint32_t(row[2 + x * 3]) << 8 | row[3 + x * 3];
    }
    *width = w;
    *height = h;
    return true;
}
