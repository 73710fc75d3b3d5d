/*
 * Runs and draws a menu bar with drop-down panels and one level of submenus, pixel by pixel into
 * the caller's frame. Layout turns the item tree and the open indices into boxes; the mouse
 * handlers test points against those boxes, change the indices and lay out again, and Paint draws
 * the result. Boxes and mouse positions count from the bar's top left corner, and barTop is added
 * just for painting. An index of -1 means none. The panels point into m_items, so Layout has to
 * follow any change of the model.
 */
#include "platform/menu_bar.h"

#include <algorithm>

namespace {

// "ＭＳ Ｐゴシック": the proportional gothic, as menus use.
const char kMenuFace[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

constexpr COLORREF kBarColor = 0xF0F0F0;
constexpr COLORREF kHotColor = 0xFFF3E5;       // pale blue (COLORREF is 0xBBGGRR)
constexpr COLORREF kOpenColor = 0xFFE8CC;
constexpr COLORREF kPanelColor = 0xF2F2F2;
constexpr COLORREF kBorderColor = 0x979797;
constexpr COLORREF kSelectColor = 0xF7C991;
constexpr COLORREF kSeparatorColor = 0xD7D7D7;
constexpr COLORREF kTextColor = 0x000000;
constexpr COLORREF kGrayedColor = 0x6D6D6D;

constexpr int kTitlePad = 7;      // each side of a title
constexpr int kCheckColumn = 24;  // room for the check mark left of a row's text
constexpr int kArrowColumn = 24;  // room for a submenu's arrow right of it
constexpr int kSeparatorHeight = 9;
constexpr int kPanelInset = 3;
constexpr int kMinPanelWidth = 120;

// The text as shown: "&" marks the next character; "&&" is one ampersand.
std::string Shown(const std::string& text, int* mnemonicAt, int* mnemonicLength) {
    // The position is a byte offset into the shown text, not the source: "Save && E&xit" gives
    // "Save & Exit" with the mark at 8, the x.
    std::string out;
    *mnemonicAt = -1;
    *mnemonicLength = 0;
    for (size_t i = 0; i < text.size();) {
        // A lone '&' at the very end marks nothing and is kept as text.
        if (text[i] == '&' && i + 1 < text.size()) {
            if (text[i + 1] == '&') {
                out += '&';
                i += 2;
                continue;
            }
            // The first mark wins; later ones are dropped from the text without being recorded.
            if (*mnemonicAt < 0) {
                *mnemonicAt = static_cast<int>(out.size());
                *mnemonicLength = QmSjisCharLength(text.data() + i + 1, static_cast<int>(text.size() - i - 1));
            }
            ++i;
            continue;
        }
        // Whole Shift-JIS characters are copied, which keeps the scan on character boundaries and
        // two-byte characters in one piece.
        const int n = QmSjisCharLength(text.data() + i, static_cast<int>(text.size() - i));
        out.append(text, i, static_cast<size_t>(n));
        i += static_cast<size_t>(n);
    }
    return out;
}

// Right and bottom are exclusive. The rectangle is cut to the target, so one that is partly or
// wholly outside, or empty, is harmless.
void Fill(const QmTextTarget& t, int left, int top, int right, int bottom, COLORREF c) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, t.width);
    bottom = std::min(bottom, t.height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) QmTextStorePixel(t, x, y, GetRValue(c), GetGValue(c), GetBValue(c));
}

// The border is one pixel wide and lies inside the rectangle.
void Frame(const QmTextTarget& t, int left, int top, int right, int bottom, COLORREF c) {
    Fill(t, left, top, right, top + 1, c);
    Fill(t, left, bottom - 1, right, bottom, c);
    Fill(t, left, top, left + 1, bottom, c);
    Fill(t, right - 1, top, right, bottom, c);
}

}  // namespace

QmMenuBar::QmMenuBar() = default;

