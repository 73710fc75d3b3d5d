/*
 * Paints the parts of the interface by name, using plain shapes on a Canvas. PaintPart picks a
 * branch by the look string and fills the given rectangle; the button looks share one lambda that
 * draws the plate and then either an icon with a caption or an icon alone. PaintIcon picks its
 * shapes by name in the same way and sizes them from a centre and one length. Shapes are laid over
 * each other in call order, so a shadow or plate has to be painted before what sits on it.
 */
#include "ui_style.h"

#include "text.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

constexpr float kPi = 3.14159265f;

// Captions of the buttons wide enough to carry one beside their icon.
const char* Caption(const std::string& icon) {
    // The result points at a string literal, so it stays valid for the caller. Names that mean the
    // same thing on different screens, such as "save" and "tab-save", have entries of their own.
    static const std::pair<const char*, const char*> kCaptions[] = {
        {"start", "はじめから"}, {"continue", "つづきから"}, {"config", "設定"},  {"gallery", "ＣＧ鑑賞"},
        {"memory", "回想"},     {"exit", "終了"},           {"title", "タイトルへ"}, {"tab-memory", "回想へ"},
        {"tab-cg", "ＣＧへ"},   {"tab-save", "セーブ"},      {"tab-load", "ロード"}, {"tab-config", "設定"},
        {"save", "セーブ"},     {"load", "ロード"},          {"delete", "削除"},    {"protect", "保護"},
        {"yes", "はい"},        {"no", "いいえ"},            {"close", "閉じる"},   {"off", "しない"},
        {"on", "する"},         {"window", "ウィンドウ"},     {"full", "全画面"}};
    for (auto& [k, v] : kCaptions)
        if (icon == k) return v;
    // Null tells the button code to draw the icon alone, as for "log" or "skip".
    return nullptr;
}

// Builds an arrowhead pointing right, its tip s from the centre and its base 0.6 s behind, then
// turns it by dir quarter turns. As y grows downward, a positive angle turns clockwise on screen:
// dir 1 moves the tip from (s, 0) to (0, s), which is below the centre.
void Triangle(Canvas& c, float cx, float cy, float s, float dir, Rgb col, float a) {
    // dir: 0 right, 1 down, 2 left, 3 up
    std::vector<Pt> p = {{s, 0}, {-s * 0.6f, -s * 0.8f}, {-s * 0.6f, s * 0.8f}};
    float ang = dir * kPi / 2;
    for (auto& q : p) {
        // Both new coordinates are worked out from the old point before it is overwritten;
        // assigning q.x first would spoil the y term.
        float x = q.x * std::cos(ang) - q.y * std::sin(ang), y = q.x * std::sin(ang) + q.y * std::cos(ang);
        q = {cx + x, cy + y};
    }
    c.Polygon(p, col, a);
}

// Eight short thick lines, 45 degrees apart and running from 0.55 r to r, form the teeth; the ring
// then joins their inner ends.
void Gear(Canvas& c, float cx, float cy, float r, Rgb col, float a) {
    for (int i = 0; i < 8; ++i) {
        float ang = i * kPi / 4;
        c.Line(cx + std::cos(ang) * r * 0.55f, cy + std::sin(ang) * r * 0.55f, cx + std::cos(ang) * r,
               cy + std::sin(ang) * r, r * 0.32f, col, a);
    }
    c.Ring(cx, cy, r * 0.62f, r * 0.28f, col, a);
}

}  // namespace

