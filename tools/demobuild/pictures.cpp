// Picture recipes: each line of demo/pictures.txt names a picture, a kind and
// its arguments; this file turns a kind into a painter.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <cstdio>
#include <sstream>

#include "demobuild.h"
#include "scene_art.h"
#include "text.h"
#include "ui_style.h"

namespace demo {

namespace {

// Turns one recipe into one finished bitmap: BuildPicture makes a canvas, picks a painter by the
// recipe's kind, encodes the result and files it under the recipe's name. The canvas itself is
// kept as well, because Thumbs copies from pictures drawn earlier; recipes with thumbnails must
// therefore come after the pictures they show. Painters that can reject their arguments return
// false, which BuildPicture reports with the recipe's line. Several part sheets repeat the
// geometry that Screen paints into the backgrounds, so those numbers have to change together.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    // Empty items between separators are kept, but a trailing separator adds none: "a,,b," gives
    // "a", "" and "b". An empty string gives an empty list.
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, sep)) out.push_back(item);
    return out;
}

// Both numbers must be present and positive. The outputs may already be written when this returns
// false, so callers use them only after a true result.
bool ParseSize(const std::string& s, int* w, int* h) {
    return std::sscanf(s.c_str(), "%dx%d", w, h) == 2 && *w > 0 && *h > 0;
}

// Reads each table once per run and keeps it. The returned reference stays valid while other
// tables are added, because a std::map does not move its elements. The key is the file name alone,
// so the cache assumes a single demo directory.
const std::vector<LayoutRow>& Table(BuildContext& ctx, const std::string& name) {
    static std::map<std::string, std::vector<LayoutRow>> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, ReadLayoutTable(ctx.demoDir + "/csv/" + name)).first;
    return it->second;
}

// A name not listed here is no error; it gives the deep ink colour.
Rgb Accent(const std::string& name) {
    if (name == "gold") return ink::kGold;
    if (name == "rose") return ink::kRose;
    if (name == "sage") return ink::kSage;
    if (name == "mist") return ink::kMist;
    if (name == "sky") return Hex(0x8EB4D8);
    if (name == "plum") return Hex(0xA888C8);
    return ink::kDeep;
}

// The shared backdrop of the menu screens: ink-blue paper with a border.
void ScreenBase(Canvas& c, Rgb accent) {
    c.VGradient(0, 0, 800, 600, Hex(0x1E2A48), Hex(0x141C30), 12);
    // Faint slanted rules, each rising 24 pixels from left to right. The first ends at y = 56,
    // inside the header, so the header band has to be painted after them.
    for (int i = 0; i < 12; ++i) c.Line(0, 80.0f + i * 48, 800, 56.0f + i * 48, 1, ink::kMist, 0.04f);
    c.Rect(0, 0, 800, 60, Hex(0x101828), 0.9f);
    c.Rect(0, 60, 800, 2, accent);
    c.RoundFrame(8, 8, 784, 584, 14, 1.5f, Mix(accent, ink::kMist, 0.3f), 0.6f);
}

// Paints the selected look over a tab's cell. The shape runs about 13 pixels past the bottom of
// the cell to join the tab to the page below, while the icon is centred on the cell itself.
void ActiveTab(Canvas& c, const LayoutRow& r, const std::string& icon) {
    c.RoundRect(r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h + 12.0f, 10, Hex(0x2A3A62));
    c.RoundFrame(r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h + 12.0f, 10, 1.5f, ink::kGold);
    PaintIcon(c, icon, r.x + r.w / 2.0f, r.y + r.h / 2.0f, r.h * 0.62f, ink::kGold);
}

