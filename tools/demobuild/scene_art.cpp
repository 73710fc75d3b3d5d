/*
 * Paints the demo's pictures as layers of flat shapes on a canvas the caller supplies, so
 * statement order is depth: what is drawn later covers what lies beneath. The moor and the
 * characters take horizontal positions from the canvas width but keep fixed heights, icons scale
 * with the width, and the interiors, map, letter, lantern and candle use fixed coordinates for 800
 * by 600. The map and its mask share one table of regions. Scattered details come from generators
 * with fixed seeds, so reordering their draws changes the picture.
 */
#include "scene_art.h"

#include <algorithm>
#include <cmath>

#include "demobuild.h"
#include "text.h"
#include "ui_style.h"

namespace demo {

namespace {

constexpr float kPi = 3.14159265f;

// A ridge line: the area under a sum of slow sines, down to the bottom.
void Ridge(Canvas& c, float base, float amp, float f1, float f2, float phase, Rgb col, float a = 1.0f) {
    // filled column by column: the top edge is anti-aliased by its fractional height
    for (int x = 0; x < c.W(); ++x) {
        float fx = x + 0.5f;
        // The weights 0.6 and 0.4 add up to 1, so the edge stays within amp of base: base 360 and
        // amp 26 keep it between 334 and 386.
        float top = base - amp * (0.6f * std::sin(fx * f1 + phase) + 0.4f * std::sin(fx * f2 + phase * 2.3f));
        int y0 = std::max(0, int(std::floor(top)));
        // With top = 352.3 this row is 352 and gets coverage 0.7, the part of the pixel below the
        // edge; the rectangle then fills from row 353 to the bottom.
        c.Paint(x, y0, x + 1, y0 + 1, [&](float, float) { return 1.0f - (top - std::floor(top)); }, col, a);
        c.Rect(float(x), float(y0 + 1), 1, float(c.H() - y0 - 1), col, a);
    }
}

// Repeats the height formula of Ridge for a single x so that something can be stood on the crest.
// A change to one formula must be made in the other, or the object floats or sinks.
float RidgeTop(float x, float base, float amp, float f1, float f2, float phase) {
    return base - amp * (0.6f * std::sin(x * f1 + phase) + 0.4f * std::sin(x * f2 + phase * 2.3f));
}

void Lighthouse(Canvas& c, float x, float ground, float s, bool lit) {
    c.Polygon({{x - 9 * s, ground}, {x + 9 * s, ground}, {x + 6 * s, ground - 70 * s}, {x - 6 * s, ground - 70 * s}},
              ink::kPaper);
    for (int i = 0; i < 3; ++i)
        c.Rect(x - 8 * s + i * 0.8f * s, ground - (18 + 20 * i) * s, (16 - 1.6f * i) * s, 7 * s, ink::kRose);
    c.Rect(x - 7 * s, ground - 82 * s, 14 * s, 12 * s, lit ? ink::kGold : Hex(0x5A6478));
    c.Polygon({{x - 9 * s, ground - 82 * s}, {x + 9 * s, ground - 82 * s}, {x, ground - 94 * s}}, ink::kDeep);
    if (lit) c.Glow(x, ground - 76 * s, 60 * s, ink::kGold, 0.5f, 8);
}

// Unlike in Lighthouse, x is the left edge of the wall here, not the middle. The roof overhangs by
// 8 * s on both sides and its tip lies over the centre at 35 * s.
void Cottage(Canvas& c, float x, float ground, float s, Rgb wall, bool lit) {
    c.Rect(x, ground - 40 * s, 70 * s, 40 * s, wall);
    c.Polygon({{x - 8 * s, ground - 40 * s}, {x + 78 * s, ground - 40 * s}, {x + 35 * s, ground - 72 * s}}, Hex(0x7A4B3A));
    c.Rect(x + 12 * s, ground - 28 * s, 14 * s, 14 * s, lit ? ink::kGold : Hex(0x3A4A66));
    c.Rect(x + 44 * s, ground - 30 * s, 14 * s, 30 * s, Hex(0x5A3A2A));
}

}  // namespace

void PaintMoor(Canvas& c, const std::string& variant) {
    const float W = float(c.W());
    Rgb sky0 = Hex(0xB9CEDD), sky1 = Hex(0xF3E9D6), far = Hex(0x9DB0B8), mid = Hex(0x8FAA8A), near = Hex(0x5F7F5E),
        path = Hex(0xD8CCA8);
    bool night = variant == "night", dusk = variant == "dusk";
    if (dusk) {
        sky0 = Hex(0x5E5488), sky1 = Hex(0xF2A36E), far = Hex(0x7A6A8E), mid = Hex(0x6E6A6E), near = Hex(0x45424E),
        path = Hex(0xB88C6E);
    }
    if (night) {
        sky0 = Hex(0x0B1430), sky1 = Hex(0x2E3E6C), far = Hex(0x24304E), mid = Hex(0x1E2A40), near = Hex(0x141C2C),
        path = Hex(0x3A4660);
    }
    // The sky may stop at 400 because the far ridge never has its edge lower than 386 and fills
    // everything below it.
    c.VGradient(0, 0, W, 400, sky0, sky1, 20);
    if (night) {
        Rand rnd(7);
        for (int i = 0; i < int(W / 6); ++i)
            c.Circle(rnd.Range(0, W), rnd.Range(0, 300), rnd.Range(0.6f, 1.6f), ink::kPaper, rnd.Range(0.4f, 1.0f));
        c.Circle(W * 0.78f, 110, 34, Hex(0xF4EFD8));
        c.Circle(W * 0.78f + 12, 102, 30, sky0);
    } else {
        c.Glow(W * 0.72f, dusk ? 330.0f : 150.0f, dusk ? 150.0f : 110.0f, dusk ? Hex(0xFFD59A) : Hex(0xFFF6DC), 0.9f);
        c.Circle(W * 0.72f, dusk ? 330.0f : 150.0f, 38, dusk ? Hex(0xFFC27A) : Hex(0xFFFBEA));
    }
    // clouds as soft flat lozenges
    Rand clouds(11);
    // One cloud for every 200 pixels, so 4 at a width of 800. Their own generator keeps them in
    // the same places whether or not stars were drawn.
    for (int i = 0; i < int(W / 200); ++i) {
        float x = clouds.Range(0, W), y = clouds.Range(60, 220), w = clouds.Range(120, 220);
        c.RoundRect(x, y, w, 18, 9, ink::kPaper, night ? 0.08f : 0.35f);
        c.RoundRect(x + w * 0.2f, y - 12, w * 0.5f, 18, 9, ink::kPaper, night ? 0.08f : 0.3f);
    }
    Ridge(c, 360, 26, 0.006f, 0.013f, 0.5f, far);
    // The ridge numbers must match the Ridge call above. The extra 4 pixels sink the foot into the
    // slope, so that no gap shows on its downhill side.
    Lighthouse(c, W * 0.82f, RidgeTop(W * 0.82f, 360, 26, 0.006f, 0.013f, 0.5f) + 4, 1.0f, night || dusk);
    Ridge(c, 420, 30, 0.004f, 0.011f, 2.0f, mid);
    Cottage(c, W * 0.18f, 404, 1.0f, night ? Hex(0x4A5068) : Hex(0xE6DCC6), night || dusk);
    Ridge(c, 500, 24, 0.003f, 0.009f, 4.0f, near);
    // the path winding down towards the viewer
    std::vector<Pt> p;
    // The outline runs down the left edge and the next loop comes back up the right, giving one
    // closed shape that does not cross itself. The half width grows with the square of t for
    // perspective: 6 at the top, 23.5 halfway, 76 at the bottom.
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f, y = 420 + 180 * t, x = W * 0.45f + 60 * std::sin(t * 3.0f), half = 6 + 70 * t * t;
        p.push_back({x - half, y});
    }
    for (int i = 20; i >= 0; --i) {
        float t = i / 20.0f, y = 420 + 180 * t, x = W * 0.45f + 60 * std::sin(t * 3.0f), half = 6 + 70 * t * t;
        p.push_back({x + half, y});
    }
    c.Polygon(p, path);
    // drifting mist
    for (int i = 0; i < 4; ++i) c.Rect(0, 380 + i * 46, W, 14, ink::kPaper, night ? 0.05f : 0.12f);
}

