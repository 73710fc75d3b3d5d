// A picture on plain memory for the effect blitters' tests: pixel rows and an
// alpha plane, each with the two zero spare rows every picture carries.
#pragma once

#include <cstring>
#include <vector>

#include "graphics/effect_blit.h"

struct TestPicture {
    std::vector<BYTE> bits;
    std::vector<BYTE> alpha;
    EffectPixels view;

    TestPicture(int w, int h, DWORD format) {
        const int bpp = EffectBytesPerPixel(format);
        int pitch = w * bpp;
        if (format == 0) pitch = (pitch + 3) & ~3;
        bits.assign(static_cast<size_t>(pitch) * (h + 2), 0);
        alpha.assign(static_cast<size_t>(w) * (h + 2), 0);
        view.bits = bits.data();
        view.width = w;
        view.height = h;
        view.pitch = pitch;
        view.format = format;
        view.alpha = alpha.data();
    }
    TestPicture(const TestPicture&) = delete;
    TestPicture& operator=(const TestPicture&) = delete;
    TestPicture(TestPicture&&) = default;

    int Bpp() const { return EffectBytesPerPixel(view.format); }
    BYTE* At(int x, int y) { return view.bits + y * view.pitch + x * Bpp(); }
    BYTE& A(int x, int y) { return alpha[static_cast<size_t>(y) * view.width + x]; }
    // Little-endian pixel value of the format (3 bytes for 24-bit).
    DWORD Get(int x, int y) {
        DWORD v = 0;
        std::memcpy(&v, At(x, y), Bpp());
        return v;
    }
    void Set(int x, int y, DWORD v) { std::memcpy(At(x, y), &v, Bpp()); }
    void Fill(DWORD v) {
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) Set(x, y, v);
    }
    void FillAlpha(BYTE a) {
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) A(x, y) = a;
    }
};