// Paints the fixed parts of the settings screen: label plates, grooves and tick marks. Positions
// come from the layout table, so the grooves follow when a row is moved there; a row beyond the
// end of a short table is skipped.
void SliderGrooves(BuildContext& ctx, Canvas& c) {
    const auto& cfg = Table(ctx, "def_config.csv");
    // The two arrays run in parallel: a table row and its number of slider stops, where 0 means a
    // slider without fixed stops, which gets a ruler instead.
    const int rows[6] = {6, 10, 14, 18, 22, 26}, steps[6] = {3, 7, 3, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        if (rows[i] >= int(cfg.size())) continue;
        const LayoutRow& r = cfg[rows[i]];
        // The groove starts at half the row's width, where the centre of a piece of that width
        // sits when it is at the far left, and is 200 pixels long.
        float y = r.y + r.h / 2.0f, x0 = r.x + r.w / 2.0f, x1 = x0 + 200;
        c.RoundRect(r.x - 160.0f, r.y - 4.0f, 150, r.h + 8.0f, 8, Hex(0x2A3A62), 0.9f);
        c.Circle(r.x - 144.0f, y, 5, ink::kGold);
        // The label is the text of the row three further on, which needs its own bounds check.
        if (rows[i] + 3 < int(cfg.size())) DrawText(c, cfg[rows[i] + 3].text, r.x - 132.0f, y - 8, 16, ink::kPaper);
        c.RoundRect(x0 - 4, y - 3, x1 - x0 + 8, 6, 3, Hex(0x0C1222));
        c.RoundFrame(x0 - 4, y - 3, x1 - x0 + 8, 6, 3, 1, ink::kMist, 0.6f);
        // Stops are spread over steps - 1 gaps: 3 stops stand at 0, 100 and 200, and 7 stand about
        // 33.3 pixels apart. A count of 1 would divide by zero; a count of 0 never enters the
        // loop.
        for (int k = 0; k < steps[i]; ++k) c.Rect(x0 + k * 200.0f / (steps[i] - 1) - 1, y - 9, 2, 18, ink::kMist, 0.7f);
        if (steps[i] == 0)
            for (int k = 0; k <= 10; ++k) c.Rect(x0 + k * 20.0f - 0.5f, y + 6, 1, k % 5 ? 4 : 8, ink::kMist, 0.6f);
    }
    const char* labels[2] = {"未読の文章", "画面"};
    int k = 0;
    for (int row : {30, 40}) {
        // The label is taken before the bounds check so that skipping row 30 would still leave row
        // 40 with the second label.
        const char* label = labels[k++];
        if (row >= int(cfg.size())) continue;
        const LayoutRow& r = cfg[row];
        c.RoundRect(r.x - 160.0f, r.y - 4.0f, 150, r.h + 8.0f, 8, Hex(0x2A3A62), 0.9f);
        c.Circle(r.x - 144.0f, r.y + r.h / 2.0f, 5, ink::kGold);
        DrawText(c, label, r.x - 132.0f, r.y + r.h / 2.0f - 8, 16, ink::kPaper);
    }
}