void PaintRoom(Canvas& c, bool lit) {
    c.VGradient(0, 0, 800, 430, Hex(0xE9DCC0), Hex(0xD6C4A0), 12);
    c.VGradient(0, 430, 800, 170, Hex(0x8A6444), Hex(0x6A4A32), 6);
    for (int i = 0; i < 9; ++i) c.Rect(i * 100.0f, 430, 2, 170, Hex(0x5A3E2A), 0.6f);
    // window with the misty moor behind it
    c.Rect(70, 80, 220, 240, Hex(0x6A4A32));
    c.VGradient(82, 92, 196, 216, Hex(0xC8D6E0), Hex(0xEFE8DA), 8);
    c.Rect(82, 250, 196, 58, Hex(0x9DB0A0));
    c.Rect(176, 92, 8, 216, Hex(0x6A4A32));
    c.Rect(82, 196, 196, 8, Hex(0x6A4A32));
    // pigeonholes for letters
    c.Rect(430, 60, 320, 300, Hex(0x7A5A3E));
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 6; ++k) {
            float x = 442 + k * 50.5f, y = 72 + r * 56.5f;
            c.Rect(x, y, 44, 48, Hex(0x4A3424));
            // A pigeonhole is empty where r + k is a multiple of 4; otherwise a multiple of 3 gets
            // tan paper. Row 1, column 2 is tan, row 1, column 3 is empty.
            if ((r * 7 + k * 3) % 4 != 0) c.Rect(x + 6, y + 20, 32, 24, (r + k) % 3 ? ink::kPaper : Hex(0xE7D3B0));
        }
    // counter
    c.Rect(0, 400, 800, 40, Hex(0x9A7250));
    c.Rect(0, 396, 800, 6, Hex(0xB8906A));
    // hanging lamp
    c.Line(600, 0, 600, 30, 2, Hex(0x3A2A1E));
    c.Polygon({{570, 50}, {630, 50}, {615, 30}, {585, 30}}, Hex(0x3A4A40));
    if (lit) c.Glow(600, 58, 120, Hex(0xFFE2A0), 0.6f, 8);
    c.Circle(600, 56, 8, Hex(0xFFE9B0));
}

