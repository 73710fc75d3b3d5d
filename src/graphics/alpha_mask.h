// A plane of one byte per pixel in unpadded top-down rows, with two zero
// spare rows below: the alpha plane of every picture (255 opaque), the mask
// pictures of transitions and weather, and the work planes of mask effects.
#pragma once

#include <cstdint>

class CArchive;

class CAlphaMask {
public:
    CAlphaMask();
    virtual ~CAlphaMask();
    CAlphaMask(const CAlphaMask&) = delete;
    CAlphaMask& operator=(const CAlphaMask&) = delete;

    // 0, 1 when a plane exists (kept), 2 when memory runs out.
    int32_t Create(int32_t w, int32_t h);
    int32_t CreateFromBottomUp(int32_t w, int32_t h, const uint8_t* src);
    // From the blue bytes of a 24-bit DIB whose rows are 3w rounded up to 4 apart.
    int32_t CreateFromRgb(const uint8_t* bits, int32_t w, int32_t h);
    // An image file's blue channel; 0, or 1 on failure.
    int32_t Read(const char* name, CArchive* archive);
    int32_t Release();
    // Mode 0 copy, mode 1 saturating add; 2 this plane empty, 3 source empty,
    // 4 nothing left after clipping, 1 another mode.
    int32_t Blt(int32_t dx, int32_t dy, int32_t w, int32_t h, CAlphaMask* src, int32_t sx, int32_t sy,
                int32_t mode);
    int32_t Fill(uint8_t value);
    int32_t Clear(uint8_t value);
    int32_t FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value);
    // Exactly w * h bytes in row order; 1 when empty, 2 when size differs.
    int32_t SetData(const uint8_t* bytes, uint32_t size);
    uint8_t* GetLine(int32_t y);

    uint8_t* GetData() const { return m_pData; }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    bool IsEmpty() const { return m_pBlock == nullptr; }

    // The rotate blitter for planes (surface_effect_blits.cpp).
    int32_t RotateBlt(int32_t x, int32_t y, int32_t cx, int32_t cy, CAlphaMask* src, int32_t angle, float zoom);

    uint8_t* m_pData;
    uint8_t** m_ppLines;
    void* m_pBlock;
    int32_t m_nHeight;
    int32_t m_nWidth;
};