// Paints a full-screen background at coordinates fixed for 800x600. An unknown style returns
// false, which fails the recipe. Within a style the order of calls is the stacking order, so
// panels and headers come before the text and icons on them.
bool Screen(BuildContext& ctx, Canvas& c, const Recipe& r) {
    const std::string style = r.Get("style");
    Rgb accent = Accent(r.Get("accent", "gold"));
    if (style == "title" || style == "menu") {
        PaintMoor(c, r.Get("time", "day"));
        // Title and menu share the whole picture; the menu is only dimmed more, at 0.45 against
        // 0.12.
        c.Rect(0, 0, 800, 600, Hex(0x101828), style == "menu" ? 0.45f : 0.12f);
        // the quill emblem and the banner the title sits on
        c.RoundRect(60, 60, 420, 150, 24, Hex(0x101828), 0.55f);
        c.RoundFrame(60, 60, 420, 150, 24, 2, accent, 0.9f);
        c.Line(100, 180, 200, 80, 5, ink::kPaper);
        // The barbs sit along the shaft from (100, 180) to (200, 80), one to each side per step.
        // With i = 0, t is 0.25 and both start at (125, 155); the last pair starts at t = 0.88,
        // short of the tip.
        for (int i = 0; i < 10; ++i) {
            float t = 0.25f + i * 0.07f, x = 100 + 100 * t, y = 180 - 100 * t;
            c.Line(x, y, x + 30, y + 6, 4, ink::kPaper, 0.9f);
            c.Line(x, y, x - 6, y - 30, 4, ink::kPaper, 0.9f);
        }
        DrawText(c, "霧の郵便局", 226, 86, 44, ink::kPaper, 1.0f, Align::kLeft, true);
        c.Rect(228, 146, 230, 2, accent, 0.85f);
        DrawText(c, "Quillmoor", 230, 156, 24, accent);
        // the column the buttons stand in
        c.RoundRect(540, 286, 240, 300, 18, Hex(0x101828), 0.45f);
        return true;
    }
    if (style == "history") {
        c.VGradient(0, 0, 800, 600, Hex(0x141C30), Hex(0x0C1222), 8);
        // Three entry panels, 170 pixels apart and 158 high, which leaves 12 pixels between them:
        // they start at y = 57, 227 and 397.
        for (int k = 0; k < 3; ++k) {
            float y = 61.0f + 170 * k;
            c.RoundRect(16, y - 4, 680, 158, 12, Hex(0x1E2A48), 0.9f);
            c.Rect(120, y + 10, 2, 130, accent, 0.5f);
        }
        c.Rect(0, 0, 800, 50, Hex(0x101828));
        c.Rect(0, 50, 800, 2, accent);
        PaintIcon(c, "log", 36, 25, 26, accent);
        DrawText(c, "バックログ", 62, 13, 24, ink::kPaper, 1.0f, Align::kLeft, true);
        return true;
    }
    if (style == "save" || style == "load" || style == "config") {
        ScreenBase(c, accent);
        const auto& sl = Table(ctx, "def_saveload.csv");
        // The row of def_saveload.csv that holds this screen's own tab. If the table is too short,
        // the tab is left out and the screen still counts as drawn.
        int tabRow = style == "save" ? 6 : style == "load" ? 2 : 72;
        if (tabRow < int(sl.size())) ActiveTab(c, sl[tabRow], "tab-" + style);
        const char* title = style == "save" ? "セーブ" : style == "load" ? "ロード" : "設定";
        // Between the title button and the close button, clear of the scroll column.
        DrawText(c, title, 620, 22, 22, accent, 0.9f, Align::kCentre, true);
        if (style == "config") {
            c.RoundRect(40, 90, 720, 480, 16, Hex(0x101828), 0.6f);
            SliderGrooves(ctx, c);
        } else if (47 < int(sl.size())) {
            const LayoutRow& t = sl[47];
            // The groove is centred on the row's width and reaches 490 pixels further down than
            // the row's own height.
            c.RoundRect(t.x + t.w / 2.0f - 4, t.y, 8, t.h + 490.0f, 4, Hex(0x0C1222));
        }
        return true;
    }
    if (style == "gallery" || style == "memory") {
        ScreenBase(c, accent);
        PaintIcon(c, style == "gallery" ? "gallery" : "memory", 52, 32, 34, accent);
        DrawText(c, style == "gallery" ? "ＣＧ鑑賞" : "回想", 84, 18, 26, ink::kPaper, 1.0f, Align::kLeft, true);
        c.RoundRect(40, 76, 720, 450, 16, Hex(0x101828), 0.5f);
        return true;
    }
    if (style == "sound") {
        ScreenBase(c, accent);
        DrawText(c, "音楽鑑賞", 772, 70, 22, accent, 0.9f, Align::kRight, true);
        c.RoundRect(4, 6, 412, 470, 12, Hex(0x101828), 0.6f);
        c.RoundRect(424, 220, 150, 210, 12, Hex(0x101828), 0.6f);
        return true;
    }
    // One background for three modes. Pictures and replay get the narrow panel and the five tabs;
    // music gets the wide panel and the list rows.
    if (style == "omake") {
        ScreenBase(c, accent);
        DrawText(c, r.Get("title", "おまけ"), 24, 18, 26, ink::kPaper, 1.0f, Align::kLeft, true);
        const std::string mode = r.Get("mode", "pictures");
        c.RoundRect(12, 62, mode == "music" ? 776 : 540, 420, 14, Hex(0x101828), 0.55f);
        c.Rect(0, 512, 800, 88, Hex(0x101828), 0.8f);
        // The normal looks of the tabs and buttons; the screen draws the
        // current and hovered ones over them.
        if (mode != "music")
            for (int j = 0; j < 5; ++j) {
                // Same shapes as the tabs in OmakeParts, moved down by 416 pixels (107 there, 523
                // here). They must match, or this look would show around the edges of the one
                // drawn over it.
                c.RoundRect(48 + 71.0f * j + 2, 523, 60, 62, 10, Hex(0x2A3450), 0.9f);
                c.Circle(48 + 71.0f * j + 32, 544, 11, ink::kMist, 0.6f);
                c.Polygon({{48 + 71.0f * j + 16, 578}, {48 + 71.0f * j + 48, 578}, {48 + 71.0f * j + 42, 558},
                           {48 + 71.0f * j + 22, 558}},
                          ink::kMist, 0.6f);
            }
        // The left edges used below, 462, 575 and 688, are 113 pixels apart. Box and icon offsets
        // equal those of the large buttons in OmakeParts, so the hovered look covers this one.
        auto button = [&](float x, const char* icon) {
            c.RoundRect(x + 2, 547, 108, 51, 12, Scale(ink::kDeep, 0.85f), 0.95f);
            c.RoundFrame(x + 2, 547, 108, 51, 12, 1.2f, ink::kMist, 0.7f);
            PaintIcon(c, icon, x + 56, 572.5f, 30, ink::kMist);
        };
        // Of the three icons memory, start and gallery, each mode leaves one out: gallery for
        // pictures, memory for replay, start otherwise.
        if (mode == "pictures") {
            button(575, "memory");
            button(462, "start");
        } else if (mode == "replay") {
            button(575, "gallery");
            button(462, "start");
        } else {
            button(575, "memory");
            button(462, "gallery");
        }
        button(688, "close");
        if (mode == "music")
            for (int k = 0; k < 25; ++k) {
                // Integer division picks the column and the remainder the row: entries 0 to 12
                // fill the left column and 13 to 24 the right, so k = 13 lands at (420, 85).
                const float x = 72 + 348.0f * (k / 13), y = 85 + 34.0f * (k % 13);
                c.RoundRect(x + 1, y + 1, 306, 26, 8, Hex(0x1E2A48), 0.9f);
                c.Circle(x + 16, y + 14, 5, ink::kMist, 0.7f);
                // The bar stands in for a title, and its length varies by a fixed formula: k = 4
                // gives 100 + 164 % 150 = 114 pixels. MusicRows uses the same formula, so that its
                // rows line up with these.
                c.Rect(x + 32, y + 13, 100.0f + (k * 41) % 150, 2, ink::kMist, 0.6f);
            }
        return true;
    }
    if (style == "plain") {
        c.Fill(accent);
        return true;
    }
    return false;
}

