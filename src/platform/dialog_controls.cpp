// The window procedures of the dialog controls: buttons, check and radio
// buttons, group boxes, static texts, edits, list boxes, tab controls,
// trackbars and tooltips. Each keeps its state in the dialog module and
// tells its dialog what the player did with the messages dialogs expect.
#include <algorithm>
#include <cstring>

#include "platform/dialog_internal.h"

namespace {

// Turns mouse, keyboard and program messages into changes of the controls' state and into
// notifications to the parent. A procedure makes its state on WM_NCCREATE, lets the shared answers
// for text, painting and focus go first, and then handles its own messages. User input passes
// through helpers that change the state, mark the picture dirty and notify the parent last,
// because the parent may read the new state or destroy the control. Changes made by the program
// stay silent, except for BM_CLICK and the text of an edit. Nothing is drawn here.
std::string& Text(HWND hwnd) { return hwnd->title; }

// Null text counts as empty.
void SetText(HWND hwnd, LPCSTR text) {
    hwnd->title = text ? text : "";
    qm_dialog::MarkDirty();
}

LRESULT GetText(HWND hwnd, WPARAM size, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    const std::string& t = Text(hwnd);
    // Counts bytes and leaves room for the terminator: 10 bytes of text and a size of 4 copy 3
    // bytes and a zero.
    size_t n = std::min<size_t>(t.size(), size - 1);
    std::memcpy(out, t.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

// Messages every control answers alike; true when handled.
bool Common(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (msg) {
        case WM_NCCREATE: *result = TRUE; return true;
        // From here on State() gives null for this window, and the procedures answer later
        // messages with 0.
        case WM_NCDESTROY: qm_dialog::DropState(hwnd); return true;
        case WM_SETTEXT: SetText(hwnd, reinterpret_cast<LPCSTR>(lParam)); *result = TRUE; return true;
        case WM_GETTEXT: *result = GetText(hwnd, wParam, lParam); return true;
        case WM_GETTEXTLENGTH: *result = static_cast<LRESULT>(Text(hwnd).size()); return true;
        // Validating ends the paint request; the dirty flag gets the control drawn with its whole
        // dialog.
        case WM_PAINT: ValidateRect(hwnd, nullptr); qm_dialog::MarkDirty(); return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: qm_dialog::MarkDirty(); return true;
        case WM_ERASEBKGND: *result = 1; return true;
        default: return false;
    }
}

// Takes coordinates relative to the control. The far edges are outside: a width of 40 accepts x
// from 0 to 39, and a captured release to the left arrives as a negative x.
bool Inside(HWND hwnd, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    return x >= 0 && y >= 0 && x < hwnd->rect.right - hwnd->rect.left && y < hwnd->rect.bottom - hwnd->rect.top;
}

int Width(HWND hwnd) { return hwnd->rect.right - hwnd->rect.left; }

// Radio buttons of one group: from the nearest WS_GROUP at or before this one
// to the next WS_GROUP.
void UncheckGroup(HWND radio) {
    // For siblings A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A, clears A and
    // B, and stops at D. If no sibling before it has the style, the group starts at the first
    // child.
    std::vector<HWND> siblings = qm_user32::ChildWindows(radio->parent);
    auto it = std::find(siblings.begin(), siblings.end(), radio);
    if (it == siblings.end()) return;
    size_t first = static_cast<size_t>(it - siblings.begin());
    while (first > 0 && !(siblings[first]->style & WS_GROUP)) --first;
    for (size_t i = first; i < siblings.size(); ++i) {
        // The first window usually has WS_GROUP itself, so the test for the next group starts
        // after it.
        if (i > first && (siblings[i]->style & WS_GROUP)) break;
        QmControlState* st = qm_dialog::State(siblings[i]);
        // Other kinds of control within the group are passed over and keep their check.
        if (st && st->kind == QmControlKind::RadioButton && siblings[i] != radio) st->checked = false;
    }
}

// The common end of mouse, Space and BM_CLICK. The check changes before the notification, so a
// handler that asks with BM_GETCHECK gets the new value.
void Click(HWND hwnd, QmControlState* st) {
    if (st->disabled) return;
    if (st->kind == QmControlKind::CheckBox) st->checked = !st->checked;
    if (st->kind == QmControlKind::RadioButton) {
        UncheckGroup(hwnd);
        st->checked = true;
    }
    qm_dialog::MarkDirty();
    // Must stay last: the handler may close the dialog, and st would then be gone.
    qm_dialog::NotifyCommand(hwnd, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        // The low style bits choose the kind once, at creation. Types 0x2 and 0x4 behave like the
        // automatic check box and radio button, and any type not named here becomes a push button.
        const DWORD type = hwnd->style & BS_TYPEMASK;
        QmControlKind kind = QmControlKind::PushButton;
        if (type == BS_AUTOCHECKBOX || type == 0x2) kind = QmControlKind::CheckBox;
        else if (type == BS_AUTORADIOBUTTON || type == 0x4) kind = QmControlKind::RadioButton;
        else if (type == BS_GROUPBOX) kind = QmControlKind::GroupBox;
        QmControlState* st = qm_dialog::AddState(hwnd, kind);
        st->defaultButton = type == BS_DEFPUSHBUTTON;
        return TRUE;
    }
    LRESULT r;
    if (Common(hwnd, msg, wParam, lParam, &r)) return r;
    QmControlState* st = qm_dialog::State(hwnd);
    if (!st) return 0;
    switch (msg) {
        case BM_GETCHECK: return st->checked ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            // Any value but BST_CHECKED unchecks. The parent is not told, and other radio buttons
            // of the group keep their state.
            st->checked = wParam == BST_CHECKED;
            qm_dialog::MarkDirty();
            return 0;
        case BM_CLICK: Click(hwnd, st); return 0;
        case WM_LBUTTONDOWN:
            if (st->kind == QmControlKind::GroupBox || st->disabled) return 0;
            // A press only arms the button; the click comes with the release.
            st->pressed = true;
            qm_dialog::MarkDirty();
            return 0;
        case WM_LBUTTONUP:
            // A release without a press on this button, for example while it was disabled, does
            // nothing.
            if (!st->pressed) return 0;
            // Cleared before Click, after which st may no longer exist.
            st->pressed = false;
            qm_dialog::MarkDirty();
            // Letting go outside the button cancels the click. The release still arrives here
            // because the mouse stays captured by the pressed control.
            if (Inside(hwnd, lParam)) Click(hwnd, st);
            return 0;
        case WM_KEYDOWN:
            // Space clicks on key down, without a pressed phase. Click itself refuses a disabled
            // button.
            if (wParam == VK_SPACE && st->kind != QmControlKind::GroupBox) Click(hwnd, st);
            return 0;
        default: return 0;
    }
}

// What every control's procedure starts with: the state made at creation,
// the messages all controls answer alike. The control's state when the
// message is left to the control; null when it was answered (in *result).
QmControlState* Begin(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, QmControlKind kind, LRESULT* result) {
    if (msg == WM_NCCREATE) {
        // The state has to exist before other messages come, since a procedure without state
        // answers 0.
        qm_dialog::AddState(hwnd, kind);
        *result = TRUE;
        return nullptr;
    }
    if (Common(hwnd, msg, wParam, lParam, result)) return nullptr;
    QmControlState* st = qm_dialog::State(hwnd);
    if (!st) *result = 0;
    return st;
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    // The returned state is ignored, as a static text has no messages of its own; r holds the
    // answer in each case.
    Begin(hwnd, msg, wParam, lParam, QmControlKind::Static, &r);
    return r;
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        qm_dialog::AddState(hwnd, QmControlKind::Edit);
        return TRUE;
    }
    // Taken before the shared answers, because an edit also reports text set by the program. A
    // handler of EN_CHANGE that sets this same text again would be called again.
    if (msg == WM_SETTEXT) {
        SetText(hwnd, reinterpret_cast<LPCSTR>(lParam));
        qm_dialog::NotifyCommand(hwnd, EN_CHANGE);
        return TRUE;
    }
    LRESULT r;
    if (Common(hwnd, msg, wParam, lParam, &r)) return r;
    QmControlState* st = qm_dialog::State(hwnd);
    // Editing works on key presses alone. A disabled edit ignores them but still accepts
    // WM_SETTEXT.
    if (!st || st->disabled || msg != WM_KEYDOWN) return 0;
    // Typing: digits (a number field takes nothing else), letters and the
    // minus sign; Backspace takes the last character.
    std::string& t = Text(hwnd);
    char c = 0;
    // Key codes of digits and letters equal their ASCII codes. Letters are entered in lower case:
    // 'A' is 65, and 65 - 65 + 97 gives 'a'. Shift is not looked at.
    if (wParam >= '0' && wParam <= '9') c = static_cast<char>(wParam);
    else if (wParam >= VK_NUMPAD0 && wParam <= VK_NUMPAD0 + 9) c = static_cast<char>('0' + (wParam - VK_NUMPAD0));
    else if (!(hwnd->style & ES_NUMBER) && wParam >= 'A' && wParam <= 'Z') c = static_cast<char>(wParam - 'A' + 'a');
    else if (!(hwnd->style & ES_NUMBER) && (wParam == VK_OEM_MINUS || wParam == VK_SUBTRACT)) c = '-';
    if (c) {
        t.push_back(c);
    } else if (wParam == VK_BACK && !t.empty()) {
        // The last character, whole when it is a double-byte one.
        size_t at = 0, last = 0;
        // Scanned from the front, because the second byte of a Shift-JIS character can look like a
        // character of its own. For "A" and one double-byte character the starts are 0 and 1, so
        // last is 1 and both bytes go.
        while (at < t.size()) {
            last = at;
            at += static_cast<size_t>(QmSjisCharLength(t.data() + at, static_cast<int>(t.size() - at)));
        }
        t.erase(last);
    } else {
        // Keys that change nothing, Backspace in an empty field among them, send no EN_CHANGE.
        return 0;
    }
    qm_dialog::MarkDirty();
    qm_dialog::NotifyCommand(hwnd, EN_CHANGE);
    return 0;
}

int ListRowHeight() { return qm_dialog::FontHeight() + 2; }

int ListVisibleRows(HWND hwnd) {
    // At least 1, so paging always moves and scrolling has a valid range. With a font height of 12
    // a row is 14, and a box 100 high shows (100 - 4) / 14 = 6 rows.
    return std::max(1, static_cast<int>(hwnd->rect.bottom - hwnd->rect.top - 4) / ListRowHeight());
}

// Scrolls just far enough to show the selection. With 8 rows, top 0 and item 10 selected, top
// becomes 10 - 8 + 1 = 3.
void ListShow(HWND hwnd, QmControlState* st) {
    const int rows = ListVisibleRows(hwnd);
    if (st->selected >= 0) {
        if (st->selected < st->top) st->top = st->selected;
        if (st->selected >= st->top + rows) st->top = st->selected - rows + 1;
    }
    // Also pulls top back after items were removed. The inner max keeps the upper limit at 0 for
    // short lists, as std::clamp needs a limit that is not below the lower one.
    st->top = std::clamp(st->top, 0, std::max(0, static_cast<int>(st->items.size()) - rows));
    qm_dialog::MarkDirty();
}

void ListSelectByUser(HWND hwnd, QmControlState* st, int index) {
    if (st->items.empty()) return;
    // Clamping lets the key handling pass values beyond either end: moving up from the first item
    // asks for -1 and stays at 0.
    index = std::clamp(index, 0, static_cast<int>(st->items.size()) - 1);
    const bool changed = index != st->selected;
    st->selected = index;
    ListShow(hwnd, st);
    // The parent hears of real changes only; a click on the selected row is silent.
    if (changed) qm_dialog::NotifyCommand(hwnd, LBN_SELCHANGE);
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    QmControlState* st = Begin(hwnd, msg, wParam, lParam, QmControlKind::ListBox, &r);
    if (!st) return r;
    const int count = static_cast<int>(st->items.size());
    switch (msg) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            const char* text = reinterpret_cast<const char*>(lParam);
            int at = msg == LB_ADDSTRING ? count : static_cast<int>(static_cast<intptr_t>(wParam));
            // An index outside the list, -1 included, appends.
            if (at < 0 || at > count) at = count;
            st->items.insert(st->items.begin() + at, text ? text : "");
            // Inserting at or before the selection moves it along, so the same text stays
            // selected: with item 2 selected, an insert at 1 makes it 3.
            if (st->selected >= at) ++st->selected;
            qm_dialog::MarkDirty();
            return at;
        }
        case LB_DELETESTRING: {
            const int at = static_cast<int>(wParam);
            if (at < 0 || at >= count) return LB_ERR;
            st->items.erase(st->items.begin() + at);
            // Deleting the selected item leaves nothing selected and does not choose a neighbour.
            // A deletion before it shifts the index down.
            if (st->selected == at) st->selected = -1;
            else if (st->selected > at) --st->selected;
            ListShow(hwnd, st);
            return count - 1;
        }
        case LB_RESETCONTENT:
            st->items.clear();
            st->selected = -1;
            st->top = 0;
            qm_dialog::MarkDirty();
            return 0;
        case LB_SETCURSEL: {
            const int at = static_cast<int>(static_cast<intptr_t>(wParam));
            // An index outside the list clears the selection. For -1 that is the normal request
            // and gives 0; other values clear it too but give LB_ERR.
            if (at < 0 || at >= count) {
                st->selected = -1;
                qm_dialog::MarkDirty();
                return at == -1 ? 0 : LB_ERR;
            }
            st->selected = at;
            ListShow(hwnd, st);
            return at;
        }
        case LB_GETCURSEL: return st->selected >= 0 ? st->selected : LB_ERR;
        case LB_GETCOUNT: return count;
        case LB_GETTOPINDEX: return st->top;
        case LB_GETTEXTLEN: {
            const int at = static_cast<int>(wParam);
            // The length does not count the terminator, so a buffer for LB_GETTEXT needs one byte
            // more.
            return at >= 0 && at < count ? static_cast<LRESULT>(st->items[at].size()) : LB_ERR;
        }
        case LB_GETTEXT: {
            // As Windows does: the buffer must hold the whole text and its terminator.
            const int at = static_cast<int>(wParam);
            char* out = reinterpret_cast<char*>(lParam);
            if (at < 0 || at >= count || !out) return LB_ERR;
            std::memcpy(out, st->items[at].c_str(), st->items[at].size() + 1);
            return static_cast<LRESULT>(st->items[at].size());
        }
        case WM_LBUTTONDOWN: {
            // Rows start 2 pixels below the top edge. For y 0 or 1 the division rounds towards
            // zero, so the edge belongs to the first row.
            const int row = (GET_Y_LPARAM(lParam) - 2) / ListRowHeight();
            // A click below the last item changes nothing.
            if (row >= 0 && st->top + row < count) ListSelectByUser(hwnd, st, st->top + row);
            return 0;
        }
        case WM_MOUSEWHEEL:
            // One notch scrolls three rows, and turning the wheel up lowers top. A delta smaller
            // than WHEEL_DELTA divides to 0 and does not scroll. The selection stays where it is,
            // even out of view.
            st->top -= GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
            st->top = std::clamp(st->top, 0, std::max(0, count - ListVisibleRows(hwnd)));
            qm_dialog::MarkDirty();
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                // With nothing selected, Up and Down both choose the first item: Up by this case,
                // Down because -1 + 1 is 0.
                case VK_UP: ListSelectByUser(hwnd, st, st->selected < 0 ? 0 : st->selected - 1); break;
                case VK_DOWN: ListSelectByUser(hwnd, st, st->selected + 1); break;
                case VK_PRIOR: ListSelectByUser(hwnd, st, st->selected - ListVisibleRows(hwnd)); break;
                case VK_NEXT: ListSelectByUser(hwnd, st, st->selected + ListVisibleRows(hwnd)); break;
                case VK_HOME: ListSelectByUser(hwnd, st, 0); break;
                case VK_END: ListSelectByUser(hwnd, st, count - 1); break;
                default: break;
            }
            return 0;
        default: return 0;
    }
}