namespace {
struct Region {
    float cx, cy, rx, ry;
};
// The index links a region to its entry in marks, names and keys, so all these lists must keep one
// order. The ellipses do not touch: the first ends at x = 370, the others start at 390 or later,
// and the second ends at y = 330, above the third at 365. In the mask an overlap would go to the
// later region.
const Region kMapRegions[3] = {{220, 270, 150, 105}, {540, 220, 140, 110}, {560, 440, 170, 75}};
}  // namespace

void PaintMap(Canvas& c) {
    c.Fill(Hex(0x3A2E24));
    c.RoundRect(30, 24, 740, 552, 18, Hex(0xEADCB8));
    c.RoundFrame(44, 38, 712, 524, 12, 2, Hex(0xB89C6E));
    // the sea in the lower right
    c.Polygon({{420, 560}, {480, 500}, {620, 470}, {760, 430}, {760, 560}}, Hex(0x9DB8C4));
    const Rgb marks[3] = {Hex(0xC8644E), Hex(0x5E8A5A), Hex(0x4E7AA0)};
    for (int i = 0; i < 3; ++i) {
        const Region& r = kMapRegions[i];
        c.Ellipse(r.cx, r.cy, r.rx, r.ry, marks[i], 0.18f);
        c.Ellipse(r.cx, r.cy, r.rx - 6, r.ry - 6, Hex(0xEADCB8), 0.35f);
    }
    // hills, trees and waves as map signs
    for (int i = 0; i < 3; ++i)
        c.Polygon({{150.0f + i * 50, 300}, {175.0f + i * 50, 250}, {200.0f + i * 50, 300}}, Hex(0x9A6A4A));
    for (int i = 0; i < 5; ++i) {
        float x = 480.0f + (i % 3) * 50, y = 190.0f + (i / 3) * 50;
        c.Polygon({{x, y + 30}, {x + 16, y}, {x + 32, y + 30}}, Hex(0x4E7A4A));
    }
    for (int i = 0; i < 4; ++i) c.Line(480.0f + i * 40, 450, 500.0f + i * 40, 440, 3, Hex(0x4E6A8A));
    const char* names[3] = {"丘の道", "森の道", "浜の道"};
    for (int i = 0; i < 3; ++i)
        DrawText(c, names[i], kMapRegions[i].cx, kMapRegions[i].cy + kMapRegions[i].ry - 34, 20, Hex(0x4A3A2A), 1.0f,
                 Align::kCentre, true);
    // the lighthouse the three roads lead to
    c.Circle(700, 320, 14, ink::kRose);
    c.Circle(700, 320, 6, ink::kPaper);
    // t stops at 0.9, so the dots end outside the lighthouse marker, which is already painted:
    // from the first region the last dot lies at (652, 315), clear of the circle of radius 14 at
    // (700, 320).
    for (int i = 0; i < 3; ++i) {
        const Region& r = kMapRegions[i];
        for (int k = 0; k < 10; ++k) {
            float t = k / 10.0f;
            c.Circle(r.cx + (700 - r.cx) * t, r.cy + (320 - r.cy) * t, 2.5f, Hex(0x7A5A3A), 0.8f);
        }
    }
}