// The novel style has fixed coordinates for a full 800x600 picture; the other windows scale with
// the canvas. A style other than novel and letter gets the blue window, and no style is rejected.
bool Window(Canvas& c, const std::string& style) {
    const float w = float(c.W()), h = float(c.H());
    if (style == "novel") {
        c.Fill({0, 0, 0}, 0.0f);
        c.RoundRect(96, 190, 608, 380, 20, Hex(0x101828), 0.72f);
        c.RoundFrame(96, 190, 608, 380, 20, 2, ink::kGold, 0.8f);
        c.Rect(120, 236, 560, 1, ink::kGold, 0.6f);
        return true;
    }
    Rgb body = style == "letter" ? Hex(0x3A2A22) : Hex(0x14203A);
    Rgb edge = style == "letter" ? Hex(0xD8B880) : Mix(ink::kMist, ink::kGold, 0.35f);
    // BuildPicture hands over an opaque canvas, so the alpha has to be cleared before the
    // translucent body is laid down.
    c.Fill(body, 0.0f);
    c.RoundRect(8, 8, w - 16, h - 12, 16, body, 0.8f);
    c.VGradient(14, 12, w - 28, 30, Scale(body, 1.5f), body, 4, 0.5f);
    c.RoundFrame(8, 8, w - 16, h - 12, 16, 1.5f, edge, 0.9f);
    c.RoundFrame(14, 14, w - 28, h - 24, 12, 1, edge, 0.3f);
    // A dot in each corner, 12 pixels in from the panel's edges. The lower pair uses h - 16 rather
    // than h - 20 because the panel ends 4 pixels above the bottom but 8 from the sides.
    if (style == "letter")
        for (float x : {20.0f, w - 20})
            for (float y : {20.0f, h - 16}) c.Circle(x, y, 5, edge);
    return true;
}

void Plates(BuildContext& ctx, Canvas& c) {
    // one 192x32 plate per speaker of nama_data.csv; the cell at (0, 160) stays empty
    const Rgb colours[4] = {ink::kRose, ink::kSage, ink::kGold, ink::kGrey};
    int i = 0;
    std::ifstream in(ctx.demoDir + "/csv/nama_data.csv");
    // Each line holds the name and the plate's x and y. Reading stops at the first empty line or
    // the first with fewer than three fields, so nothing after it gets a plate. Colours repeat
    // after four speakers.
    for (std::string line; std::getline(in, line) && !line.empty(); ++i) {
        auto f = Split(line, ',');
        if (f.size() < 3) break;
        float x = float(std::atoi(f[1].c_str())), y = float(std::atoi(f[2].c_str()));
        Rgb col = colours[i % 4];
        c.RoundRect(x + 2, y + 2, 188, 28, 12, Hex(0x14203A), 0.9f);
        c.RoundFrame(x + 2, y + 2, 188, 28, 12, 1.5f, col);
        c.Circle(x + 18, y + 16, 6, col);
        DrawText(c, f[0], x + 34, y + 7, 18, ink::kPaper, 1.0f, Align::kLeft, true);
    }
}

