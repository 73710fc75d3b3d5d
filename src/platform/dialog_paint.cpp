// How the open dialogs look: the layer draws each dialog, its caption and
// its controls with its own font into the presented picture.
#include <algorithm>

#include "platform/dialog_internal.h"

namespace {

// "ＭＳ Ｐゴシック", as the layer's menu bar uses.
const char kDialogFace[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

// Colours as 0xRRGGBB.
constexpr uint32_t kFace = 0xF0F0F0;
constexpr uint32_t kBorder = 0x8C8C8C;
constexpr uint32_t kLight = 0xFFFFFF;
constexpr uint32_t kShade = 0xA0A0A0;
constexpr uint32_t kText = 0x000000;
constexpr uint32_t kGrayText = 0x808080;
constexpr uint32_t kCaption = 0x2B5797;
constexpr uint32_t kCaptionText = 0xFFFFFF;
constexpr uint32_t kButton = 0xE1E1E1;
constexpr uint32_t kButtonPressed = 0xCCE4F7;
constexpr uint32_t kFocus = 0x0078D7;
constexpr uint32_t kSelect = 0x0078D7;
constexpr uint32_t kField = 0xFFFFFF;
constexpr uint32_t kChannel = 0xC8C8C8;

// Created by the first call to Font() and reused by later calls, so measuring and drawing share
// one font.
HFONT g_font = nullptr;

// COLORREF keeps red in the low byte, so red and blue trade places: kCaption 0x2B5797 becomes
// 0x97572B.
COLORREF Ref(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

// Right and bottom are exclusive. The box is cut to both the clip and the frame, so callers may
// pass boxes that stick out, and an empty or inverted box draws nothing.
void Fill(const QmTextTarget& f, int l, int t, int r, int b, uint32_t rgb, const RECT& clip) {
    l = std::max({l, 0, static_cast<int>(clip.left)});
    t = std::max({t, 0, static_cast<int>(clip.top)});
    r = std::min({r, f.width, static_cast<int>(clip.right)});
    b = std::min({b, f.height, static_cast<int>(clip.bottom)});
    for (int y = t; y < b; ++y) {
        // The row start comes from the pitch, not the width, as rows may be padded. y is never
        // negative here because t was raised to 0.
        auto* row = reinterpret_cast<uint32_t*>(f.bits + static_cast<size_t>(y) * f.pitch);
        for (int x = l; x < r; ++x) row[x] = rgb;
    }
}

// The one-pixel border lies inside r: with exclusive edges, the last lines are at right - 1 and
// bottom - 1.
void Frame(const QmTextTarget& f, const RECT& r, uint32_t rgb, const RECT& clip) {
    Fill(f, r.left, r.top, r.right, r.top + 1, rgb, clip);
    Fill(f, r.left, r.bottom - 1, r.right, r.bottom, rgb, clip);
    Fill(f, r.left, r.top, r.left + 1, r.bottom, rgb, clip);
    Fill(f, r.right - 1, r.top, r.right, r.bottom, rgb, clip);
}

// Rectangles that don't overlap give an inverted result. PaintWindow tests for that, and Fill
// draws nothing with it.
RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

int TextWidth(const std::string& t) { return QmFontMeasure(qm_dialog::Font(), t.data(), static_cast<int>(t.size())); }

// Unlike Fill, this doesn't cut the clip to the frame itself; the callers here pass clips already
// derived from the whole-frame rectangle.
void Text(const QmTextTarget& f, int x, int y, const std::string& t, uint32_t rgb, const RECT& clip) {
    QmFontDrawText(qm_dialog::Font(), t.data(), static_cast<int>(t.size()), f, x, y, Ref(rgb), &clip);
}

// The 13-pixel mark sits at the left edge, centred vertically: in a control 20 high it starts 3
// pixels down.
void PaintCheck(const QmTextTarget& f, const RECT& r, const QmControlState& st, bool radio, const RECT& clip) {
    const int size = 13;
    const int top = r.top + (r.bottom - r.top - size) / 2;
    RECT box{r.left, top, r.left + size, top + size};
    if (radio) {
        // A round button: the pixels within the circle.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Offsets from the centre are doubled to stay whole numbers, so d is four times
                // the squared distance.
                const int dx = 2 * x - (size - 1), dy = 2 * y - (size - 1);
                const int d = dx * dx + dy * dy;
                // With size 13 the disc ends at d = 144 and the ring starts at d = 100. Straight
                // up from the centre, rows 0 and 1 (144 and 100) are border and row 2 (64) is
                // filling.
                if (d <= (size - 1) * (size - 1)) {
                    uint32_t c = d >= (size - 3) * (size - 3) ? kBorder : (st.pressed ? kButtonPressed : kField);
                    // The dot covers d up to 16, two pixels around the centre, and replaces the
                    // pressed or field colour.
                    if (st.checked && d <= 16) c = kText;
                    Fill(f, box.left + x, box.top + y, box.left + x + 1, box.top + y + 1, c, clip);
                }
            }
    } else {
        Fill(f, box.left, box.top, box.right, box.bottom, st.pressed ? kButtonPressed : kField, clip);
        Frame(f, box, kBorder, clip);
        if (st.checked) {
            // A tick: a short stroke down-right, then a long one up-right.
            const int cx = box.left + 3, cy = box.top + 6;
            for (int i = 0; i < 3; ++i) Fill(f, cx + i, cy + i, cx + i + 1, cy + i + 2, kText, clip);
            // Continues from the short stroke: columns 6 to 10 of the box, rising from rows 7-8 to
            // rows 3-4, clear of the border.
            for (int i = 0; i < 5; ++i) Fill(f, cx + 3 + i, cy + 1 - i, cx + 4 + i, cy + 3 - i, kText, clip);
        }
    }
}

void PaintWindow(HWND hwnd, const QmTextTarget& f, const RECT& parentClip);

// Children are painted in list order, so later ones cover earlier ones. Skipping a hidden child
// skips its descendants too, as only PaintWindow descends further.
void PaintChildren(HWND hwnd, const QmTextTarget& f, const RECT& clip) {
    for (HWND c : qm_user32::ChildWindows(hwnd))
        if (c->visible) PaintWindow(c, f, clip);
}

// Draws the window first and then its children, handing down its own clip so that no descendant
// can paint outside an ancestor.
void PaintWindow(HWND hwnd, const QmTextTarget& f, const RECT& parentClip) {
    QmControlState* st = qm_dialog::State(hwnd);
    if (!st || st->kind == QmControlKind::Tooltip) return;
    const RECT r = qm_dialog::RectInTopLevel(hwnd);
    const RECT clip = Intersect(r, parentClip);
    // Descendants are clipped to this rectangle, so when it is empty the whole subtree can be
    // skipped.
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    const int fh = qm_dialog::FontHeight();
    const bool focused = qm_dialog::Focus() == hwnd;
    const uint32_t ink = st->disabled ? kGrayText : kText;
    const std::string& text = hwnd->title;
    switch (st->kind) {
        case QmControlKind::Dialog:
            Fill(f, r.left, r.top, r.right, r.bottom, kFace, clip);
            break;
        case QmControlKind::PushButton: {
            Fill(f, r.left, r.top, r.right, r.bottom, st->pressed ? kButtonPressed : kButton, clip);
            Frame(f, r, focused || st->defaultButton ? kFocus : kBorder, clip);
            // The second, inner frame tells a focused button from one that is merely the default,
            // which has only the outer line in this colour.
            if (focused) Frame(f, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kFocus, clip);
            const int tw = TextWidth(text);
            // A label wider than the button gets a negative offset, so it stays centred and the
            // clip cuts both ends.
            Text(f, r.left + (r.right - r.left - tw) / 2, r.top + (r.bottom - r.top - fh) / 2, text, ink, clip);
            break;
        }
        case QmControlKind::CheckBox:
        case QmControlKind::RadioButton: {
            PaintCheck(f, r, *st, st->kind == QmControlKind::RadioButton, clip);
            const int ty = r.top + (r.bottom - r.top - fh) / 2;
            Text(f, r.left + 18, ty, text, ink, clip);
            // The focus box leaves two pixels on either side of the label: a text 40 wide spans 18
            // to 58, the box 16 to 60, unless the control's right edge comes first.
            if (focused) Frame(f, RECT{r.left + 16, ty - 1, std::min<LONG>(r.right, r.left + 20 + TextWidth(text)), ty + fh + 1}, kFocus, clip);
            break;
        }
        case QmControlKind::GroupBox: {
            const int mid = r.top + fh / 2;
            // The top line runs through the middle of the caption's height. The inside is not
            // filled, so siblings painted earlier remain visible there.
            Frame(f, RECT{r.left, mid, r.right, r.bottom}, kShade, clip);
            if (!text.empty()) {
                const int tw = TextWidth(text);
                // Wipes the line behind the caption, with two pixels to spare on each side; it
                // must come after the frame and before the text.
                Fill(f, r.left + 6, r.top, r.left + 10 + tw, r.top + fh, kFace, clip);
                Text(f, r.left + 8, r.top, text, ink, clip);
            }
            break;
        }
        case QmControlKind::Static:
            // A picture takes precedence over the text. It is drawn unscaled from the top left
            // corner and must hold pictureW * pictureH pixels, row by row.
            if (!st->picture.empty()) {
                for (int y = 0; y < st->pictureH; ++y)
                    for (int x = 0; x < st->pictureW; ++x) {
                        const int px = r.left + x, py = r.top + y;
                        // These pixels bypass Fill, so this test alone keeps the writes inside the
                        // clip, and thereby inside the frame.
                        if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom) continue;
                        reinterpret_cast<uint32_t*>(f.bits + static_cast<size_t>(py) * f.pitch)[px] =
                            st->picture[static_cast<size_t>(y) * st->pictureW + x] & 0xFFFFFF;
                    }
            } else if (text.empty()) {
                // A frame without text: the sunken box that shows a picture.
                Frame(f, r, kShade, clip);
            } else {
                Text(f, r.left, r.top, text, ink, clip);
            }
            break;
        case QmControlKind::Edit: {
            Fill(f, r.left, r.top, r.right, r.bottom, kField, clip);
            Frame(f, r, focused ? kFocus : kBorder, clip);
            const int ty = r.top + (r.bottom - r.top - fh) / 2;
            Text(f, r.left + 3, ty, text, ink, clip);
            if (focused) {
                // The caret is drawn after the last character. The text doesn't scroll, so a long
                // one is cut at the right edge together with its caret.
                const int cx = r.left + 3 + TextWidth(text);
                Fill(f, cx, ty, cx + 1, ty + fh, kText, clip);
            }
            break;
        }
        case QmControlKind::ListBox: {
            Fill(f, r.left, r.top, r.right, r.bottom, kField, clip);
            Frame(f, r, focused ? kFocus : kBorder, clip);
            // Rows are clipped one pixel inside the control so that the selection bar and long
            // items don't overwrite the border.
            const RECT inner = Intersect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, clip);
            const int rowH = fh + 2;
            for (int i = st->top; i < static_cast<int>(st->items.size()); ++i) {
                const int y = r.top + 2 + (i - st->top) * rowH;
                // With a font height of 12, rows start 2, 16, 30 pixels down. Painting stops at
                // the first row starting on or below the bottom border; a partly visible row is
                // cut by the clip.
                if (y >= r.bottom - 1) break;
                if (i == st->selected) Fill(f, r.left + 1, y, r.right - 1, y + rowH, kSelect, inner);
                Text(f, r.left + 4, y + 1, st->items[i], i == st->selected ? kLight : ink, inner);
            }
            break;
        }
        case QmControlKind::Tab: {
            const int strip = qm_dialog::kTabStripHeight;
            // Only the page below the strip is filled; beside the labels, whatever the parent
            // painted stays visible.
            Fill(f, r.left, r.top + strip, r.right, r.bottom, kFace, clip);
            Frame(f, RECT{r.left, r.top + strip, r.right, r.bottom}, kShade, clip);
            std::vector<RECT> boxes;
            qm_dialog::TabItemRects(hwnd, &boxes);
            for (size_t i = 0; i < boxes.size(); ++i) {
                RECT b{r.left + boxes[i].left, r.top + boxes[i].top, r.left + boxes[i].right, r.top + boxes[i].bottom};
                const bool sel = static_cast<int>(i) == st->selected;
                // The selected label grows two pixels upwards, from 2 to the very top of the
                // control.
                if (sel) b.top -= 2;
                Fill(f, b.left, b.top, b.right, b.bottom + (sel ? 1 : 0), sel ? kLight : kButton, clip);
                Frame(f, RECT{b.left, b.top, b.right, b.bottom}, kShade, clip);
                // The label's bottom line and the page's top line share row 20. Painting over it
                // between the label's sides makes the selected label open into the page, so this
                // must follow both frames.
                if (sel) Fill(f, b.left + 1, b.bottom - 1, b.right - 1, b.bottom + 1, kLight, clip);
                Text(f, b.left + 6, b.top + (b.bottom - b.top - fh) / 2, st->items[i], ink, clip);
                if (sel && focused) Frame(f, RECT{b.left + 2, b.top + 2, b.right - 2, b.bottom - 2}, kFocus, clip);
            }
            break;
        }
        case QmControlKind::Trackbar: {
            const int mid = (r.top + r.bottom) / 2;
            const int l = r.left + qm_dialog::kTrackInset, rr = r.right - qm_dialog::kTrackInset;
            Fill(f, l, mid - 2, rr, mid + 2, kChannel, clip);
            Frame(f, RECT{l, mid - 2, rr, mid + 2}, kShade, clip);
            // At least 1, so that a range with equal ends doesn't divide by zero.
            const int range = std::max(1, st->rangeMax - st->rangeMin);
            // Multiplies before dividing to keep precision: with l = 8, rr = 208, range 0 to 100
            // and pos 50, x is 8 + 50 * 200 / 100 = 108.
            const int x = l + (st->pos - st->rangeMin) * (rr - l) / range;
            const int th = std::min<int>(r.bottom - r.top, 20);
            // Eleven pixels wide, centred on x. It reaches 5 pixels past the channel's ends, which
            // kTrackInset leaves room for.
            RECT thumb{x - 5, mid - th / 2, x + 6, mid + th / 2};
            Fill(f, thumb.left, thumb.top, thumb.right, thumb.bottom, st->dragging || focused ? kFocus : kButton, clip);
            Frame(f, thumb, kBorder, clip);
            break;
        }
        case QmControlKind::Tooltip: break;
    }
    // Children come last so that they lie on top of this window's own background.
    PaintChildren(hwnd, f, clip);
}

}  // namespace