void QmMenuBar::SetModel(std::vector<QmMenuItem> items) {
    m_items = std::move(items);
    // An open menu stays open across a model change as long as its index still exists; it is kept
    // by position, not by name.
    if (m_open >= static_cast<int>(m_items.size())) CloseMenus(true);
    // Needed even when nothing was closed, since the panels still point into the old items.
    Layout();
}

void QmMenuBar::SetGeometry(int width, int height) {
    m_width = width;
    m_height = height;
    m_font = nullptr;  // the font follows the bar's height
    Layout();
}

void QmMenuBar::SetVisible(bool visible) {
    m_visible = visible;
    if (!visible) {
        m_hot = -1;
        CloseMenus(true);
    }
}

void QmMenuBar::Close() { CloseMenus(true); }

// Measures the text without its '&' marks. The font is fetched on the first call after a change of
// geometry, so it is Layout's measuring that readies m_font for the paint methods.
int QmMenuBar::TextWidth(const std::string& text) {
    if (!m_font) {
        LOGFONTA lf = {};
        // The font is six pixels lower than the bar but at least 10: a bar of 20 gives 14.
        lf.lfHeight = std::max(10, m_height - 6);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        // sizeof counts the terminating zero, so the face name is copied with its end.
        std::copy(kMenuFace, kMenuFace + sizeof kMenuFace, lf.lfFaceName);
        m_font = QmFontAcquire(lf);
    }
    int at, len;
    const std::string shown = Shown(text, &at, &len);
    return QmFontMeasure(m_font, shown.data(), static_cast<int>(shown.size()));
}

// Rebuilds all boxes from scratch, so it can be called at any time. It also repairs m_subOpen when
// that no longer names a row with a submenu.
void QmMenuBar::Layout() {
    m_titles.clear();
    int x = 0;
    for (const QmMenuItem& item : m_items) {
        // A text 40 pixels wide makes a title of 54, with 7 on each side.
        const int w = TextWidth(item.text) + 2 * kTitlePad;
        m_titles.push_back({x, 0, x + w, m_height});
        x += w;
    }
    m_panels[0] = Panel{};
    m_panels[1] = Panel{};
    // With no menu open both panels keep a null items pointer, which the other methods read as
    // "not shown".
    if (m_open < 0 || m_open >= static_cast<int>(m_items.size())) return;
    const int rowHeight = m_height + 2;
    auto build = [&](Panel* p, const std::vector<QmMenuItem>* items, int left, int top) {
        p->items = items;
        int width = kMinPanelWidth;
        for (const QmMenuItem& it : *items) {
            // The widest row sets the width: a text of 100 needs 24 + 100 + 24 + 6 = 154, and
            // short texts get the minimum of 120.
            if (!it.separator) width = std::max(width, kCheckColumn + TextWidth(it.text) + kArrowColumn + 2 * kPanelInset);
        }
        int y = top + kPanelInset;
        for (const QmMenuItem& it : *items) {
            const int h = it.separator ? kSeparatorHeight : rowHeight;
            // Separators get a box too, so a row's index is also its item's index.
            p->rows.push_back({left + kPanelInset, y, left + width - kPanelInset, y + h});
            y += h;
        }
        p->box = {left, top, left + width, y + kPanelInset};
    };
    build(&m_panels[0], &m_items[static_cast<size_t>(m_open)].children, m_titles[static_cast<size_t>(m_open)].left, m_height);
    const auto& rows0 = *m_panels[0].items;
    if (m_subOpen >= 0 && m_subOpen < static_cast<int>(rows0.size()) && rows0[static_cast<size_t>(m_subOpen)].popup) {
        const Box& row = m_panels[0].rows[static_cast<size_t>(m_subOpen)];
        // The submenu overlaps its parent's right edge by the inset and starts one inset higher,
        // which puts its first row level with the row that opened it.
        build(&m_panels[1], &rows0[static_cast<size_t>(m_subOpen)].children, m_panels[0].box.right - kPanelInset,
              row.top - kPanelInset);
    } else {
        m_subOpen = -1;
        m_subSelected = -1;
    }
}