// Draws the same ellipses as PaintMap at the same positions, so a point on the map can be looked
// up in the mask. Black stands for no region.
void PaintMapMask(Canvas& c) {
    // pure key colours, no blending: the game compares them exactly
    c.Fill(Hex(0x000000));
    // Must be on before the ellipses: a soft edge would mix key and background into colours that
    // match no key. It is switched off again at the end so that later drawing on this canvas is
    // smooth.
    c.SetHard(true);
    const Rgb keys[3] = {Hex(0xFF0000), Hex(0x00FF00), Hex(0x0000FF)};
    for (int i = 0; i < 3; ++i) c.Ellipse(kMapRegions[i].cx, kMapRegions[i].cy, kMapRegions[i].rx, kMapRegions[i].ry, keys[i]);
    c.SetHard(false);
}

void PaintLetter(Canvas& c, bool closeUp) {
    c.VGradient(0, 0, 800, 600, Hex(0x6A4A34), Hex(0x4A3222), 10);
    for (int i = 0; i < 7; ++i) c.Rect(0, 80.0f + i * 80, 800, 2, Hex(0x3A2618), 0.5f);
    float s = closeUp ? 1.25f : 1.0f;
    // Keeps the sheet's box of 460 by 400 centred on (400, 300) at either scale: the corner is
    // (170, 100) normally and (112.5, 50) in close-up.
    float px = 400 - 230 * s, py = 300 - 200 * s;
    c.Polygon({{px + 20 * s, py}, {px + 460 * s, py + 14 * s}, {px + 444 * s, py + 400 * s}, {px, py + 386 * s}}, ink::kPaper);
    Rand rnd(closeUp ? 5 : 3);
    for (int line = 0; line < 9; ++line) {
        float y = py + (50 + line * 36) * s, x = px + 50 * s;
        float len = (line == 8 ? 160 : rnd.Range(260, 340)) * s;
        for (float t = 0; t < len; t += 9 * s)
            c.Line(x + t, y + line * 0.8f * s + 3 * std::sin(t * 0.2f), x + t + 7 * s,
                   y + line * 0.8f * s + 3 * std::sin((t + 7) * 0.2f), 2.0f, Hex(0x34405E), 0.85f);
    }
    // the quill lying across the corner
    c.Line(560, 560, 740, 360, 4, Hex(0xF4F0E8));
    // The barbs start 30 % of the way up the shaft and end near 90 %, leaving the lower end bare.
    // x and y follow the shaft line above and must change with it.
    for (int i = 0; i < 12; ++i) {
        float t = 0.3f + i * 0.055f, x = 560 + 180 * t, y = 560 - 200 * t;
        c.Line(x, y, x + 26, y + 4, 3, Hex(0xE8E2D4), 0.9f);
        c.Line(x, y, x - 4, y - 24, 3, Hex(0xE8E2D4), 0.9f);
    }
    if (closeUp) {
        c.Circle(px + 380 * s, py + 320 * s, 22, ink::kRose, 0.9f);
        for (int i = 0; i < 5; ++i) {
            float a = i * 2 * kPi / 5;
            c.Circle(px + 380 * s + 16 * std::cos(a), py + 320 * s + 16 * std::sin(a), 12, Hex(0xF2B8C0), 0.9f);
        }
        c.Glow(400, 200, 300, Hex(0xFFE6B8), 0.25f, 6);
    }
}

