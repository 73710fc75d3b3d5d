/*
 * Paints shapes and pictures in software into an array of float pixels, four per pixel: red, green
 * and blue on a 0 to 255 scale, not multiplied by alpha, then alpha from 0 to 1. The shape methods
 * hand Paint a pixel box and a coverage function; Paint samples it at pixel centres and passes the
 * result to Blend, which composites over what is already there, so the order of calls matters.
 * Set, CopyRect and DrawScaled replace pixels instead of blending them. EncodeBmp rounds the
 * floats to bytes at the end, so repeated blending loses nothing to 8-bit steps.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace demo {

Rgb Hex(uint32_t rgb) {
    return {float((rgb >> 16) & 0xFF), float((rgb >> 8) & 0xFF), float(rgb & 0xFF)};
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Caps the bright end only, so k is expected not to be negative; 200 scaled by 2 gives 255.
Rgb Scale(Rgb a, float k) {
    return {std::min(255.0f, a.r * k), std::min(255.0f, a.g * k), std::min(255.0f, a.b * k)};
}

namespace {
float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Coverage of a pixel whose centre lies at signed distance d from an edge.
float Cover(float d) {
    // The edge ramp is one pixel wide: d = -0.5 gives full cover, 0 gives half, 0.5 gives none.
    return Clamp01(0.5f - d);
}
// Signed distance to the outline, negative inside. It needs r no larger than half the shorter
// side, which the callers ensure. For a 10 by 10 box with r = 2, the centre gives qx = qy = -3,
// hence 0 - 3 - 2 = -5, the distance to the nearest side.
float RoundRectDist(float px, float py, float x, float y, float w, float h, float r) {
    float cx = x + w / 2, cy = y + h / 2;
    float qx = std::fabs(px - cx) - (w / 2 - r), qy = std::fabs(py - cy) - (h / 2 - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
}  // namespace

Canvas::Canvas(int w, int h, Rgb fill, float alpha) : m_w(w), m_h(h), m_px(size_t(w) * h * 4) {
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        m_px[i * 4] = fill.r;
        m_px[i * 4 + 1] = fill.g;
        m_px[i * 4 + 2] = fill.b;
        m_px[i * 4 + 3] = alpha;
    }
}

// Source-over blending for colours not multiplied by alpha, hence the division by the resulting
// alpha. Red 255 at a = 0.5 over black at alpha 0.5 gives oa = 0.75 and red 127.5 / 0.75 = 170.
// Positions off the canvas are ignored, so Draw may place a picture partly outside.
void Canvas::Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h || a <= 0) return;
    // Hard mode leaves no soft edges. The threshold applies to opacity times coverage, so a shape
    // drawn with a = 0.4 disappears entirely.
    if (m_hard) a = a >= 0.5f ? 1.0f : 0.0f;
    if (a <= 0) return;
    float* p = &m_px[(size_t(y) * m_w + x) * 4];
    float da = p[3];
    float oa = a + da * (1 - a);
    if (oa <= 0) return;
    p[0] = (c.r * a + p[0] * da * (1 - a)) / oa;
    p[1] = (c.g * a + p[1] * da * (1 - a)) / oa;
    p[2] = (c.b * a + p[2] * da * (1 - a)) / oa;
    p[3] = oa;
}

// The box is half-open and is clipped to the canvas. Pixels outside it are never sampled, so a
// caller must make it large enough to include the soft edge.
void Canvas::Paint(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& cover, Rgb c,
                   float a) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_w);
    y1 = std::min(y1, m_h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float k = cover(x + 0.5f, y + 0.5f);
            if (k > 0) Blend(x, y, c, a * k);
        }
}

void Canvas::Fill(Rgb c, float a) {
    for (size_t i = 0; i < size_t(m_w) * m_h; ++i) {
        m_px[i * 4] = c.r;
        m_px[i * 4 + 1] = c.g;
        m_px[i * 4 + 2] = c.b;
        m_px[i * 4 + 3] = a;
    }
}

// Edges are not smoothed: a pixel is painted when its centre lies inside. With x = 0.6 and w = 1,
// column 0 (centre 0.5) is left out and column 1 (centre 1.5) is painted. The half-open test keeps
// rectangles that share an edge from painting a pixel twice.
void Canvas::Rect(float x, float y, float w, float h, Rgb c, float a) {
    Paint(int(std::floor(x)), int(std::floor(y)), int(std::ceil(x + w)), int(std::ceil(y + h)),
          [&](float px, float py) { return (px >= x && px < x + w && py >= y && py < y + h) ? 1.0f : 0.0f; },
          c, a);
}

void Canvas::VGradient(float x, float y, float w, float h, Rgb c0, Rgb c1, int bands, float a) {
    bands = std::max(bands, 1);
    for (int i = 0; i < bands; ++i) {
        // Dividing by bands - 1 makes the last band exactly c1; a single band takes c0 and avoids
        // 0 / 0.
        float t = bands == 1 ? 0 : float(i) / (bands - 1);
        // Each band ends on the same rounded value where the next begins, so there are no gaps or
        // overlaps. For y = 0, h = 10 and 4 bands the edges are 0, 3, 5, 8 and 10.
        float y0 = std::round(y + h * i / bands), y1 = std::round(y + h * (i + 1) / bands);
        Rect(x, y0, w, y1 - y0, Mix(c0, c1, t), a);
    }
}

void Canvas::RoundRect(float x, float y, float w, float h, float r, Rgb c, float a) {
    // A larger radius would break the distance formula; a 20 by 8 box with r = 10 gets r = 4,
    // fully round ends.
    r = std::min(r, std::min(w, h) / 2);
    Paint(int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2,
          [&](float px, float py) { return Cover(RoundRectDist(px, py, x, y, w, h, r)); }, c, a);
}

void Canvas::RoundFrame(float x, float y, float w, float h, float r, float width, Rgb c, float a) {
    r = std::min(r, std::min(w, h) / 2);
    Paint(int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 2,
          [&](float px, float py) {
              float d = RoundRectDist(px, py, x, y, w, h, r);
              // The stroke lies inside the outline, from d = -width to d = 0. With width 2, d = -1
              // gives full cover, while d = -3 gives Cover(1) = 0.
              return std::min(Cover(d), Cover(-d - width));
          },
          c, a);
}

void Canvas::Circle(float cx, float cy, float r, Rgb c, float a) {
    Paint(int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2,
          [&](float px, float py) { return Cover(std::hypot(px - cx, py - cy) - r); }, c, a);
}

void Canvas::Ring(float cx, float cy, float r, float width, Rgb c, float a) {
    Paint(int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2,
          [&](float px, float py) {
              float d = std::hypot(px - cx, py - cy) - r;
              return std::min(Cover(d), Cover(-d - width));
          },
          c, a);
}

// Both radii must be nonzero because they divide. The edge ramp is one pixel wide along the
// shorter radius and wider along the longer one: with radii 20 and 10 it runs from 19 to 21 on the
// long axis.
void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgb c, float a) {
    Paint(int(cx - rx) - 1, int(cy - ry) - 1, int(cx + rx) + 2, int(cy + ry) + 2,
          [&](float px, float py) {
              float nx = (px - cx) / rx, ny = (py - cy) / ry;
              float k = std::sqrt(nx * nx + ny * ny);
              // distance approximated in pixels along the smaller radius
              return Cover((k - 1) * std::min(rx, ry));
          },
          c, a);
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, Rgb c, float a) {
    float r = width / 2;
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    Paint(int(std::min(x0, x1) - r) - 1, int(std::min(y0, y1) - r) - 1, int(std::max(x0, x1) + r) + 2,
          int(std::max(y0, y1) + r) + 2,
          [&](float px, float py) {
              // Clamping t to the segment gives the line round ends; when both points coincide, t
              // = 0 turns it into a dot.
              float t = len2 > 0 ? Clamp01(((px - x0) * dx + (py - y0) * dy) / len2) : 0;
              return Cover(std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - r);
          },
          c, a);
}

void Canvas::Polygon(const std::vector<Pt>& pts, Rgb c, float a) {
    if (pts.size() < 3) return;
    float minx = pts[0].x, maxx = minx, miny = pts[0].y, maxy = miny;
    for (auto& p : pts) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    // Even-odd test: each edge crossed to the right of the point flips the result, so doubly
    // enclosed areas stay empty. Starting j at the last point closes the outline. The strict
    // comparison of both ends counts a shared vertex once and skips horizontal edges, which would
    // divide by zero.
    auto inside = [&](float px, float py) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            if ((pts[i].y > py) != (pts[j].y > py) &&
                px < (pts[j].x - pts[i].x) * (py - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                in = !in;
        }
        return in;
    };
    // 4x4 samples per pixel give the edge coverage.
    Paint(int(minx) - 1, int(miny) - 1, int(maxx) + 2, int(maxy) + 2,
          [&](float px, float py) {
              int n = 0;
              for (int sy = 0; sy < 4; ++sy)
                  for (int sx = 0; sx < 4; ++sx)
                      n += inside(px - 0.5f + (sx + 0.5f) / 4, py - 0.5f + (sy + 0.5f) / 4);
              return n / 16.0f;
          },
          c, a);
}

// Stacks discs of shrinking radius, so the centre receives all of them and the rim just one. With
// a = 0.5 and 4 bands each disc has opacity 0.2, and the centre hides 1 - 0.8^4, about 59%, of the
// background.
void Canvas::Glow(float cx, float cy, float r, Rgb c, float a, int bands) {
    for (int i = 0; i < bands; ++i) {
        float rr = r * (1.0f - float(i) / bands);
        Circle(cx, cy, rr, c, a / bands * 1.6f);
    }
}

void Canvas::SetAlphaAll(float a) {
    for (size_t i = 0; i < size_t(m_w) * m_h; ++i) m_px[i * 4 + 3] = a;
}

void Canvas::MultiplyAlpha(const std::function<float(int, int)>& f) {
    for (int y = 0; y < m_h; ++y)
        for (int x = 0; x < m_w; ++x) m_px[(size_t(y) * m_w + x) * 4 + 3] *= Clamp01(f(x, y));
}

void Canvas::Draw(const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src.m_h; ++y)
        for (int x = 0; x < src.m_w; ++x) Blend(dx + x, dy + y, src.Get(x, y), src.GetAlpha(x, y));
}

// Replaces colour and alpha, so transparent source pixels erase the target, unlike in Draw.
void Canvas::CopyRect(const Canvas& src, int sx, int sy, int w, int h, int dx, int dy) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int ix = sx + x, iy = sy + y;
            // Get does not check its bounds, so the source is checked here; Set takes care of the
            // target.
            if (ix < 0 || iy < 0 || ix >= src.m_w || iy >= src.m_h) continue;
            Set(dx + x, dy + y, src.Get(ix, iy), src.GetAlpha(ix, iy));
        }
}

void Canvas::DrawScaled(const Canvas& src, int dx, int dy, int dw, int dh) {
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // box filter over the source footprint keeps thumbnails smooth
            int x0 = x * src.m_w / dw, x1 = std::max(x0 + 1, (x + 1) * src.m_w / dw);
            // The minimum of one row or column keeps n above zero when enlarging. When shrinking
            // 10 columns to 4, target column 1 averages source columns 2 to 4.
            int y0 = y * src.m_h / dh, y1 = std::max(y0 + 1, (y + 1) * src.m_h / dh);
            Rgb s{};
            float n = 0;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) {
                    Rgb c = src.Get(xx, yy);
                    s.r += c.r;
                    s.g += c.g;
                    s.b += c.b;
                    n += 1;
                }
            // quantise so that the small pictures stay compressible
            auto q = [](float v) { return std::round(v / 4) * 4; };
            // The result is opaque whatever the source alpha. Rounding to steps of 4 can turn 255
            // into 256, which EncodeBmp clamps back.
            Set(dx + x, dy + y, {q(s.r / n), q(s.g / n), q(s.b / n)}, 1.0f);
        }
}

// Unchecked, as is GetAlpha: the caller must keep x and y on the canvas.
Rgb Canvas::Get(int x, int y) const {
    const float* p = &m_px[(size_t(y) * m_w + x) * 4];
    return {p[0], p[1], p[2]};
}

float Canvas::GetAlpha(int x, int y) const {
    return m_px[(size_t(y) * m_w + x) * 4 + 3];
}

void Canvas::Set(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
    float* p = &m_px[(size_t(y) * m_w + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = a;
}

// Writes an uncompressed 24-bit BMP. With withAlpha, a plane of one byte per pixel follows the
// colour rows, and a 1 in the header field at byte 6 marks its presence.
std::vector<uint8_t> Canvas::EncodeBmp(bool withAlpha) const {
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and occupy 16.
    const uint32_t pitch = (uint32_t(m_w) * 3 + 3) & ~3u;
    const uint32_t pixels = pitch * uint32_t(m_h);
    const uint32_t alpha = withAlpha ? uint32_t(m_w) * uint32_t(m_h) : 0;
    const uint32_t offset = 14 + 40;
    // Zero filling also supplies the row padding and the header fields not written below.
    std::vector<uint8_t> out(offset + pixels + alpha, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        out[at] = uint8_t(v);
        out[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, uint32_t(out.size()));
    put16(6, withAlpha ? 1 : 0);
    put32(10, offset);
    put32(14, 40);
    put32(18, uint32_t(m_w));
    put32(22, uint32_t(m_h));
    put16(26, 1);
    put16(28, 24);
    put32(34, pixels);
    put32(38, 2835);
    put32(42, 2835);
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    for (int y = 0; y < m_h; ++y) {
        // A positive height in the header means rows are stored bottom up, so the top row goes
        // last.
        uint8_t* row = &out[offset + size_t(m_h - 1 - y) * pitch];
        for (int x = 0; x < m_w; ++x) {
            Rgb c = Get(x, y);
            row[x * 3] = byte(c.b);
            row[x * 3 + 1] = byte(c.g);
            row[x * 3 + 2] = byte(c.r);
        }
        if (withAlpha) {
            // The alpha rows are bottom up too, but have no padding: their pitch is m_w.
            uint8_t* arow = &out[offset + pixels + size_t(m_h - 1 - y) * m_w];
            for (int x = 0; x < m_w; ++x) arow[x] = byte(GetAlpha(x, y) * 255.0f);
        }
    }
    return out;
}

}  // namespace demo
