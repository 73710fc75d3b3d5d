// Shared by the text rasteriser's tests: a glyph source whose ink is known
// pixel by pixel, and small targets in each pixel format.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "graphics/font_draw.h"

// Ink given in work-picture pixels relative to where the glyph is drawn.
struct StubGlyphs : CFontGlyphSource {
    struct Call {
        int x, y;
        std::string ch;
        LONG height;
        LONG weight;
        std::string face;
    };
    std::map<std::string, std::vector<std::pair<int, int>>> ink;
    std::vector<Call> calls;

    void DrawGlyph(HDC, const LOGFONTA& font, uint8_t* bits, int pitch, int x, int y, const char* ch,
                   int length) override {
        const std::string key(ch, static_cast<size_t>(length));
        calls.push_back({x, y, key, font.lfHeight, font.lfWeight, font.lfFaceName});
        auto it = ink.find(key);
        if (it == ink.end()) return;
        for (auto [dx, dy] : it->second) {
            uint8_t* p = bits + static_cast<size_t>(y + dy) * pitch + (x + dx) * 3;
            p[0] = p[1] = p[2] = 1;
        }
    }

    // A filled block of work pixels [x0, x1) x [y0, y1).
    static std::vector<std::pair<int, int>> Block(int x0, int y0, int x1, int y1) {
        std::vector<std::pair<int, int>> v;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) v.emplace_back(x, y);
        return v;
    }
};

inline int BytesOf(uint32_t code) {
    return code == 8888 ? 4 : (code == 565 || code == 555) ? 2 : 3;
}

// A target with its own pixels and alpha plane.
struct TestTarget {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> alpha;
    FontDrawTarget view;

    TestTarget(int w, int h, uint32_t code, uint8_t fill = 0, uint8_t alphaFill = 0) {
        view.width = w;
        view.height = h;
        view.code = code;
        view.pitch = (w * BytesOf(code) + 3) & ~3;
        pixels.assign(static_cast<size_t>(view.pitch) * h, fill);
        alpha.assign(static_cast<size_t>(w) * h, alphaFill);
        view.bits = pixels.data();
        view.alpha = alpha.data();
        view.alphaPitch = w;
    }
    uint8_t* At(int x, int y) { return pixels.data() + static_cast<size_t>(y) * view.pitch + x * BytesOf(view.code); }
    uint8_t Alpha(int x, int y) const { return alpha[static_cast<size_t>(y) * view.width + x]; }
    // Red, green, blue of a 3- or 4-byte pixel.
    std::vector<int> Rgb(int x, int y) {
        const uint8_t* p = At(x, y);
        return {p[2], p[1], p[0]};
    }
    uint16_t Word(int x, int y) {
        uint16_t v;
        std::memcpy(&v, At(x, y), 2);
        return v;
    }
    uint32_t Dword(int x, int y) {
        uint32_t v;
        std::memcpy(&v, At(x, y), 4);
        return v;
    }
};
