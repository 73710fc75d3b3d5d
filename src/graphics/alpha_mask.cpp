/*
 * Keeps a byte plane in one zeroed block plus a table of row pointers. Create sets up both and the
 * CreateFrom methods fill them from pictures; Blt and FillRect clip first and then work through
 * the row table, while Fill and SetData treat the rows as one contiguous run. Create refuses to
 * replace a plane, so Release must come before a new size or picture.
 */
#include "graphics/alpha_mask.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/clip.h"
#include "graphics/dib.h"

CAlphaMask::CAlphaMask() : m_pData(nullptr), m_ppLines(nullptr), m_pBlock(nullptr), m_nHeight(0), m_nWidth(0) {}

CAlphaMask::~CAlphaMask() { Release(); }

int32_t CAlphaMask::Create(int32_t w, int32_t h) {
    if (m_pBlock) return 1;
    // The product is taken in 64 bits so that large sizes cannot wrap before the limit of 1 GiB is
    // tested. Bad sizes share result 2 with failed allocations.
    if (w <= 0 || h <= 0 || int64_t{w} * (int64_t{h} + 2) > (int64_t{1} << 30)) return 2;
    size_t bytes = static_cast<size_t>(w) * (static_cast<size_t>(h) + 2) + 8;
    void* block = std::calloc(bytes, 1);
    if (!block) return 2;
    auto** lines = new (std::nothrow) uint8_t*[static_cast<size_t>(h)];
    // Members are set only after both allocations succeed, so a failure leaves the object empty.
    if (!lines) {
        std::free(block);
        return 2;
    }
    uintptr_t base = reinterpret_cast<uintptr_t>(block);
    // Moves up to the next multiple of 8, by 1 to 8 bytes: 0x1003 becomes 0x1008, and 0x1008
    // becomes 0x1010. The 8 extra bytes allocated above cover this shift, and m_pBlock keeps the
    // address that free needs.
    m_pData = reinterpret_cast<uint8_t*>((base & ~uintptr_t{7}) + 8);
    m_pBlock = block;
    m_ppLines = lines;
    m_nWidth = w;
    m_nHeight = h;
    for (int32_t y = 0; y < h; ++y) m_ppLines[y] = m_pData + static_cast<size_t>(y) * w;
    return 0;
}

int32_t CAlphaMask::CreateFromBottomUp(int32_t w, int32_t h, const uint8_t* src) {
    int32_t r = Create(w, h);
    if (r != 0) return r;
    // Flips the rows: with h = 3, row 0 comes from source row 2. Source rows must be w bytes
    // apart, without padding.
    for (int32_t y = 0; y < h; ++y) std::memcpy(m_ppLines[y], src + static_cast<size_t>(h - 1 - y) * w, w);
    return 0;
}

int32_t CAlphaMask::CreateFromRgb(const uint8_t* bits, int32_t w, int32_t h) {
    int32_t r = Create(w, h);
    if (r != 0) return r;
    // For w = 5 the 15 colour bytes round up to a pitch of 16. Rows are copied in the order given,
    // without a flip.
    size_t pitch = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) m_ppLines[y][x] = bits[y * pitch + static_cast<size_t>(x) * 3];
    return 0;
}

int32_t CAlphaMask::Read(const char* name, CArchive* archive) {
    CDIB image;
    if (image.Read(name, archive) != 0) return 1;
    // An existing plane also gives 1 here, after the image has been read.
    return CreateFromRgb(image.m_pBits, image.m_nWidth, image.m_nHeight) == 0 ? 0 : 1;
}

int32_t CAlphaMask::Release() {
    // Both releases accept null, so calling this on an empty plane or twice does no harm.
    std::free(m_pBlock);
    delete[] m_ppLines;
    m_pBlock = nullptr;
    m_ppLines = nullptr;
    m_pData = nullptr;
    m_nWidth = m_nHeight = 0;
    return 0;
}

int32_t CAlphaMask::Blt(int32_t dx, int32_t dy, int32_t w, int32_t h, CAlphaMask* src, int32_t sx, int32_t sy,
                        int32_t mode) {
    if (!m_pBlock) return 2;
    if (!src || !src->m_pBlock) return 3;
    BltClipInfo c{dx, dy, m_nWidth, m_nHeight, src->m_nWidth, src->m_nHeight, w, h, sx, sy, 0, 0, 0, 0, 0, 0};
    if (!AlphaClipBlt(&c)) return 4;
    // Tested after clipping, so an unsupported mode with nothing left to draw returns 4, not 1.
    if (mode != 0 && mode != 1) return 1;
    for (int32_t y = 0; y < c.clippedH; ++y) {
        uint8_t* d = m_ppLines[c.clippedDy + y] + c.clippedDx;
        const uint8_t* s = src->m_ppLines[c.clippedSy + y] + c.clippedSx;
        if (mode == 0) {
            // memmove permits source and destination to overlap within a row when both are the
            // same plane.
            std::memmove(d, s, c.clippedW);
        } else {
            // The sum is formed as int and then capped: 200 + 100 gives 255 instead of wrapping to
            // 44.
            for (int32_t x = 0; x < c.clippedW; ++x) d[x] = static_cast<uint8_t>(std::min(255, d[x] + s[x]));
        }
    }
    return 0;
}

int32_t CAlphaMask::Fill(uint8_t value) {
    // Covers only the visible rows; the two spare rows below keep their zeros. An empty plane is
    // skipped and still returns 0, whereas Clear reports it with 1.
    if (m_pBlock) std::memset(m_pData, value, static_cast<size_t>(m_nWidth) * m_nHeight);
    return 0;
}

int32_t CAlphaMask::Clear(uint8_t value) {
    if (!m_pBlock) return 1;
    return Fill(value);
}

int32_t CAlphaMask::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value) {
    ClipRectInfo c{x, y, m_nWidth, m_nHeight, w, h, 0, 0, 0, 0, 0, 0};
    if (!m_pBlock || !AlphaClipRect(&c)) return 1;
    for (int32_t row = 0; row < c.clippedHeight; ++row)
        std::memset(m_ppLines[c.clippedY + row] + c.clippedX, value, c.clippedWidth);
    return 0;
}

int32_t CAlphaMask::SetData(const uint8_t* bytes, uint32_t size) {
    if (!m_pBlock) return 1;
    // Compared in 64 bits, and before the copy, so a buffer of another size changes nothing.
    if (static_cast<uint64_t>(size) != static_cast<uint64_t>(m_nWidth) * m_nHeight) return 2;
    std::memcpy(m_pData, bytes, size);
    return 0;
}

uint8_t* CAlphaMask::GetLine(int32_t y) {
    // The spare rows are outside this range and give null as well.
    if (!m_ppLines || y < 0 || y >= m_nHeight) return nullptr;
    return m_ppLines[y];
}
