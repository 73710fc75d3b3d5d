// An image file in memory, checked once, and its pixels copied straight into
// a 32- or 24-bit surface's rows and its alpha plane: a picture load needs no
// picture of its own between the file and the surface.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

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

// Where a picture's rows go: a 32-bit (8888: blue, green, red, 0) or 24-bit
// (888) surface's pixels, `pitch` bytes apart, top-down, and the alpha plane
// (of the picture's size) when the file carries alpha.
struct DibTarget {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    uint32_t format = 8888;
    CAlphaMask* alpha = nullptr;
};

// Takes an image file's bytes in order, in pieces of any size, and puts each
// row where it belongs as soon as it is whole. Once the headers are in and
// pass the checks, `begin` is asked for the target (false stops the reading).
class CDibRows {
public:
    using Begin = std::function<bool(const DibLayout&, DibTarget*)>;
    CDibRows(uint32_t fileSize, Begin begin);

    // False when the reading should stop: `begin` refused the picture.
    bool Take(const uint8_t* bytes, uint32_t n);
    // After the last piece: 0 when the picture was put; otherwise the
    // headers' check (1 or 3), or 1 when the file ended early or was refused.
    int32_t Finish();
    const DibLayout& Layout() const { return m_Layout; }

private:
    void Headers();
    void PutRow(int32_t stored, const uint8_t* row);

    uint32_t m_uSize;
    Begin m_Begin;
    uint32_t m_uPos = 0;
    uint8_t m_Header[54] = {};
    int32_t m_nCheck = -1;  // the headers' check once made
    bool m_bRefused = false;
    DibLayout m_Layout;
    DibTarget m_Target;
    std::vector<uint8_t> m_Carry;  // a row split between pieces
};