void PaintLantern(Canvas& c) {
    c.VGradient(0, 0, 800, 600, Hex(0x1C2238), Hex(0x2A2A3A), 10);
    c.Rect(520, 80, 180, 220, Hex(0x3A3A52));
    c.VGradient(532, 92, 156, 196, Hex(0x0E1630), Hex(0x26365E), 6);
    c.Circle(640, 150, 16, Hex(0xF4EFD8));
    c.Rect(0, 470, 800, 130, Hex(0x2E2620));
    c.Glow(330, 330, 260, Hex(0xFFC870), 0.55f, 10);
    c.Rect(300, 250, 60, 110, Hex(0x3A3026));
    c.RoundRect(305, 262, 50, 86, 8, Hex(0xFFE6A8));
    c.Polygon({{292, 250}, {368, 250}, {330, 226}}, Hex(0x3A3026));
    c.Ring(330, 218, 10, 3, Hex(0x3A3026));
    c.Rect(286, 360, 88, 14, Hex(0x3A3026));
    c.Ellipse(330, 305, 9, 20, Hex(0xFFF4D0));
}

void PaintCandle(Canvas& c, int frame) {
    const float flick[4] = {1.0f, 0.82f, 1.12f, 0.9f};
    // frame wraps after 4, so 6 picks 1.12. It must not be negative, since the remainder could
    // then index before the table.
    float k = flick[frame % 4];
    c.VGradient(0, 0, 800, 600, Hex(0x141828), Hex(0x241E22), 8);
    c.Glow(400, 250, 240 * k, Hex(0xFFC070), 0.5f, 10);
    c.Rect(340, 300, 120, 240, Hex(0xEFE6D2));
    c.Ellipse(400, 300, 60, 12, Hex(0xFFF6E4));
    c.Line(400, 300, 400, 270, 3, Hex(0x2A2A2A));
    // A larger flame also moves up, so that it grows mostly at the tip: k = 1.12 makes the half
    // height 44.8 and raises the centre by 2.16.
    c.Ellipse(400, 250 - 18 * (k - 1), 16 * k, 40 * k, Hex(0xFFB040));
    c.Ellipse(400, 258 - 18 * (k - 1), 8 * k, 22 * k, Hex(0xFFF4C8));
    c.Rect(260, 540, 280, 20, Hex(0x5A4A3A));
}