// Writes a grey picture whose brightness is the mask value; it stays a 24-bit bitmap without an
// alpha plane. An unknown shape comes out black.
void Mask(Canvas& c, const std::string& shape) {
    const float w = float(c.W()), h = float(c.H());
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) {
            float v = 0;
            if (shape == "wipe") {
                // Dividing by w - 1 makes the last column exactly 1, so the wipe covers the full
                // range. The picture must be at least two pixels wide.
                v = x / (w - 1);
            } else if (shape == "radial" || shape == "glow") {
                // Distance from the centre, scaled so that the corners are 1. The glow below falls
                // off faster and reaches 0 at d = 0.625.
                float d = std::hypot(x - w / 2, y - h / 2) / std::hypot(w / 2, h / 2);
                v = shape == "radial" ? d : std::max(0.0f, 1 - d * 1.6f);
            } else if (shape == "weather") {
                // Black down to 55% of the height, then a ramp. At a height of 600 it starts at y
                // = 330, and y = 465 gives 0.5, which rounds to level 32 of 63, a grey of about
                // 129.5.
                v = y < h * 0.55f ? 0.0f : (y - h * 0.55f) / (h * 0.45f);
            }
            float q = std::round(v * 63) / 63 * 255;  // 64 levels keep it small
            c.Set(x, y, {q, q, q}, 1.0f);
        }
}

void Flake(Canvas& c) {
    c.Fill({0, 0, 0});
    float r = c.W() / 2.0f;
    // Goes from the largest disc to the smallest, since each covers the middle of the one before.
    // The outermost has 1/9 of the paper colour's brightness and the innermost 8/9. Centre and
    // radius both come from the width, so the picture is meant to be square.
    for (int i = 8; i >= 1; --i) c.Circle(r, r, r * i / 8, Scale(ink::kPaper, 1.0f - i / 9.0f), 1.0f);
}

// A brown vignette in flat 4x4 blocks, which compress well. The blocks fit exactly when both sides
// are multiples of 4, as with 800x600.
void Filter(Canvas& c) {
    for (int y = 0; y < c.H(); y += 4)
        for (int x = 0; x < c.W(); x += 4) {
            // 500 is the distance from (400, 300) to a corner of an 800x600 picture, so the blend
            // reaches the dark tone right there.
            float d = std::hypot(x - 400.0f, y - 300.0f) / 500;
            Rgb tone = Mix(Hex(0x5A3A1A), Hex(0x1A0E04), std::min(1.0f, d));
            // Rounding each channel to a multiple of 4 makes more neighbouring blocks equal: the
            // centre tone (90, 58, 26) becomes (92, 60, 28).
            tone = {std::round(tone.r / 4) * 4, std::round(tone.g / 4) * 4, std::round(tone.b / 4) * 4};
            for (int yy = y; yy < y + 4; ++yy)
                for (int xx = x; xx < x + 4; ++xx) c.Set(xx, yy, tone, 1.0f);
        }
}

// Thumbnails of other pictures, laid out in a grid of cells.
bool Thumbs(BuildContext& ctx, Canvas& c, const Recipe& r) {
    int cw = 0, ch = 0;
    if (!ParseSize(r.Get("cell"), &cw, &ch)) return false;
    // The column count must be positive, as it divides the cell index below.
    int cols = r.GetInt("cols", 1);
    auto cells = Split(r.Get("cells"), ',');
    c.Fill(Hex(0x101828));
    for (size_t k = 0; k < cells.size(); ++k) {
        // Cells fill row by row: with 4 columns of 100x75 cells, entry 5 goes to (100, 75).
        int x = int(k % cols) * cw, y = int(k / cols) * ch;
        auto it = ctx.data.canvases.find(cells[k]);
        // A dash leaves its cell as background but still takes up a place, so later thumbnails
        // keep their positions.
        if (cells[k] == "-" ) continue;
        if (it == ctx.data.canvases.end()) {
            std::fprintf(stderr, "demobuild: %s: thumbnail of %s, which is not drawn yet\n", r.name.c_str(),
                         cells[k].c_str());
            return false;
        }
        // the view a player sees first: the left 800x600 of wide pictures
        const Canvas& src = *it->second;
        // The limits keep the copied area inside pictures smaller than the screen. The view is
        // then stretched to the cell, so proportions hold only if the cell has the view's shape.
        Canvas view(std::min(800, src.W()), std::min(600, src.H()));
        view.CopyRect(src, 0, 0, view.W(), view.H(), 0, 0);
        c.DrawScaled(view, x, y, cw, ch);
    }
    return true;
}