// Offsets are fractions of s around the centre, so a glyph keeps its shape at different sizes. The
// largest, "full", reaches 0.6 s to each side, a little outside a box of side s. A name that
// matches no branch gives a small dot instead of an error.
void PaintIcon(Canvas& c, const std::string& icon, float cx, float cy, float s, Rgb col, float a) {
    // Strokes grow with the icon but stay at least 1.5 thick: s = 20 gives 2.4, while s = 10 would
    // give 1.2 and is raised to 1.5.
    const float lw = std::max(1.5f, s * 0.12f);
    if (icon == "save" || icon == "tab-save") {
        c.Line(cx, cy - s * 0.45f, cx, cy + s * 0.1f, lw, col, a);
        // Direction 1 points the arrow down at the base line; the load icon uses direction 3 for
        // an arrow leaving it.
        Triangle(c, cx, cy + s * 0.12f, s * 0.22f, 1, col, a);
        c.Line(cx - s * 0.45f, cy + s * 0.42f, cx + s * 0.45f, cy + s * 0.42f, lw, col, a);
    } else if (icon == "load" || icon == "tab-load") {
        c.Line(cx, cy - s * 0.2f, cx, cy + s * 0.3f, lw, col, a);
        Triangle(c, cx, cy - s * 0.25f, s * 0.22f, 3, col, a);
        c.Line(cx - s * 0.45f, cy + s * 0.42f, cx + s * 0.45f, cy + s * 0.42f, lw, col, a);
    } else if (icon == "log") {
        for (int i = -1; i <= 1; ++i)
            c.Line(cx - s * 0.4f, cy + i * s * 0.3f, cx + s * 0.4f, cy + i * s * 0.3f, lw, col, a);
    } else if (icon == "skip") {
        Triangle(c, cx - s * 0.18f, cy, s * 0.3f, 0, col, a);
        Triangle(c, cx + s * 0.25f, cy, s * 0.3f, 0, col, a);
    } else if (icon == "auto" || icon == "start") {
        Triangle(c, cx + s * 0.06f, cy, s * 0.34f, 0, col, a);
        // The ring is what tells "auto" from "start", as both share the triangle.
        if (icon == "auto") c.Ring(cx, cy, s * 0.5f, lw * 0.7f, col, a);
    } else if (icon == "title") {
        c.Polygon({{cx - s * 0.5f, cy}, {cx, cy - s * 0.5f}, {cx + s * 0.5f, cy}}, col, a);
        c.Rect(cx - s * 0.32f, cy, s * 0.64f, s * 0.42f, col, a);
    } else if (icon == "hide") {
        c.RoundFrame(cx - s * 0.5f, cy - s * 0.35f, s, s * 0.7f, 2, lw * 0.8f, col, a);
        c.Line(cx - s * 0.25f, cy + s * 0.1f, cx + s * 0.25f, cy + s * 0.1f, lw, col, a);
    } else if (icon == "mute") {
        c.Polygon({{cx - s * 0.45f, cy - s * 0.15f}, {cx - s * 0.2f, cy - s * 0.15f}, {cx + s * 0.1f, cy - s * 0.45f},
                   {cx + s * 0.1f, cy + s * 0.45f}, {cx - s * 0.2f, cy + s * 0.15f}, {cx - s * 0.45f, cy + s * 0.15f}},
                  col, a);
        // Two crossed strokes stand beside the speaker, where the "voice" icon has a ring.
        c.Line(cx + s * 0.22f, cy - s * 0.18f, cx + s * 0.5f, cy + s * 0.18f, lw * 0.8f, col, a);
        c.Line(cx + s * 0.22f, cy + s * 0.18f, cx + s * 0.5f, cy - s * 0.18f, lw * 0.8f, col, a);
    } else if (icon == "close" || icon == "no" || icon == "delete") {
        c.Line(cx - s * 0.35f, cy - s * 0.35f, cx + s * 0.35f, cy + s * 0.35f, lw, col, a);
        c.Line(cx - s * 0.35f, cy + s * 0.35f, cx + s * 0.35f, cy - s * 0.35f, lw, col, a);
    } else if (icon == "yes") {
        c.Line(cx - s * 0.4f, cy, cx - s * 0.1f, cy + s * 0.3f, lw, col, a);
        c.Line(cx - s * 0.1f, cy + s * 0.3f, cx + s * 0.42f, cy - s * 0.35f, lw, col, a);
    } else if (icon == "top" || icon == "up" || icon == "down" || icon == "bottom") {
        bool upward = icon == "top" || icon == "up";
        // The triangle is moved 0.08 s away from the side it points to, which leaves a gap for the
        // bar of "top" and "bottom": its tip ends 0.28 s from the centre and the bar lies at 0.42
        // s.
        Triangle(c, cx, cy + (upward ? s * 0.08f : -s * 0.08f), s * 0.36f, upward ? 3 : 1, col, a);
        if (icon == "top") c.Line(cx - s * 0.35f, cy - s * 0.42f, cx + s * 0.35f, cy - s * 0.42f, lw, col, a);
        if (icon == "bottom") c.Line(cx - s * 0.35f, cy + s * 0.42f, cx + s * 0.35f, cy + s * 0.42f, lw, col, a);
    } else if (icon == "first" || icon == "prev" || icon == "next" || icon == "last") {
        bool back = icon == "first" || icon == "prev";
        // Same idea sideways: the tip ends 0.30 s from the centre and the bar of "first" or "last"
        // lies at 0.38 s.
        Triangle(c, cx + (back ? s * 0.06f : -s * 0.06f), cy, s * 0.36f, back ? 2 : 0, col, a);
        if (icon == "first") c.Line(cx - s * 0.38f, cy - s * 0.35f, cx - s * 0.38f, cy + s * 0.35f, lw, col, a);
        if (icon == "last") c.Line(cx + s * 0.38f, cy - s * 0.35f, cx + s * 0.38f, cy + s * 0.35f, lw, col, a);
    } else if (icon == "protect") {
        c.Ring(cx, cy - s * 0.18f, s * 0.25f, lw * 0.8f, col, a);
        // The body comes after the ring and covers its lower end, so the ring reads as the shackle
        // of a padlock.
        c.RoundRect(cx - s * 0.36f, cy - s * 0.05f, s * 0.72f, s * 0.5f, 2, col, a);
    } else if (icon == "config" || icon == "tab-config") {
        Gear(c, cx, cy, s * 0.48f, col, a);
    } else if (icon == "continue") {
        // The fourth point, at 0.2 s below the centre between corners at 0.45 s, cuts the notch
        // into the lower edge of the ribbon.
        c.Polygon({{cx - s * 0.3f, cy - s * 0.45f}, {cx + s * 0.3f, cy - s * 0.45f}, {cx + s * 0.3f, cy + s * 0.45f},
                   {cx, cy + s * 0.2f}, {cx - s * 0.3f, cy + s * 0.45f}},
                  col, a);
    } else if (icon == "gallery" || icon == "tab-cg") {
        c.RoundFrame(cx - s * 0.5f, cy - s * 0.38f, s, s * 0.76f, 2, lw * 0.8f, col, a);
        c.Polygon({{cx - s * 0.4f, cy + s * 0.28f}, {cx - s * 0.1f, cy - s * 0.1f}, {cx + s * 0.1f, cy + s * 0.1f},
                   {cx + s * 0.25f, cy - s * 0.02f}, {cx + s * 0.4f, cy + s * 0.28f}},
                  col, a);
    } else if (icon == "memory" || icon == "tab-memory") {
        c.Polygon({{cx - s * 0.5f, cy - s * 0.35f}, {cx, cy - s * 0.25f}, {cx, cy + s * 0.42f}, {cx - s * 0.5f, cy + s * 0.32f}},
                  col, a);
        // The right page starts 0.04 s past the centre and is fainter, so the two halves do not
        // merge into one shape.
        c.Polygon({{cx + s * 0.5f, cy - s * 0.35f}, {cx + s * 0.04f, cy - s * 0.25f}, {cx + s * 0.04f, cy + s * 0.42f},
                   {cx + s * 0.5f, cy + s * 0.32f}},
                  col, a * 0.75f);
    } else if (icon == "exit") {
        c.RoundFrame(cx - s * 0.45f, cy - s * 0.45f, s * 0.55f, s * 0.9f, 2, lw * 0.8f, col, a);
        c.Line(cx - s * 0.05f, cy, cx + s * 0.4f, cy, lw, col, a);
        Triangle(c, cx + s * 0.38f, cy, s * 0.18f, 0, col, a);
    } else if (icon == "off") {
        c.Ring(cx, cy, s * 0.36f, lw * 0.8f, col, a);
    } else if (icon == "on") {
        c.Circle(cx, cy, s * 0.36f, col, a);
    } else if (icon == "window") {
        c.RoundFrame(cx - s * 0.4f, cy - s * 0.28f, s * 0.8f, s * 0.56f, 2, lw * 0.8f, col, a);
    } else if (icon == "full") {
        c.RoundFrame(cx - s * 0.6f, cy - s * 0.42f, s * 1.2f, s * 0.84f, 2, lw * 0.8f, col, a);
        c.Rect(cx - s * 0.6f, cy - s * 0.42f, s * 1.2f, s * 0.16f, col, a);
    } else if (icon == "voice") {
        c.Polygon({{cx - s * 0.4f, cy - s * 0.15f}, {cx - s * 0.15f, cy - s * 0.15f}, {cx + s * 0.12f, cy - s * 0.42f},
                   {cx + s * 0.12f, cy + s * 0.42f}, {cx - s * 0.15f, cy + s * 0.15f}, {cx - s * 0.4f, cy + s * 0.15f}},
                  col, a);
        c.Ring(cx + s * 0.1f, cy, s * 0.3f, lw * 0.6f, col, a * 0.8f);
    } else {
        c.Circle(cx, cy, s * 0.2f, col, a);
    }
}