void TabSelectByUser(HWND hwnd, QmControlState* st, int index) {
    // Out of range is refused, not clamped, so the arrow keys stop at the first and last tab.
    // Choosing the current tab again sends nothing.
    if (index < 0 || index >= static_cast<int>(st->items.size()) || index == st->selected) return;
    st->selected = index;
    qm_dialog::MarkDirty();
    // The header lives on the stack and is valid only while the message is handled; a parent must
    // not keep the pointer.
    NMHDR n{hwnd, static_cast<UINT_PTR>(hwnd->id), TCN_SELCHANGE};
    if (hwnd->parent) SendMessageA(hwnd->parent, WM_NOTIFY, static_cast<WPARAM>(hwnd->id), reinterpret_cast<LPARAM>(&n));
}

LRESULT CALLBACK TabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    QmControlState* st = Begin(hwnd, msg, wParam, lParam, QmControlKind::Tab, &r);
    if (!st) return r;
    const int count = static_cast<int>(st->items.size());
    switch (msg) {
        case TCM_INSERTITEMA: {
            const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
            int at = static_cast<int>(wParam);
            if (at < 0 || at > count) at = count;
            st->items.insert(st->items.begin() + at, item && (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : "");
            // The first tab inserted becomes the selected one, without a notification. Later
            // inserts at or before the selection shift it so that the same tab stays chosen.
            if (st->selected < 0) st->selected = 0;
            else if (st->selected >= at && count > 0) ++st->selected;
            qm_dialog::MarkDirty();
            return at;
        }
        case TCM_GETITEMCOUNT: return count;
        case TCM_GETCURSEL: return st->selected;
        case TCM_SETCURSEL: {
            const int old = st->selected;
            const int at = static_cast<int>(wParam);
            if (at < 0 || at >= count) return -1;
            // A change by the program sends no TCN_SELCHANGE, so the caller has to switch the
            // pages itself. The answer is the tab selected before, or -1 for a bad index.
            st->selected = at;
            qm_dialog::MarkDirty();
            return old;
        }
        case WM_LBUTTONDOWN: {
            std::vector<RECT> boxes;
            // The boxes are compared with the mouse point directly, so they are in the control's
            // own coordinates.
            qm_dialog::TabItemRects(hwnd, &boxes);
            const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            for (size_t i = 0; i < boxes.size(); ++i)
                if (x >= boxes[i].left && x < boxes[i].right && y >= boxes[i].top && y < boxes[i].bottom)
                    TabSelectByUser(hwnd, st, static_cast<int>(i));
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_LEFT) TabSelectByUser(hwnd, st, st->selected - 1);
            if (wParam == VK_RIGHT) TabSelectByUser(hwnd, st, st->selected + 1);
            return 0;
        default: return 0;
    }
}