// Title strips: a framed band per cell with a numbered marker.
bool Strips(Canvas& c, const Recipe& r) {
    int cw = 0, ch = 0;
    if (!ParseSize(r.Get("cell"), &cw, &ch)) return false;
    int count = r.GetInt("count", 1);
    Rgb accent = Accent(r.Get("accent", "gold"));
    c.Fill(Hex(0x101828), 0.0f);
    for (int k = 0; k < count; ++k) {
        float y = float(k * ch);
        c.RoundRect(1, y + 2, cw - 2.0f, ch - 4.0f, 6, Hex(0x14203A), 0.95f);
        c.RoundFrame(1, y + 2, cw - 2.0f, ch - 4.0f, 6, 1, accent);
        c.Circle(12.0f, y + ch / 2.0f, 3, accent);
        auto titles = Split(r.Get("titles"), ',');
        // Cells beyond the list of titles are numbered from 1, so k = 2 without a title reads
        // "No.3". A title left empty between two commas stays empty.
        std::string t = k < int(titles.size()) ? titles[size_t(k)] : "No." + std::to_string(k + 1);
        DrawText(c, t, 24, y + ch / 2.0f - 7, 14, ink::kPaper);
    }
    return true;
}

void HeroineStrip(Canvas& c, const Recipe& r) {
    Rgb accent = Accent(r.Get("accent", "rose"));
    c.Fill(Hex(0x101828), 0.0f);
    const float h = float(c.H());
    // Laid on the extras screen's background at (256, 56) or (312, 56): the
    // heroine stands right of the grid (screen x 556 on), and in picture mode
    // her page buttons wait under the grid (screen 259 + 56i, 470).
    const float x0 = float(c.W()) - 240, w = 240;
    c.Polygon({{x0 + w * 0.45f, 0}, {x0 + w, 0}, {x0 + w, h}, {x0 + w * 0.6f, h}}, accent, 0.35f);
    c.Circle(x0 + w * 0.78f, h * 0.32f, w * 0.14f, accent, 0.85f);
    c.Polygon({{x0 + w * 0.6f, h * 0.95f}, {x0 + w * 0.96f, h * 0.95f}, {x0 + w * 0.88f, h * 0.48f},
               {x0 + w * 0.68f, h * 0.48f}},
              accent, 0.85f);
    if (r.Get("mode") == "replay") c.Ring(x0 + w * 0.78f, h * 0.32f, w * 0.18f, 3, ink::kPaper, 0.8f);
    for (int i = 0; i < r.GetInt("pages", 0); ++i) {
        const float x = 3 + 56.0f * i, y = 414;
        // Same outline and dots as the page buttons in OmakeParts, so the current and hovered
        // looks fit over these.
        c.RoundRect(x + 2, y + 2, 52, 31, 8, Scale(ink::kDeep, 0.8f), 0.9f);
        c.RoundFrame(x + 2, y + 2, 52, 31, 8, 1.2f, accent, 0.8f);
        // Page i shows i + 1 dots centred on the button: for i = 2 the offsets are -10, 0 and 10.
        for (int d = 0; d <= i; ++d) c.Circle(x + 28 + (d - i / 2.0f) * 10, y + 17.5f, 3.5f, ink::kMist);
    }
}

void SoundParts(Canvas& c) {
    c.Fill(Hex(0x00FF00));
    // Hard edges keep every pixel either pure key green or pure drawing; a blended edge would no
    // longer match the key. This sheet is saved without an alpha plane, so the key is its only
    // transparency.
    c.SetHard(true);
    const char* icons[3] = {"auto", "skip", "close"};
    for (int b = 0; b < 3; ++b)
        for (int look = 0; look < 3; ++look) {
            // The close button has two looks only, and its third cell stays key green.
            if (b == 2 && look == 2) continue;
            float x = b * 60.0f, y = look * 71.0f;
            Rgb face = look == 0 ? ink::kDeep : look == 1 ? Mix(ink::kDeep, ink::kGold, 0.3f) : ink::kGold;
            // The third look is just a ring with no face, so the button underneath remains visible
            // through it.
            if (look == 2) {
                c.Ring(x + 30, y + 35, 26, 3, ink::kGold);
                continue;
            }
            c.RoundRect(x + 2, y + 2, 56, 67, 10, face);
            c.RoundFrame(x + 2, y + 2, 56, 67, 10, 2, ink::kMist);
            PaintIcon(c, icons[b], x + 30, y + 35, 28, ink::kPaper);
        }
    c.SetHard(false);
}

