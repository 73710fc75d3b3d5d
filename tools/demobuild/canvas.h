// A small RGBA painting surface for the demo builder: anti-aliased shapes by
// signed distance, banded gradients that stay compressible, and the game's
// bitmap format (24-bit rows, optionally followed by an 8-bit alpha plane).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace demo {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb Hex(uint32_t rgb);
Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb a, float k);

struct Pt {
    float x, y;
};

class Canvas {
public:
    Canvas(int w, int h, Rgb fill = {}, float alpha = 1.0f);
    int W() const { return m_w; }
    int H() const { return m_h; }

    // Hard edges: coverage is rounded to 0 or 1 (for colour-keyed pictures,
    // where a blended fringe would show as a green halo).
    void SetHard(bool hard) { m_hard = hard; }

    void Fill(Rgb c, float a = 1.0f);
    void Rect(float x, float y, float w, float h, Rgb c, float a = 1.0f);
    // Vertical gradient from c0 at y0 to c1 at y1 in `bands` flat steps.
    void VGradient(float x, float y, float w, float h, Rgb c0, Rgb c1, int bands, float a = 1.0f);
    void RoundRect(float x, float y, float w, float h, float r, Rgb c, float a = 1.0f);
    void RoundFrame(float x, float y, float w, float h, float r, float width, Rgb c, float a = 1.0f);
    void Circle(float cx, float cy, float r, Rgb c, float a = 1.0f);
    void Ring(float cx, float cy, float r, float width, Rgb c, float a = 1.0f);
    void Ellipse(float cx, float cy, float rx, float ry, Rgb c, float a = 1.0f);
    void Line(float x0, float y0, float x1, float y1, float width, Rgb c, float a = 1.0f);
    void Polygon(const std::vector<Pt>& pts, Rgb c, float a = 1.0f);
    // Radial glow: alpha falls from a at the centre to 0 at radius r, in bands.
    void Glow(float cx, float cy, float r, Rgb c, float a, int bands = 12);

    // Paints through a coverage function (0..1) over a bounding box.
    void Paint(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& cover, Rgb c,
               float a);

    // Replaces the alpha plane (used for masks read from the colour channels).
    void SetAlphaAll(float a);
    void MultiplyAlpha(const std::function<float(int, int)>& f);

    // Copies another canvas in at (dx, dy), source-over.
    void Draw(const Canvas& src, int dx, int dy);
    // Copies a rectangle without blending (sheets, thumbnails).
    void CopyRect(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy);
    // Nearest-neighbour scale of the whole canvas into a rectangle of this one.
    void DrawScaled(const Canvas& src, int dx, int dy, int dw, int dh);

    Rgb Get(int x, int y) const;
    float GetAlpha(int x, int y) const;
    void Set(int x, int y, Rgb c, float a);

    // The game's bitmap: 24 bits, bottom-up rows padded to 4 bytes; with
    // alpha, the first reserved header word is 1 and h unpadded bottom-up
    // rows of w alpha bytes follow the pixels.
    std::vector<uint8_t> EncodeBmp(bool withAlpha) const;

private:
    void Blend(int x, int y, Rgb c, float a);

    int m_w, m_h;
    bool m_hard = false;
    std::vector<float> m_px;  // r, g, b, a per pixel, 0..1 (colours 0..255)
};

}  // namespace demo