// The position travels in 16 bits of wParam. A parent that uses larger or negative values should
// read it with TBM_GETPOS.
void TrackNotify(HWND hwnd, WORD code, int pos) {
    if (hwnd->parent)
        SendMessageA(hwnd->parent, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

void TrackSet(HWND hwnd, QmControlState* st, int pos, WORD code) {
    // The inner max keeps the limits in order while the range is being set and its end may still
    // lie below its start.
    pos = std::clamp(pos, st->rangeMin, std::max(st->rangeMin, st->rangeMax));
    // Nothing is sent when the thumb stays put, for example at the end of its way. TB_ENDTRACK
    // goes out regardless, since the parent waits for it to learn that the drag is over.
    if (pos == st->pos && code != TB_ENDTRACK) return;
    st->pos = pos;
    qm_dialog::MarkDirty();
    TrackNotify(hwnd, code, pos);
}

// Turns a pixel into the nearest position. With a span of 100, a range of 0 to 10 and 47 pixels
// along, (470 + 50) / 100 gives 5; half the span is added to round.
int TrackPosAt(HWND hwnd, QmControlState* st, int x) {
    // At least 1, so a very narrow trackbar does not cause a division by zero.
    const int span = std::max(1, Width(hwnd) - 2 * qm_dialog::kTrackInset);
    const int range = std::max(0, st->rangeMax - st->rangeMin);
    const int along = std::clamp(x - qm_dialog::kTrackInset, 0, span);
    return st->rangeMin + (along * range + span / 2) / span;
}

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    QmControlState* st = Begin(hwnd, msg, wParam, lParam, QmControlKind::Trackbar, &r);
    if (!st) return r;
    // A page step is a fifth of the range, 20 for 0 to 100, and at least 1 so that the page keys
    // still move in a short range.
    const int page = std::max(1, (st->rangeMax - st->rangeMin) / 5);
    switch (msg) {
        case TBM_GETPOS: return st->pos;
        case TBM_GETRANGEMIN: return st->rangeMin;
        case TBM_GETRANGEMAX: return st->rangeMax;
        case TBM_SETPOS:
            // Setting the position clamps it to the current range, so a program should set the
            // range first. The parent is not notified.
            st->pos = std::clamp(static_cast<int>(lParam), st->rangeMin, std::max(st->rangeMin, st->rangeMax));
            qm_dialog::MarkDirty();
            return 0;
        case TBM_SETRANGEMIN:
            st->rangeMin = static_cast<int>(lParam);
            // Changing a limit pulls the position back into the range, again without a
            // notification.
            st->pos = std::max(st->pos, st->rangeMin);
            qm_dialog::MarkDirty();
            return 0;
        case TBM_SETRANGEMAX:
            st->rangeMax = static_cast<int>(lParam);
            st->pos = std::min(st->pos, std::max(st->rangeMin, st->rangeMax));
            qm_dialog::MarkDirty();
            return 0;
        case WM_LBUTTONDOWN:
            if (st->disabled) return 0;
            st->dragging = true;
            // The thumb jumps to the pointer on the press, and the moves that follow drag it from
            // there.
            TrackSet(hwnd, st, TrackPosAt(hwnd, st, GET_X_LPARAM(lParam)), TB_THUMBTRACK);
            return 0;
        case WM_MOUSEMOVE:
            // Moves outside the control still arrive during a drag, because the dialog keeps the
            // mouse captured until the release.
            if (st->dragging) TrackSet(hwnd, st, TrackPosAt(hwnd, st, GET_X_LPARAM(lParam)), TB_THUMBTRACK);
            return 0;
        case WM_LBUTTONUP:
            if (!st->dragging) return 0;
            st->dragging = false;
            // Passes the unchanged position, so only the end of the drag is reported.
            TrackSet(hwnd, st, st->pos, TB_ENDTRACK);
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_LEFT:
                case VK_UP: TrackSet(hwnd, st, st->pos - 1, TB_LINEUP); break;
                case VK_RIGHT:
                case VK_DOWN: TrackSet(hwnd, st, st->pos + 1, TB_LINEDOWN); break;
                case VK_PRIOR: TrackSet(hwnd, st, st->pos - page, TB_PAGEUP); break;
                case VK_NEXT: TrackSet(hwnd, st, st->pos + page, TB_PAGEDOWN); break;
                case VK_HOME: TrackSet(hwnd, st, st->rangeMin, TB_TOP); break;
                case VK_END: TrackSet(hwnd, st, st->rangeMax, TB_BOTTOM); break;
                default: break;
            }
            return 0;
        default: return 0;
    }
}