void SoundTitles(Canvas& c) {
    c.Fill(Hex(0x00FF00));
    c.SetHard(true);
    for (int k = 0; k < 14; ++k) {
        float y = k * 25.0f;
        c.RoundRect(1, y + 1, 398, 23, 8, Hex(0x1E2A48));
        c.Circle(14, y + 12.5f, 5, ink::kGold);
        // Placeholder bars of varying length: k = 5 gives 120 + 185 % 160 = 145 pixels. The
        // longest possible, 279, still ends inside the row.
        c.Rect(28, y + 11, 120.0f + (k * 37) % 160, 2, ink::kMist);
    }
    c.SetHard(false);
}

// Packs the overlays of the extras screen into one sheet, in bands from top to bottom: page
// buttons, tabs, large buttons, then frames and locked cells. The positions are fixed numbers, so
// moving a part here means that whatever cuts it out must move too.
void OmakeParts(Canvas& c) {
    c.Fill(Hex(0x101828), 0.0f);
    const Rgb heroines[5] = {ink::kRose, ink::kSage, Hex(0x8EB4D8), Hex(0xA888C8), ink::kGold};
    // page buttons: current, hovered, hovered and held
    for (int i = 0; i < 3; ++i)
        for (int look = 0; look < 3; ++look) {
            float x = i * 56.0f, y = look * 35.0f;
            // The current page is plain; hovering mixes in 40% gold and holding 60%.
            c.RoundRect(x + 2, y + 2, 52, 31, 8, look == 0 ? ink::kDeep : Mix(ink::kDeep, ink::kGold, 0.2f + 0.2f * look));
            for (int d = 0; d <= i; ++d) c.Circle(x + 28 + (d - i / 2.0f) * 10, y + 17.5f, 3.5f, ink::kPaper);
        }
    for (int j = 0; j < 5; ++j) {
        float x = j * 64.0f;
        c.RoundRect(x + 2, 107, 60, 62, 10, heroines[j]);
        c.Circle(x + 32, 128, 11, ink::kPaper);
        c.Polygon({{x + 16, 162}, {x + 48, 162}, {x + 42, 142}, {x + 22, 142}}, ink::kPaper);
    }
    const char* icons[4] = {"memory", "start", "gallery", "close"};
    for (int b = 0; b < 4; ++b)
        for (int held = 0; held < 2; ++held) {
            // The held row lies above the hovered one in the sheet, although the loop paints
            // hovered first. A held button is darker and its icon sits one pixel lower, so it
            // looks pressed.
            float x = b * 112.0f, y = held ? 171.0f : 226.0f;
            c.RoundRect(x + 2, y + 2, 108, 51, 12, held ? Scale(ink::kDeep, 0.7f) : Mix(ink::kDeep, ink::kGold, 0.3f));
            c.RoundFrame(x + 2, y + 2, 108, 51, 12, 1.5f, ink::kGold);
            PaintIcon(c, icons[b], x + 56, y + 27.5f + held, 30, ink::kPaper);
        }
    // hover frame, then the three locked looks and the backdrop
    c.RoundFrame(1, 282, 134, 96, 8, 3, ink::kGold);
    const Rgb locks[3] = {Hex(0x2A3450), Hex(0x3A2A44), Hex(0x243A34)};
    // The cells are not in left-to-right order: index 0 is the rightmost and the only one without
    // a lock icon. The outline drawn after the loop lies one pixel inside it.
    const float lx[3] = {392, 136, 264};
    for (int i = 0; i < 3; ++i) {
        c.Rect(lx[i], 281, 125, 94, locks[i]);
        if (i > 0) PaintIcon(c, "protect", lx[i] + 62.5f, 328, 34, ink::kGrey);
    }
    c.RoundFrame(393, 282, 123, 92, 6, 1.5f, ink::kMist, 0.7f);
}