// Any name but "chikage" gives the other figure, and any pose but "b" the neutral face. The figure
// is centred, reaches about 127 pixels to each side and goes down to 560, so the canvas should be
// at least that large.
void PaintCharacter(Canvas& c, const std::string& who, const std::string& pose) {
    const bool chikage = who == "chikage";
    const Rgb skin = Hex(0xF6DCC8), hair = chikage ? Hex(0xA8AEBE) : Hex(0x5A3A2E);
    const Rgb coat = chikage ? Hex(0x3E5E4E) : Hex(0x2E3E66), dress = chikage ? Hex(0xE8E4D8) : Hex(0xF0E4CC);
    const float cx = c.W() / 2.0f;
    // long hair behind the body
    if (!chikage) c.RoundRect(cx - 78, 90, 156, 260, 60, hair);
    // body: skirt, coat, collar
    c.Polygon({{cx - 70, 300}, {cx + 70, 300}, {cx + 120, 560}, {cx - 120, 560}}, dress);
    c.Polygon({{cx - 86, 210}, {cx + 86, 210}, {cx + 104, 420}, {cx + 30, 440}, {cx, 300}, {cx - 30, 440}, {cx - 104, 420}}, coat);
    c.Polygon({{cx - 30, 206}, {cx + 30, 206}, {cx, 250}}, dress);
    c.Rect(cx - 14, 178, 28, 34, skin);
    // arms resting at the sides
    c.Line(cx - 92, 230, cx - 112, 400, 30, coat);
    c.Line(cx + 92, 230, cx + 112, 400, 30, coat);
    c.Circle(cx - 112, 408, 14, skin);
    c.Circle(cx + 112, 408, 14, skin);
    // head
    c.Ellipse(cx, 130, 62, 70, skin);
    // hair on top and the fringe
    c.Ellipse(cx, 94, 68, 48, hair);
    c.Polygon({{cx - 64, 100}, {cx + 64, 100}, {cx + 58, 132}, {cx + 20, 112}, {cx - 10, 126}, {cx - 40, 110}, {cx - 60, 134}}, hair);
    if (chikage) {
        c.Ellipse(cx - 60, 150, 14, 40, hair);
        c.Ellipse(cx + 60, 150, 14, 40, hair);
    } else {
        c.Circle(cx + 52, 76, 14, ink::kRose);
        c.Circle(cx + 70, 88, 11, ink::kRose);
    }
    // face
    const bool smile = pose == "b";
    for (int side = -1; side <= 1; side += 2) {
        float ex = cx + side * 24;
        if (smile) {
            c.Line(ex - 9, 142, ex, 136, 3, Hex(0x3A2A2A));
            c.Line(ex, 136, ex + 9, 142, 3, Hex(0x3A2A2A));
            c.Ellipse(ex + side * 6, 158, 10, 5, ink::kRose, 0.45f);
        } else {
            c.Ellipse(ex, 142, 7, 10, Hex(0x3A2A3A));
            c.Circle(ex + 2, 138, 2.5f, Hex(0xFFFFFF));
        }
        // The rings of radius 15 around cx - 24 and cx + 24 leave a gap from cx - 9 to cx + 9,
        // which the bridge drawn after the loop fills exactly.
        if (chikage) c.Ring(ex, 142, 15, 2, Hex(0x4A4A5A));
    }
    if (chikage) c.Line(cx - 9, 142, cx + 9, 142, 2, Hex(0x4A4A5A));
    c.Line(cx - 8, 170, cx, smile ? 174.0f : 172.0f, 2.5f, Hex(0xB06060));
    c.Line(cx, smile ? 174.0f : 172.0f, cx + 8, 170, 2.5f, Hex(0xB06060));
    if (chikage) {
        // the post office badge
        c.Circle(cx + 50, 260, 10, ink::kGold);
        c.Rect(cx + 44, 257, 12, 6, coat);
    } else {
        c.Polygon({{cx - 10, 210}, {cx + 10, 210}, {cx + 18, 236}, {cx, 226}, {cx - 18, 236}}, ink::kRose);
    }
}