LRESULT CALLBACK TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    QmControlState* st = Begin(hwnd, msg, wParam, lParam, QmControlKind::Tooltip, &r);
    if (!st) return r;
    switch (msg) {
        case TTM_ADDTOOLA: {
            const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
            // Only tools named by a window handle are taken, because the hover code compares
            // windows. A tool given as a rectangle is refused with FALSE.
            if (!info || !(info->uFlags & TTF_IDISHWND)) return FALSE;
            // Adding the same window twice keeps both entries, and TTM_GETTOOLCOUNT counts both.
            st->tools.push_back({reinterpret_cast<HWND>(info->uId), info->lpszText ? info->lpszText : ""});
            return TRUE;
        }
        case TTM_DELTOOLA: {
            const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
            if (!info) return 0;
            HWND tool = reinterpret_cast<HWND>(info->uId);
            // Removes every entry for the window, so one call also undoes repeated adds. An
            // unknown window changes nothing.
            st->tools.erase(std::remove_if(st->tools.begin(), st->tools.end(), [&](const auto& t) { return t.tool == tool; }),
                            st->tools.end());
            return 0;
        }
        case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(st->tools.size());
        default: return 0;
    }
}

void Register(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

}  // namespace

namespace qm_dialog {

// The names here have to match the class names in the dialog templates, by which the controls are
// created.
void RegisterControlClasses() {
    Register("BUTTON", ButtonProc);
    Register("STATIC", StaticProc);
    Register("EDIT", EditProc);
    Register("LISTBOX", ListBoxProc);
    Register(WC_TABCONTROLA, TabProc);
    Register(TRACKBAR_CLASSA, TrackbarProc);
    Register(TOOLTIPS_CLASSA, TooltipProc);
}

}  // namespace qm_dialog