// What text means depends on the look: an icon name for the plain button looks, literal words for
// the help looks, and unused elsewhere. Looks tested by prefix (knob-, track-, thumb-, voice-)
// accept unlisted suffixes and give them a default colour, so a misspelt suffix there still
// returns true.
bool PaintPart(Canvas& c, const std::string& look, const std::string& text, float x, float y, float w, float h) {
    using namespace ink;
    const float cx = x + w / 2, cy = y + h / 2;
    // The width limit keeps the icon inside narrow parts: a box 40 by 30 gives 18.6 from the
    // height, one 20 by 30 gives 10 from the width.
    const float icon = std::min(h * 0.62f, w * 0.5f);
    // Paints one button state. A positive lift moves the icon and the caption down, while the
    // plate stays where it is.
    auto button = [&](Rgb fill, Rgb border, Rgb glyph, float lift, float alpha) {
        float r = std::min(h / 2, 10.0f);
        c.RoundRect(x + 1, y + 1, w - 2, h - 2, r, fill, alpha);
        // A faint highlight over the upper half, fading from a lighter fill back to the fill
        // itself; it follows the button's alpha so that disabled buttons stay dull.
        c.VGradient(x + 4, y + 3, w - 8, (h - 6) / 2, Scale(fill, 1.25f), fill, 3, 0.35f * alpha);
        c.RoundFrame(x + 1, y + 1, w - 2, h - 2, r, 1.5f, border, alpha);
        const char* caption = Caption(text);
        // Below 90 by 26 there is no room for words, so even a name with a caption gets the
        // centred icon.
        if (caption && w >= 90 && h >= 26) {
            float size = std::min(h * 0.5f, 20.0f);
            PaintIcon(c, text, x + h * 0.6f, cy + lift, size, glyph, alpha);
            // Centres the caption in the space right of the icon. For w = 160 and h = 40 the size
            // is 20, the icon sits at x + 24, the space starts at x + 40 and the caption is
            // centred at x + 100.
            DrawText(c, caption, x + h * 0.6f + size * 0.8f + (w - h * 0.6f - size * 0.8f) / 2, cy - size / 2 + lift,
                     int(size), glyph, alpha, Align::kCentre);
        } else {
            PaintIcon(c, text, cx, cy + lift, icon, glyph, alpha);
        }
    };
    if (look == "btn-n") {
        button(kDeep, Mix(kMist, kDeep, 0.4f), kMist, 0, 0.88f);
    } else if (look == "btn-h") {
        button(Mix(kDeep, kGold, 0.25f), kGold, kPaper, 0, 0.95f);
    } else if (look == "btn-p") {
        // The darker plate and the lift of 1 make the button look pushed in.
        button(Scale(kDeep, 0.7f), kGold, kGold, 1, 1.0f);
    } else if (look == "btn-d") {
        button(kGrey, Mix(kGrey, kMist, 0.3f), Mix(kGrey, kMist, 0.5f), 0, 0.55f);
    } else if (look == "btn-x") {
        // laid over a button while a choice is shown: a veil that greys it out
        c.RoundRect(x + 1, y + 1, w - 2, h - 2, std::min(h / 2, 10.0f), kNight, 0.6f);
    } else if (look == "help" || look == "help-small") {
        c.RoundRect(x + 1, y + 1, w - 2, h - 2, 6, kPaper, 0.94f);
        c.RoundFrame(x + 1, y + 1, w - 2, h - 2, 6, 1.2f, kGold, 1.0f);
        c.Circle(x + h / 2 + 2, cy, h * 0.18f, kGold, 1.0f);
        float size = std::min(h * 0.62f, 16.0f);
        // The words start to the right of the gold dot, which is centred in a square as wide as
        // the part is high.
        DrawText(c, text, x + h + 2, cy - size / 2, int(size), kDeep, 1.0f);
    } else if (look.rfind("knob-", 0) == 0) {
        Rgb face = look == "knob-h" ? kGold : look == "knob-p" ? Scale(kGold, 0.8f) : look == "knob-d" ? kGrey : kMist;
        // Half the shorter side of the inset box, so the ends are fully round.
        c.RoundRect(x + 1, y + 1, w - 2, h - 2, std::min(w, h) / 2 - 1, face, 1.0f);
        c.RoundFrame(x + 1, y + 1, w - 2, h - 2, std::min(w, h) / 2 - 1, 1.2f, kNight, 0.8f);
    } else if (look == "vtrack" || look == "vtrack-d") {
        Rgb g = look == "vtrack" ? kMist : kGrey;
        c.RoundRect(x + w / 2 - 2, y + 2, 4, h - 4, 2, g, 0.8f);
        // Five scale marks, evenly spread with 4 pixels left at each end: for h = 108 they lie 25
        // apart, at y + 4, 29, 54, 79 and 104.
        for (int i = 0; i <= 4; ++i) c.Rect(x, y + 4 + i * (h - 8) / 4.0f, w, 1, g, 0.5f);
    } else if (look.rfind("track-", 0) == 0) {
        // The disabled mark is looked for at the end because it can follow different track pieces,
        // as in "track-mid-d".
        bool off = look.size() > 2 && look.compare(look.size() - 2, 2, "-d") == 0;
        Rgb g = off ? kGrey : kMist;
        float a = off ? 0.35f : 0.55f;
        if (look.rfind("track-mid", 0) == 0) {
            c.Rect(x + w / 2 - 3, y, 6, h, g, a);
        } else {
            bool top = look.rfind("track-top", 0) == 0;
            // An end piece overruns its rectangle by 4 pixels on the side that meets the middle
            // piece. That is more than the corner radius of 3, so the rounding there falls outside
            // and the join stays straight. The top piece runs from y + 2 to y + h + 4, the other
            // from y - 4 to y + h - 2.
            c.RoundRect(x + w / 2 - 3, top ? y + 2 : y - 4, 6, h + 2, 3, g, a);
        }
    } else if (look.rfind("thumb-", 0) == 0) {
        Rgb face = look == "thumb-h" ? kGold : look == "thumb-p" ? Scale(kGold, 0.8f) : kMist;
        c.RoundRect(x + 3, y + 1, w - 6, h - 2, (w - 6) / 2, face, 0.95f);
        for (int i = -1; i <= 1; ++i) c.Line(x + 8, cy + i * 4, x + w - 8, cy + i * 4, 1.2f, kDeep, 0.6f);
    } else if (look == "wait1" || look == "wait2" || look == "wait3") {
        // the click-wait mark: a small quill nib that settles as it blinks
        float k = look == "wait1" ? 1.0f : look == "wait2" ? 0.8f : 0.6f;
        // k shrinks the diamond around a fixed centre: for h = 50 its half height goes from 21 to
        // 16.8 to 12.6.
        c.Polygon({{cx, y + h * (0.5f - 0.42f * k)},
                   {cx + w * 0.22f * k, cy},
                   {cx, y + h * (0.5f + 0.42f * k)},
                   {cx - w * 0.22f * k, cy}},
                  kGold, 1.0f);
        c.Circle(cx, cy, 2.0f * k, kNight, 1.0f);
    } else if (look == "slotframe") {
        c.RoundRect(x + 1, y + 1, w - 2, h - 2, 10, kNight, 0.55f);
        c.RoundFrame(x + 1, y + 1, w - 2, h - 2, 10, 2.0f, Mix(kMist, kGold, 0.3f), 0.9f);
        // The game writes the slot number and the date in black (at the
        // slot-number and date rows of def_saveload.csv): paper under them.
        c.RoundRect(x + 194, y + 16, 72, 28, 6, kPaper, 0.95f);
        // These offsets are fixed pixels and do not follow w and h. Both papers fit only in a
        // frame at least 466 wide (194 + 272) and 80 high (52 + 28).
        c.RoundRect(x + 194, y + 52, 272, 28, 6, kPaper, 0.95f);
    } else if (look == "slotring") {
        // drawn over a thumbnail: the frame only, the middle left clear
        c.RoundFrame(x + 1, y + 1, w - 2, h - 2, 10, 2.0f, Mix(kMist, kGold, 0.3f), 0.9f);
        c.RoundFrame(x + 4, y + 4, w - 8, h - 8, 8, 1.0f, kNight, 0.6f);
    } else if (look == "emptyslot") {
        // Shown in the save and the load screen alike: an empty page, no action icon.
        c.Rect(x, y, w, h, Mix(kNight, kGrey, 0.35f), 1.0f);
        c.RoundFrame(x + 6, y + 6, w - 12, h - 12, 6, 1.5f, kGrey, 1.0f);
        DrawText(c, "NO DATA", cx, cy - 9, 18, kGrey, 1.0f, Align::kCentre);
    } else if (look == "dialog") {
        // The shadow has to come first. The body ends 4 pixels higher, so the shadow shows below
        // it.
        c.RoundRect(x + 2, y + 4, w - 4, h - 4, 12, {0, 0, 0}, 0.35f);
        c.RoundRect(x, y, w - 2, h - 4, 12, kPaper, 0.97f);
        c.RoundFrame(x, y, w - 2, h - 4, 12, 2.0f, kDeep, 1.0f);
        c.Rect(x + 16, y + 42, w - 34, 1.5f, kGold, 1.0f);
        c.Circle(x + 26, y + 22, 9, kGold, 1.0f);
        // A bar and a dot in the paper colour over the gold disc make an exclamation mark.
        c.Rect(x + 24.5f, y + 15, 3, 9, kPaper, 1.0f);
        c.Circle(x + 26, y + 27, 1.6f, kPaper, 1.0f);
        // The title is 18 high from y + 13, the same span as the disc beside it, and clears the
        // rule at y + 42.
        DrawText(c, "確認", x + 44, y + 13, 18, kDeep, 1.0f, Align::kLeft, true);
    } else if (look.rfind("voice-", 0) == 0) {
        if (look == "voice-mark") {
            // Only a ring, 2 pixels outside the radius of the voice button, so a button beneath it
            // stays visible.
            c.Ring(cx, cy, std::min(w, h) / 2 - 1, 2.0f, kGold, 1.0f);
        } else {
            Rgb ring = look == "voice-none" ? kGrey : look == "voice-n" ? kMist : kGold;
            float a = look == "voice-none" ? 0.35f : 0.95f;
            c.Circle(cx, cy, std::min(w, h) / 2 - 3, look == "voice-p" ? Scale(kDeep, 0.7f) : kDeep, a);
            c.Ring(cx, cy, std::min(w, h) / 2 - 3, 1.5f, ring, a);
            PaintIcon(c, "voice", cx, cy, std::min(w, h) * 0.5f, ring, a);
        }
    } else {
        // Reached only when no branch matched, so nothing has been painted.
        return false;
    }
    return true;
}

}  // namespace demo