// Sizes are fractions of the width, so the canvas is taken to be square; line thicknesses are
// fixed. A shape name without a branch of its own gives the star.
void PaintIconPicture(Canvas& c, const std::string& shape) {
    const float s = float(c.W());
    if (shape == "heart") {
        c.Circle(s * 0.32f, s * 0.38f, s * 0.22f, ink::kRose);
        c.Circle(s * 0.68f, s * 0.38f, s * 0.22f, ink::kRose);
        c.Polygon({{s * 0.12f, s * 0.46f}, {s * 0.88f, s * 0.46f}, {s * 0.5f, s * 0.9f}}, ink::kRose);
    } else if (shape == "note") {
        c.Ellipse(s * 0.34f, s * 0.74f, s * 0.18f, s * 0.13f, ink::kGold);
        c.Line(s * 0.5f, s * 0.72f, s * 0.5f, s * 0.12f, 2.4f, ink::kGold);
        c.Line(s * 0.5f, s * 0.14f, s * 0.8f, s * 0.32f, 2.4f, ink::kGold);
    } else if (shape == "sweat") {
        c.Circle(s * 0.5f, s * 0.64f, s * 0.24f, Hex(0x8EC4E8));
        c.Polygon({{s * 0.27f, s * 0.6f}, {s * 0.73f, s * 0.6f}, {s * 0.5f, s * 0.1f}}, Hex(0x8EC4E8));
    } else if (shape == "anger") {
        for (int i = 0; i < 4; ++i) {
            float a = i * kPi / 2 + kPi / 4;
            c.Line(s * 0.5f + std::cos(a) * s * 0.12f, s * 0.5f + std::sin(a) * s * 0.12f,
                   s * 0.5f + std::cos(a) * s * 0.42f, s * 0.5f + std::sin(a) * s * 0.42f, 3, Hex(0xE04848));
        }
    } else {
        std::vector<Pt> p;
        for (int i = 0; i < 10; ++i) {
            // Outer and inner points alternate every 36 degrees. The first angle of -90 degrees
            // points straight up because y grows downwards.
            float r = i % 2 ? s * 0.2f : s * 0.46f, a = -kPi / 2 + i * kPi / 5;
            p.push_back({s * 0.5f + r * std::cos(a), s * 0.52f + r * std::sin(a)});
        }
        c.Polygon(p, ink::kGold);
    }
}

void PaintLeafSheet(Canvas& c, const std::string& kind, int cellW, int cellH, int frames, int variant) {
    // colour-keyed sprites: pure green is transparent, edges are hard
    c.Fill(Hex(0x00FF00));
    c.SetHard(true);
    Rgb body = kind == "sakura" ? Hex(0xF4B8C8) : kind == "midoriha" ? Hex(0x6EAA5A) : Hex(0xB8783E);
    Rgb vein = kind == "sakura" ? Hex(0xE88AA2) : kind == "midoriha" ? Hex(0x4A7A3A) : Hex(0x8A5228);
    body = Scale(body, 1.0f - 0.08f * variant);
    for (int f = 0; f < frames; ++f) {
        float cx = f * cellW + cellW / 2.0f, cy = cellH / 2.0f;
        // One full turn over the sheet, so the last frame leads back to the first. With 8 frames,
        // frame 0 has full width, frame 2 is edge-on and frame 4 is full again. The minimum of 2
        // below keeps a sliver visible when the cosine is near zero.
        float flip = std::cos(f * 2 * kPi / frames);  // the leaf turning over as it falls
        float rx = std::max(2.0f, std::fabs(flip) * cellW * 0.42f), ry = cellH * 0.34f;
        if (kind == "sakura") {
            c.Ellipse(cx, cy, rx * 0.8f, ry, body);
            // Painting in the key colour cuts a transparent notch into the petal, so it must come
            // after the ellipse.
            c.Polygon({{cx - rx * 0.3f, cy - ry}, {cx, cy - ry * 0.6f}, {cx + rx * 0.3f, cy - ry}}, Hex(0x00FF00));
        } else {
            c.Ellipse(cx, cy, rx, ry * 0.8f, body);
            c.Line(cx - rx * 0.9f, cy, cx + rx * 0.9f, cy, 2, vein);
            c.Line(cx + rx * 0.9f, cy, cx + rx + 4, cy + 3, 2, vein);
        }
    }
    c.SetHard(false);
}

}  // namespace demo