// Three looks side by side for each of 25 rows, in cells of 308x28. Box, dot and bar have the same
// offsets as the rows that Screen paints in music mode, so a cell laid at a row's origin covers
// it.
void MusicRows(Canvas& c) {
    c.Fill(Hex(0x101828), 0.0f);
    for (int k = 0; k < 25; ++k)
        for (int look = 0; look < 3; ++look) {
            float x = look * 308.0f, y = k * 28.0f;
            Rgb face = look == 0 ? Scale(ink::kDeep, 0.7f) : look == 1 ? Mix(ink::kDeep, ink::kGold, 0.45f)
                                                                          : Mix(ink::kDeep, ink::kMist, 0.25f);
            c.RoundRect(x + 1, y + 1, 306, 26, 8, face, 0.95f);
            c.Circle(x + 16, y + 14, 5, look == 1 ? ink::kPaper : ink::kGold);
            c.Rect(x + 32, y + 13, 100.0f + (k * 41) % 150, 2, ink::kPaper, 0.7f);
        }
}

}  // namespace

// Draws, encodes and stores one picture. The size defaults to 800x600, and a size that is given
// must be valid even for kinds that work out their own. On failure nothing is stored.
bool BuildPicture(BuildContext& ctx, const Recipe& r) {
    int w = 800, h = 600;
    if (r.args.count("size") && !ParseSize(r.Get("size"), &w, &h)) {
        std::fprintf(stderr, "demobuild: pictures.txt:%d: bad size\n", r.line);
        return false;
    }
    auto c = std::make_shared<Canvas>(w, h);
    // Decides the file format: kinds that set alpha get the extra alpha plane, the others are
    // saved as plain 24-bit pixels.
    bool alpha = false, ok = true;
    const std::string& k = r.kind;
    if (k == "moor") {
        PaintMoor(*c, r.Get("time", "day"));
    } else if (k == "room") {
        PaintRoom(*c, r.GetInt("lit", 1) != 0);
    } else if (k == "map") {
        PaintMap(*c);
    } else if (k == "mapmask") {
        PaintMapMask(*c);
    } else if (k == "letter") {
        PaintLetter(*c, r.GetInt("close", 0) != 0);
    } else if (k == "lantern") {
        PaintLantern(*c);
    } else if (k == "candle") {
        PaintCandle(*c, r.GetInt("frame", 0));
    } else if (k == "character") {
        *c = Canvas(w, h, Hex(0x000000), 0.0f);
        PaintCharacter(*c, r.Get("who"), r.Get("pose", "a"));
        alpha = true;
    } else if (k == "icon") {
        *c = Canvas(w, h, Hex(0x000000), 0.0f);
        PaintIconPicture(*c, r.Get("shape"));
        alpha = true;
    } else if (k == "leaves") {
        int cw = 0, ch = 0;
        ok = ParseSize(r.Get("cell"), &cw, &ch);
        // The sheet is one row of frames, so its size comes from the cell: 8 frames of 40x40 make
        // a 320x40 canvas. The painter is skipped if the cell size did not parse.
        int frames = r.GetInt("frames", 1);
        *c = Canvas(cw * frames, ch);
        if (ok) PaintLeafSheet(*c, r.Get("leaf"), cw, ch, frames, r.GetInt("variant", 0));
    } else if (k == "mask") {
        Mask(*c, r.Get("shape"));
    } else if (k == "flake") {
        Flake(*c);
    } else if (k == "filter") {
        Filter(*c);
    } else if (k == "window") {
        ok = Window(*c, r.Get("style"));
        alpha = true;
    } else if (k == "plates") {
        *c = Canvas(w, h, Hex(0x14203A), 0.0f);
        Plates(ctx, *c);
        alpha = true;
    } else if (k == "screen") {
        ok = Screen(ctx, *c, r);
    } else if (k == "thumbs") {
        ok = Thumbs(ctx, *c, r);
    } else if (k == "strips") {
        ok = Strips(*c, r);
        alpha = true;
    } else if (k == "heroine") {
        HeroineStrip(*c, r);
        alpha = true;
    } else if (k == "soundparts") {
        SoundParts(*c);
    } else if (k == "soundtitles") {
        SoundTitles(*c);
    } else if (k == "omakeparts") {
        OmakeParts(*c);
        alpha = true;
    } else if (k == "musicrows") {
        MusicRows(*c);
        alpha = true;
    } else {
        std::fprintf(stderr, "demobuild: pictures.txt:%d: unknown kind %s\n", r.line, k.c_str());
        return false;
    }
    if (!ok) {
        std::fprintf(stderr, "demobuild: pictures.txt:%d: cannot draw %s\n", r.line, r.name.c_str());
        return false;
    }
    ctx.data.pictures[r.name] = c->EncodeBmp(alpha);
    // Kept for Thumbs, which looks pictures up by recipe name. A later recipe with the same name
    // replaces both entries.
    ctx.data.canvases[r.name] = c;
    return true;
}

}  // namespace demo