// Lays out first so that the answer fits the current state; an index out of range gives an empty
// box.
QmMenuBar::Box QmMenuBar::TitleBox(int index) {
    Layout();
    if (index < 0 || index >= static_cast<int>(m_titles.size())) return {0, 0, 0, 0};
    return m_titles[static_cast<size_t>(index)];
}

QmMenuBar::Box QmMenuBar::RowBox(int level, int row) {
    Layout();
    if (level < 0 || level > 1 || !m_panels[level].items || row < 0 ||
        row >= static_cast<int>(m_panels[level].rows.size())) {
        return {0, 0, 0, 0};
    }
    return m_panels[level].rows[static_cast<size_t>(row)];
}

RECT QmMenuBar::DropDownBounds() {
    Layout();
    RECT r = {0, 0, 0, 0};
    for (const Panel& p : m_panels) {
        if (!p.items) continue;
        // A right edge of 0 means no panel has been taken yet; a real panel is at least 120 wide,
        // so the test can't mistake one. With nothing open the result stays empty.
        if (r.right == 0) {
            r = {p.box.left, p.box.top, p.box.right, p.box.bottom};
        } else {
            r.left = std::min<LONG>(r.left, p.box.left);
            r.top = std::min<LONG>(r.top, p.box.top);
            r.right = std::max<LONG>(r.right, p.box.right);
            r.bottom = std::max<LONG>(r.bottom, p.box.bottom);
        }
    }
    return r;
}

int QmMenuBar::TitleAt(int x, int y) {
    for (size_t i = 0; i < m_titles.size(); ++i) {
        if (m_titles[i].Contains(x, y)) return static_cast<int>(i);
    }
    return -1;
}

// Level 0 is the drop-down and 1 its submenu. A point on a panel's rim gives a level but row -1,
// which callers treat as inside the menu but on no item.
void QmMenuBar::RowAt(int x, int y, int* level, int* row) {
    *level = -1;
    *row = -1;
    // The submenu is tested first because it is painted over the edge of its parent.
    for (int l = 1; l >= 0; --l) {
        const Panel& p = m_panels[l];
        if (!p.items || !p.box.Contains(x, y)) continue;
        *level = l;
        for (size_t i = 0; i < p.rows.size(); ++i) {
            if (p.rows[i].Contains(x, y)) *row = static_cast<int>(i);
        }
        return;
    }
}

void QmMenuBar::CloseMenus(bool notify) {
    const bool wasOpen = m_open >= 0;
    m_open = m_selected = m_subOpen = m_subSelected = -1;
    m_pressedOpened = false;
    // The state is reset and laid out before the callback, so onClosed finds the menu already
    // closed. It runs just when a menu was really open.
    Layout();
    if (wasOpen && notify && onClosed) onClosed();
}

void QmMenuBar::Choose(const QmMenuItem& item) {
    // The id is copied first because item lives in m_items, which a callback may replace through
    // SetModel.
    const UINT id = item.id;
    CloseMenus(true);
    if (onCommand) onCommand(id);
}

// Returns whether the bar takes the event. With a menu open that is so for any position; otherwise
// just over the visible bar.
bool QmMenuBar::OnMouseMove(int x, int y) {
    Layout();
    if (m_open < 0) {
        if (!m_visible) return false;
        const bool onBar = y >= 0 && y < m_height && x >= 0 && x < m_width;
        m_hot = onBar ? TitleAt(x, y) : -1;
        return onBar;
    }
    const int title = TitleAt(x, y);
    // With one menu open, moving over another title switches to it without a click. Plain commands
    // and grayed titles don't do this.
    if (title >= 0 && title != m_open && m_items[static_cast<size_t>(title)].popup &&
        !m_items[static_cast<size_t>(title)].grayed) {
        m_open = title;
        m_selected = m_subOpen = m_subSelected = -1;
        Layout();
        return true;
    }
    int level, row;
    RowAt(x, y, &level, &row);
    if (level == 0) {
        m_selected = row;
        const auto& items = *m_panels[0].items;
        if (row >= 0 && items[static_cast<size_t>(row)].popup && !items[static_cast<size_t>(row)].grayed) {
            // Going to a different submenu row drops the old submenu's selection; staying on the
            // same row keeps it.
            if (m_subOpen != row) m_subSelected = -1;
            m_subOpen = row;
        } else if (row >= 0) {
            // A plain row closes the submenu. On the rim, where row is -1, it stays open.
            m_subOpen = -1;
        }
    } else if (level == 1) {
        m_subSelected = row;
    } else {
        m_subSelected = -1;
        // Outside the panels the parent row stays lit while its submenu is open, so the path to it
        // remains visible.
        if (m_subOpen < 0) m_selected = -1;
    }
    // Shows or removes the submenu panel according to the new m_subOpen.
    Layout();
    return true;
}