namespace qm_dialog {

HFONT Font() {
    if (!g_font) {
        LOGFONTA lf = {};
        // A positive height asks for the cell height; a negative one would mean the character
        // height.
        lf.lfHeight = 12;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        // The size includes the terminating zero, and the name fits the 32 bytes of lfFaceName.
        std::copy(kDialogFace, kDialogFace + sizeof kDialogFace, lf.lfFaceName);
        g_font = QmFontAcquire(lf);
    }
    return g_font;
}

// Falls back to 12, the height Font() asks for, so that layout never works with a zero or negative
// height.
int FontHeight() {
    QmFontMetrics m;
    if (!QmFontGetMetrics(Font(), &m) || m.height <= 0) return 12;
    return m.height;
}

// Gives one box per item in the same order, so a box's index is the item's index. Boxes touch each
// other: labels 30 and 40 wide give 2 to 44 and 44 to 96. Without state the list comes back empty.
void TabItemRects(HWND tab, std::vector<RECT>* out) {
    out->clear();
    QmControlState* st = State(tab);
    if (!st) return;
    int x = 2;
    for (const std::string& item : st->items) {
        const int w = TextWidth(item) + 12;
        out->push_back(RECT{x, 2, x + w, kTabStripHeight + 1});
        x += w;
    }
}

void PaintDialog(HWND dialog, const QmTextTarget& frame) {
    const RECT r = RectInTopLevel(dialog);
    const RECT all{0, 0, frame.width, frame.height};
    // The caption above the client area, and a frame around both.
    const RECT cap{r.left, r.top - kCaptionHeight, r.right, r.top};
    // The caption lies above the dialog's own rectangle, so it is clipped to the whole frame
    // instead of the dialog.
    Fill(frame, cap.left, cap.top, cap.right, cap.bottom, kCaption, all);
    const int fh = FontHeight();
    Text(frame, cap.left + 6, cap.top + (kCaptionHeight - fh) / 2, dialog->title, kCaptionText,
         Intersect(cap, all));
    PaintWindow(dialog, frame, all);
    Frame(frame, RECT{r.left - 1, cap.top - 1, r.right + 1, r.bottom + 1}, 0x404040, all);
}

void PaintTooltip(const std::string& text, int x, int y, const QmTextTarget& frame) {
    const int fh = FontHeight();
    const int w = TextWidth(text) + 8, h = fh + 6;
    // Shifts the box back into the frame: 100 wide at x = 600 in a frame of 640 moves to 540. The
    // inner max keeps the upper bound from falling below 0, which std::clamp doesn't allow; a box
    // that is too wide starts at 0 and is cut on the right.
    x = std::clamp(x, 0, std::max(0, frame.width - w));
    y = std::clamp(y, 0, std::max(0, frame.height - h));
    const RECT all{0, 0, frame.width, frame.height};
    Fill(frame, x, y, x + w, y + h, 0xFFFFE1, all);
    Frame(frame, RECT{x, y, x + w, y + h}, 0x767676, all);
    Text(frame, x + 4, y + 3, text, kText, all);
}

}  // namespace qm_dialog