bool QmMenuBar::OnButtonDown(int x, int y) {
    Layout();
    if (m_open >= 0) {
        const int title = TitleAt(x, y);
        // A second press on the open title closes its menu.
        if (title == m_open) {
            CloseMenus(true);
            return true;
        }
        int level, row;
        RowAt(x, y, &level, &row);
        if (level < 0 && title < 0) {
            CloseMenus(true);  // a click beside the menu only closes it
            return true;
        }
        // Inside the menu or on another title a press acts like a move; choosing an item waits for
        // the release.
        OnMouseMove(x, y);
        return true;
    }
    if (!m_visible || y < 0 || y >= m_height || x < 0 || x >= m_width) return false;
    const int title = TitleAt(x, y);
    // A title with a menu opens on the press, while a plain command waits for OnButtonUp.
    if (title >= 0 && m_items[static_cast<size_t>(title)].popup && !m_items[static_cast<size_t>(title)].grayed) {
        m_open = title;
        m_hot = title;
        m_selected = m_subOpen = m_subSelected = -1;
        m_pressedOpened = true;
        Layout();
    }
    return true;
}

bool QmMenuBar::OnButtonUp(int x, int y) {
    Layout();
    if (m_open >= 0) {
        m_pressedOpened = false;
        int level, row;
        RowAt(x, y, &level, &row);
        // Releasing over the title that was just pressed hits no row, so the menu stays open for a
        // second click; press, drag and release on a row also works.
        if (level >= 0 && row >= 0) {
            const QmMenuItem& item = (*m_panels[level].items)[static_cast<size_t>(row)];
            // Separators and grayed rows swallow the click and leave the menu open.
            if (item.separator || item.grayed) return true;
            if (item.popup) {
                // Clicking a submenu row opens it the way hovering does.
                OnMouseMove(x, y);
                return true;
            }
            Choose(item);
        }
        return true;
    }
    if (!m_visible || y < 0 || y >= m_height || x < 0 || x >= m_width) return false;
    // A command right on the bar is chosen by the release over it.
    const int title = TitleAt(x, y);
    if (title >= 0) {
        const QmMenuItem& item = m_items[static_cast<size_t>(title)];
        if (!item.popup && !item.separator && !item.grayed) Choose(item);
    }
    return true;
}

// Draws the text and, if it has a mark, underlines that character. m_font must be ready, which the
// Layout call in Paint sees to.
void QmMenuBar::PaintText(const QmTextTarget& frame, int x, int y, const std::string& text,
                          COLORREF color, const RECT& clip) {
    int at, len;
    const std::string shown = Shown(text, &at, &len);
    QmFontDrawText(m_font, shown.data(), static_cast<int>(shown.size()), frame, x, y, color, &clip);
    if (at >= 0) {
        QmFontMetrics m;
        QmFontGetMetrics(m_font, &m);
        // The underline starts after the measured width of the text before the mark: for "E&xit"
        // that is the width of "E".
        const int ux = x + QmFontMeasure(m_font, shown.data(), at);
        const int uw = QmFontMeasure(m_font, shown.data() + at, len);
        // The line sits just under the baseline, but is pulled up to the last row of the clip if
        // the font reaches that low.
        const int uy = std::min<int>(y + m.ascent + 1, clip.bottom - 1);
        if (uy >= clip.top) Fill(frame, std::max<int>(ux, clip.left), uy, std::min<int>(ux + uw, clip.right), uy + 1, color);
    }
}

void QmMenuBar::PaintPanel(const QmTextTarget& frame, int barTop, const Panel& p, int selected) {
    const int dy = barTop;
    Fill(frame, p.box.left, p.box.top + dy, p.box.right, p.box.bottom + dy, kPanelColor);
    Frame(frame, p.box.left, p.box.top + dy, p.box.right, p.box.bottom + dy, kBorderColor);
    QmFontMetrics m;
    QmFontGetMetrics(m_font, &m);
    for (size_t i = 0; i < p.rows.size(); ++i) {
        const QmMenuItem& item = (*p.items)[i];
        const Box& r = p.rows[i];
        const int top = r.top + dy, bottom = r.bottom + dy;
        if (item.separator) {
            const int mid = (top + bottom) / 2;
            Fill(frame, r.left + kCheckColumn, mid, r.right - 2, mid + 1, kSeparatorColor);
            continue;
        }
        // The highlight goes down before the text, which is drawn over it.
        if (static_cast<int>(i) == selected) Fill(frame, r.left, top, r.right, bottom, kSelectColor);
        const COLORREF color = item.grayed ? kGrayedColor : kTextColor;
        const RECT clip = {r.left, top, r.right, bottom};
        // Centres the text: a row of 22 with a font height of 14 starts it 4 pixels down.
        const int ty = top + (bottom - top - m.height) / 2;
        PaintText(frame, r.left + kCheckColumn, ty, item.text, color, clip);
        const int cy = (top + bottom) / 2;
        if (item.checked) {
            // A tick: a short stroke down-right, then a long one up-right.
            const int cx = r.left + 7;
            // Both strokes are built from columns two pixels high, three going down and six going
            // up.
            for (int i2 = 0; i2 < 3; ++i2) Fill(frame, cx + i2, cy - 1 + i2, cx + i2 + 1, cy + 1 + i2, color);
            for (int i2 = 0; i2 < 6; ++i2) Fill(frame, cx + 3 + i2, cy + 1 - i2, cx + 4 + i2, cy + 3 - i2, color);
        }
        if (item.popup) {
            // A small triangle pointing right.
            const int ax = r.right - 12;
            // Four columns of 7, 5, 3 and 1 pixels, each centred on the row's middle.
            for (int i2 = 0; i2 < 4; ++i2) Fill(frame, ax + i2, cy - 3 + i2, ax + i2 + 1, cy + 4 - i2, color);
        }
    }
}

void QmMenuBar::Paint(const QmTextTarget& frame, int barTop) {
    Layout();
    // Layout has run by now, so the boxes are up to date even when there is nothing to draw on.
    if (!frame.bits) return;
    Fill(frame, 0, barTop, m_width, barTop + m_height, kBarColor);
    QmFontMetrics m;
    QmFontGetMetrics(m_font, &m);
    for (size_t i = 0; i < m_titles.size(); ++i) {
        const Box& b = m_titles[i];
        const int top = b.top + barTop, bottom = b.bottom + barTop;
        if (static_cast<int>(i) == m_open) {
            Fill(frame, b.left, top, b.right, bottom, kOpenColor);
        } else if (static_cast<int>(i) == m_hot && m_open < 0) {
            Fill(frame, b.left, top, b.right, bottom, kHotColor);
        }
        const QmMenuItem& item = m_items[i];
        const RECT clip = {b.left, top, b.right, bottom};
        PaintText(frame, b.left + kTitlePad, top + (m_height - m.height) / 2, item.text,
                  item.grayed ? kGrayedColor : kTextColor, clip);
    }
    if (m_panels[0].items) PaintPanel(frame, barTop, m_panels[0], m_selected);
    // Painted last, as the submenu lies over its parent's edge.
    if (m_panels[1].items) PaintPanel(frame, barTop, m_panels[1], m_subSelected);
}
