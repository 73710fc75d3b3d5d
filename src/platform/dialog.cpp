// Dialog creation from templates, the modal loop, input routing and the
// composition of open dialogs over the presented picture.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/codepage.h"
#include "platform/dialog_internal.h"
#include "platform/resource_table.h"
#include "platform/screen.h"

namespace {

// Builds dialogs from templates as windows without an SDL window of their own, and paints them
// into the screen's pixels. The shared module state holds the list of open dialogs, the state of
// their controls, and the picture saved before the first dialog opened. Messages reach the
// program's dialog procedure first and fall back to the defaults, while the modal loop redirects
// the owner window's mouse and keyboard by hit test, capture and focus. Changes set a dirty flag,
// and Compose then repaints the saved picture, the dialogs and the tooltip. When the last dialog
// goes, the saved picture is put back.
struct OpenDialog {
    HWND hwnd = nullptr;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
};

struct Module {
    // A std::map keeps its elements in place, so a pointer from State() survives the creation or
    // removal of other controls.
    std::map<HWND, QmControlState> states;
    std::vector<OpenDialog> open;  // top-level dialogs, bottom first
    std::vector<uint32_t> beneath;  // the picture before the first dialog opened
    // Set when something visible changed; Compose clears it.
    bool dirty = false;
    HWND focus = nullptr;
    HWND capture = nullptr;  // the control that took the pressed button
    // The window last found under the pointer, kept so that tooltips are searched again only when
    // it changes.
    HWND hover = nullptr;
    QmDialogIdleHook idle;
    std::string tooltip;
    POINT tooltipAt{0, 0};
};

// Created on first use and never destroyed, so the state can still be reached while static objects
// are torn down at exit.
Module& S() {
    static auto* s = new Module;
    return *s;
}

// Templates are found by integer id alone. A string name gives null, just as an unknown id does.
const QmDialogResource* FindTemplate(LPCSTR name) {
    const QmResourceTable* table = QmGetResourceTable();
    if (!table || !table->dialogs || !IS_INTRESOURCE(name)) return nullptr;
    const UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    for (size_t i = 0; i < table->dialogCount; ++i)
        if (table->dialogs[i].id == id) return &table->dialogs[i];
    return nullptr;
}

std::string ToSjis(const char* utf8) {
    std::string out;
    if (utf8) QmUtf8ToCp932(utf8, &out);
    return out;
}

// True for a window that is drawn inside another: it has a parent and no SDL window. The climbs to
// the top level stop at the first window that fails this test.
bool IsLayerWindow(HWND hwnd) { return qm_user32::IsLiveWindow(hwnd) && hwnd->parent && !hwnd->sdl; }

// The pointer leads into the vector, so opening or closing a dialog makes it stale. Look it up
// again after running code that may do either.
OpenDialog* FindOpen(HWND hwnd) {
    for (OpenDialog& d : S().open)
        if (d.hwnd == hwnd) return &d;
    return nullptr;
}

// A dialog without a procedure answers 0, which means "not handled", so the defaults apply.
INT_PTR CallDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hwnd, DWL_DLGPROC));
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// A nonzero answer from the dialog procedure ends the handling; zero hands the message to
// DefDlgProcA.
LRESULT CALLBACK DialogWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        // The procedure hears of the end while the dialog's state still exists. Its answer does
        // not matter, because the state has to be dropped either way.
        CallDialogProc(hwnd, msg, wParam, lParam);
        qm_dialog::DropState(hwnd);
        return 0;
    }
    INT_PTR r = CallDialogProc(hwnd, msg, wParam, lParam);
    if (r) return r;
    return DefDlgProcA(hwnd, msg, wParam, lParam);
}

// Controls in tab order: the dialog's own in creation order, a page's
// controls where the page stands.
void TabOrder(HWND dialog, std::vector<HWND>* out) {
    for (HWND c : qm_user32::ChildWindows(dialog)) {
        if (!c->visible) continue;
        QmControlState* st = qm_dialog::State(c);
        if (!st) continue;
        // A page is expanded in place and is not a stop itself.
        if (st->kind == QmControlKind::Dialog) {
            TabOrder(c, out);
            continue;
        }
        if ((c->style & WS_TABSTOP) && !st->disabled) out->push_back(c);
    }
    // The tab control's pages are its children.
    for (HWND c : qm_user32::ChildWindows(dialog)) {
        // This second pass puts page controls after all the dialog's own. With tab stops OK, Tab
        // and Cancel, and a visible page holding A and B, the order is OK, Tab, Cancel, A, B.
        // Hidden pages add nothing.
        QmControlState* st = qm_dialog::State(c);
        if (st && st->kind == QmControlKind::Tab)
            for (HWND p : qm_user32::ChildWindows(c))
                if (p->visible && qm_dialog::State(p) && qm_dialog::State(p)->kind == QmControlKind::Dialog)
                    TabOrder(p, out);
    }
}

// The deepest visible control of the window under the point (top-level
// client coordinates); the window itself when no child lies there.
HWND HitTest(HWND hwnd, POINT pt) {
    std::vector<HWND> children = qm_user32::ChildWindows(hwnd);
    // Later windows lie above earlier ones.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        HWND c = *it;
        QmControlState* st = qm_dialog::State(c);
        if (!c->visible || !st || st->kind == QmControlKind::Tooltip) continue;
        // A group box is a frame: what lies inside it is found through it.
        if (st->kind == QmControlKind::GroupBox || st->kind == QmControlKind::Static) continue;
        // Right and bottom edges are exclusive: a control at x 10 with width 20 takes 10 to 29, so
        // neighbours that touch never both match.
        RECT r = qm_dialog::RectInTopLevel(c);
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return HitTest(c, pt);
    }
    return hwnd;
}

void RouteMouse(OpenDialog& top, const MSG& m) {
    Module& s = S();
    POINT pt{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    // From button down to button up the pressed control gets the mouse, even outside its
    // rectangle. That is what lets a trackbar drag go on and a button notice a release elsewhere.
    HWND target = s.capture && qm_user32::IsLiveWindow(s.capture) ? s.capture : HitTest(top.hwnd, pt);
    if (m.message == WM_MOUSEMOVE) {
        // Hover ignores the capture, so the tooltip follows what really lies under the pointer.
        HWND under = HitTest(top.hwnd, pt);
        if (under != s.hover) {
            s.hover = under;
            // A tooltip of the control under the pointer shows its text.
            std::string text;
            // The search does not stop at a match, so when several tools name the same window the
            // last one found gives the text.
            for (auto& [w, st] : s.states) {
                if (st.kind != QmControlKind::Tooltip) continue;
                for (const auto& tool : st.tools)
                    if (tool.tool == under) text = tool.text;
            }
            if (text != s.tooltip) qm_dialog::MarkDirty();
            s.tooltip = text;
            s.tooltipAt = POINT{pt.x + 12, pt.y + 20};
        }
    }
    if (m.message == WM_LBUTTONDOWN) {
        // Focus moves before the button message is delivered, so the control already has it when
        // it handles the press.
        QmControlState* st = qm_dialog::State(target);
        if (st && st->kind != QmControlKind::Dialog && (target->style & WS_TABSTOP) && !st->disabled)
            qm_dialog::SetFocusTo(target);
        s.capture = target;
    }
    RECT r = qm_dialog::RectInTopLevel(target);
    // The point is made relative to the target. With capture it may be negative: x 5 against a
    // left edge of 20 gives -15, which survives the WORD cast because GET_X_LPARAM reads it back
    // signed.
    LPARAM local = MAKELPARAM(static_cast<WORD>(pt.x - r.left), static_cast<WORD>(pt.y - r.top));
    // Released before the message is sent: a click may open another modal dialog inside
    // SendMessageA, and its loop would otherwise send the mouse to this control.
    if (m.message == WM_LBUTTONUP) s.capture = nullptr;
    SendMessageA(target, m.message, m.wParam, local);
}

void RouteKey(OpenDialog& top, const MSG& m) {
    Module& s = S();
    if (m.message == WM_KEYDOWN && m.wParam == VK_TAB) {
        std::vector<HWND> order;
        TabOrder(top.hwnd, &order);
        // Nothing can take the focus; going on would divide by zero below.
        if (order.empty()) return;
        auto it = std::find(order.begin(), order.end(), s.focus);
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        // Tab steps through the order and wraps. With three stops and focus on index 0, Shift+Tab
        // gives (0 + 3 - 1) % 3 = 2. When the focus is not in the list, Tab starts at the first
        // stop and Shift+Tab at the last.
        size_t i = 0;
        if (it != order.end()) {
            i = static_cast<size_t>(it - order.begin());
            i = back ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
        } else if (back) {
            i = order.size() - 1;
        }
        qm_dialog::SetFocusTo(order[i]);
        return;
    }
    if (m.message == WM_KEYDOWN && (m.wParam == VK_RETURN || m.wParam == VK_ESCAPE)) {
        QmControlState* st = qm_dialog::State(s.focus);
        // Return clicks the focused push button. With any other focus it stands for IDOK, and
        // Escape stands for IDCANCEL whatever has the focus.
        if (m.wParam == VK_RETURN && st && st->kind == QmControlKind::PushButton) {
            SendMessageA(s.focus, BM_CLICK, 0, 0);
            return;
        }
        // No control is behind this command, so lParam is 0; a dialog procedure must not take it
        // for a window handle.
        SendMessageA(top.hwnd, WM_COMMAND, MAKEWPARAM(m.wParam == VK_RETURN ? IDOK : IDCANCEL, BN_CLICKED), 0);
        return;
    }
    if (s.focus && qm_user32::IsLiveWindow(s.focus)) SendMessageA(s.focus, m.message, m.wParam, m.lParam);
}

void Compose() {
    Module& s = S();
    // Cleared before painting, so a change marked while the dialogs are being drawn asks for
    // another round.
    s.dirty = false;
    if (s.open.empty()) return;
    uint32_t* pixels = ScreenPixels();
    if (!pixels) return;
    // Starting from the saved picture wipes out what hidden, changed or closed dialogs had drawn.
    std::copy(s.beneath.begin(), s.beneath.end(), pixels);
    QmTextTarget frame;
    frame.bits = reinterpret_cast<uint8_t*>(pixels);
    frame.width = SCREEN_WIDTH;
    frame.height = SCREEN_HEIGHT;
    frame.pitch = SCREEN_WIDTH * 4;
    frame.format = 8888;
    // The list runs from bottom to top, so later dialogs cover earlier ones. The tooltip comes
    // last and lies over them all.
    for (const OpenDialog& d : s.open)
        if (qm_user32::IsLiveWindow(d.hwnd) && d.hwnd->visible) qm_dialog::PaintDialog(d.hwnd, frame);
    if (!s.tooltip.empty()) qm_dialog::PaintTooltip(s.tooltip, s.tooltipAt.x, s.tooltipAt.y, frame);
    ScreenPresent(RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
}

// Builds the window, its state and its controls, runs WM_INITDIALOG, and only then shows the
// dialog. The order matters, because the procedure expects to find its controls. Null means that
// creation failed or that the dialog was destroyed during WM_INITDIALOG.
HWND Create(const QmDialogResource* t, HWND parent, DLGPROC proc, LPARAM param, bool modal) {
    qm_dialog::RegisterClasses();
    // Either style makes the dialog a page: it lives inside its parent and never enters the list
    // of open dialogs.
    const bool page = (t->style & DS_CONTROL) || (t->style & WS_CHILD);
    const int w = QmDialogUnitsX(t->cx), h = QmDialogUnitsY(t->cy);
    int x = 0, y = 0;
    HWND owner = parent;
    if (!page) {
        // Centred in the owner's picture, its caption included.
        if (owner && owner->parent) owner = qm_dialog::TopLevel(owner);
        x = (SCREEN_WIDTH - w) / 2;
        // The caption lies above y, so y is never less than its height. If the screen is 480 high,
        // the caption 20 and h 300, y is 100, which leaves 80 free above the caption and 80 below
        // the dialog.
        y = std::max(qm_dialog::kCaptionHeight, (SCREEN_HEIGHT - h + qm_dialog::kCaptionHeight) / 2);
    } else if (QmControlState* ps = qm_dialog::State(parent); ps && ps->kind == QmControlKind::Tab) {
        // A page inside a tab control lies below its strip.
        x = 2;
        y = qm_dialog::kTabStripHeight + 2;
    }
    // WS_VISIBLE is held back so that a half-built dialog is not shown; the template's wish is
    // honoured at the end.
    DWORD style = (t->style & ~(WS_CAPTION | WS_VISIBLE)) | (page ? WS_CHILD : WS_POPUP);
    // Without an owner the dialog is drawn in the program's window.
    if (!owner) owner = qm_user32::FirstWindow();
    if (!owner) return nullptr;
    HWND dlg = CreateWindowExA(0, "#32770", t->caption ? ToSjis(t->caption).c_str() : "", style, x, y, w, h,
                               owner, nullptr, nullptr, nullptr);
    if (!dlg) return nullptr;
    // The tab order and the hit test skip windows without state, so it has to exist before either
    // looks at this dialog.
    qm_dialog::AddState(dlg, QmControlKind::Dialog);
    // Stored after the window is made, so messages sent during creation get the default answers
    // and do not reach the program's procedure.
    SetWindowLongPtrA(dlg, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    // Listed before WM_INITDIALOG so that an EndDialog call from there finds the dialog.
    if (!page) S().open.push_back(OpenDialog{dlg, modal, false, 0});
    for (size_t i = 0; i < t->count; ++i) {
        const QmDialogItemTemplate& it = t->items[i];
        CreateWindowExA(0, it.className, ToSjis(it.text).c_str(), it.style | WS_CHILD | WS_VISIBLE,
                        QmDialogUnitsX(it.x), QmDialogUnitsY(it.y), QmDialogUnitsX(it.cx), QmDialogUnitsY(it.cy),
                        dlg, reinterpret_cast<HMENU>(static_cast<uintptr_t>(it.id)), nullptr, nullptr);
    }
    std::vector<HWND> order;
    TabOrder(dlg, &order);
    HWND first = order.empty() ? nullptr : order.front();
    // A nonzero answer asks for the default focus; zero leaves the focus as the procedure set it.
    // A page does not take the focus from the dialog around it.
    if (CallDialogProc(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first && !page)
        qm_dialog::SetFocusTo(first);
    // The procedure may have closed the dialog already, as EndDialog does at once for a modeless
    // one.
    if (!IsWindow(dlg)) return nullptr;
    if (modal || (t->style & WS_VISIBLE)) ShowWindow(dlg, SW_SHOW);
    qm_dialog::MarkDirty();
    return dlg;
}

void Close(HWND dlg) {
    Module& s = S();
    auto it = std::find_if(s.open.begin(), s.open.end(), [&](const OpenDialog& d) { return d.hwnd == dlg; });
    // Removed from the list before the window is destroyed. DropState, which runs during the
    // destruction, then finds no entry and leaves restoring the picture to this function.
    if (it != s.open.end()) s.open.erase(it);
    // These may point at controls of the dialog that is closing.
    s.capture = nullptr;
    s.hover = nullptr;
    s.tooltip.clear();
    if (IsWindow(dlg)) DestroyWindow(dlg);
    // The focus is kept when it lies on a control that is still alive, for example in another open
    // dialog.
    if (s.focus && !qm_user32::IsLiveWindow(s.focus)) s.focus = nullptr;
    if (s.open.empty()) {
        // The picture as it was comes back.
        if (uint32_t* pixels = ScreenPixels(); pixels && !s.beneath.empty()) {
            std::copy(s.beneath.begin(), s.beneath.end(), pixels);
            ScreenPresent(RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
        }
        s.beneath.clear();
        s.focus = nullptr;
    } else {
        // Other dialogs remain, so they are repainted at once over the saved picture.
        Compose();
    }
}

bool IsInput(UINT msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_KEYFIRST && msg <= WM_KEYLAST);
}

}  // namespace

namespace qm_dialog {

void RegisterClasses() {
    // Registered again on each use: registering the same procedure is harmless.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DialogWndProc;
    wc.lpszClassName = "#32770";
    RegisterClassA(&wc);
    RegisterControlClasses();
}

// Null also for a dead window whose entry is still in the map, so callers need no check of their
// own.
QmControlState* State(HWND hwnd) {
    auto it = S().states.find(hwnd);
    return it == S().states.end() || !qm_user32::IsLiveWindow(hwnd) ? nullptr : &it->second;
}

QmControlState* AddState(HWND hwnd, QmControlKind kind) {
    QmControlState& st = S().states[hwnd];
    // Starts from a fresh state, in case the handle still has an entry from an earlier window.
    st = QmControlState{};
    st.kind = kind;
    return &st;
}

// Forgets a destroyed dialog or control everywhere the module may still hold its handle. Both
// dialogs and controls come here on WM_NCDESTROY.
void DropState(HWND hwnd) {
    Module& s = S();
    s.states.erase(hwnd);
    // A modeless dialog destroyed by its owner leaves the picture.
    auto open = std::find_if(s.open.begin(), s.open.end(), [&](const OpenDialog& d) { return d.hwnd == hwnd; });
    if (open != s.open.end()) {
        s.open.erase(open);
        if (s.open.empty()) {
            if (uint32_t* pixels = ScreenPixels(); pixels && !s.beneath.empty()) {
                std::copy(s.beneath.begin(), s.beneath.end(), pixels);
                ScreenPresent(RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
            }
            s.beneath.clear();
        }
    }
    if (s.focus == hwnd) s.focus = nullptr;
    if (s.capture == hwnd) s.capture = nullptr;
    if (s.hover == hwnd) s.hover = nullptr;
    // Tooltips forget the window too; a later window given the same handle would otherwise show
    // its text.
    for (auto& [w, st] : s.states)
        st.tools.erase(std::remove_if(st.tools.begin(), st.tools.end(), [&](const auto& t) { return t.tool == hwnd; }),
                       st.tools.end());
    s.dirty = true;
}

void MarkDirty() { S().dirty = true; }

// Climbs through the windows drawn inside others to the one that is not. A null or dead handle
// comes back unchanged.
HWND TopLevel(HWND hwnd) {
    while (IsLayerWindow(hwnd)) hwnd = hwnd->parent;
    return hwnd;
}

RECT RectInTopLevel(HWND hwnd) {
    if (!qm_user32::IsLiveWindow(hwnd)) return RECT{0, 0, 0, 0};
    // The top-level window is the origin, so it gets its own client size at 0,0.
    if (!IsLayerWindow(hwnd)) {
        int w, h;
        qm_user32::ClientSize(hwnd, &w, &h);
        return RECT{0, 0, w, h};
    }
    RECT r = hwnd->rect;
    // Adds the offsets of the parents below the top level. A button at 10,20 on a page at 2,30 in
    // a dialog at 100,80 starts at 112,130.
    for (HWND p = hwnd->parent; IsLayerWindow(p); p = p->parent) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    return r;
}

HWND Focus() { return S().focus; }

void SetFocusTo(HWND hwnd) {
    Module& s = S();
    if (s.focus == hwnd) return;
    HWND old = s.focus;
    // Stored before the messages go out, so both handlers already see the new focus through
    // Focus(). Null clears the focus and sends no WM_SETFOCUS.
    s.focus = hwnd;
    if (old && qm_user32::IsLiveWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    s.dirty = true;
}

// Sent at once, not queued: the dialog may close, and the control may be gone, before this
// returns. Callers do it last.
void NotifyCommand(HWND control, WORD code) {
    if (!control || !control->parent) return;
    SendMessageA(control->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), code),
                 reinterpret_cast<LPARAM>(control));
}

}  // namespace qm_dialog

LRESULT DefDlgProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
        case WM_SHOWWINDOW:
            // Validating ends the paint request. The drawing itself is left to the next Compose.
            ValidateRect(hwnd, nullptr);
            qm_dialog::MarkDirty();
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_CLOSE:
            // A dialog's close box is its cancel button.
            SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        case WM_NOTIFY:
        case WM_COMMAND:
        case WM_HSCROLL:
        case WM_VSCROLL: {
            // A page passes nothing on: its procedure has had its chance.
            return 0;
        }
        case WM_NCCREATE: return TRUE;
        case WM_SETTEXT:
            SetWindowTextA(hwnd, reinterpret_cast<LPCSTR>(lParam));
            qm_dialog::MarkDirty();
            return TRUE;
        case WM_GETTEXT: {
            char* out = reinterpret_cast<char*>(lParam);
            if (!out || wParam == 0 || !qm_user32::IsLiveWindow(hwnd)) return 0;
            // Leaves room for the terminator: a 10-byte title and a size of 4 give 3 bytes and a
            // zero. The answer does not count the zero.
            const size_t n = std::min<size_t>(hwnd->title.size(), wParam - 1);
            std::memcpy(out, hwnd->title.data(), n);
            out[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH: return qm_user32::IsLiveWindow(hwnd) ? static_cast<LRESULT>(hwnd->title.size()) : 0;
        default: return 0;
    }
}

// Returns the value given to EndDialog, -1 when the template is unknown or creation fails, and 0
// when the dialog ended in another way.
INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const QmDialogResource* t = FindTemplate(name);
    if (!t) return -1;
    Module& s = S();
    // Saved for the first dialog alone; with one already open, the screen would contain that
    // dialog's own drawing.
    if (s.open.empty()) {
        const uint32_t* pixels = ScreenPixels();
        s.beneath.assign(pixels, pixels + static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    }
    HWND dlg = Create(t, owner, proc, param, true);
    if (!dlg) {
        if (s.open.empty()) s.beneath.clear();
        return -1;
    }
    HWND top = qm_dialog::TopLevel(dlg);
    bool quit = false;
    int quitCode = 0;
    for (;;) {
        // Looked up afresh each round, since the last message may have changed the list or removed
        // this dialog.
        OpenDialog* d = FindOpen(dlg);
        if (!d || d->ended || !IsWindow(dlg)) break;
        MSG m;
        if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // Drawing waits here until the queue is empty, or happens after a handled message
            // further down.
            if (s.dirty) Compose();
            if (s.idle) {
                // Called through a copy, because the hook may replace or clear itself while it
                // runs.
                QmDialogIdleHook hook = s.idle;
                hook(dlg);
            } else if (SDL_WasInit(SDL_INIT_EVENTS)) {
                // Waits up to 10 ms for input. With a null pointer SDL leaves the event in its
                // queue, where the next round can pick it up.
                SDL_WaitEventTimeout(nullptr, 10);
            } else {
                SDL_Delay(1);
            }
            continue;
        }
        // The quit ends this loop and is posted again after the dialog is closed, so that the loop
        // outside sees it too.
        if (m.message == WM_QUIT) {
            quit = true;
            quitCode = static_cast<int>(m.wParam);
            break;
        }
        if (m.hwnd == top && top != dlg && IsInput(m.message)) {
            // The owner is disabled while the dialog is open: its input is the dialog's.
            if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) RouteMouse(*d, m);
            else RouteKey(*d, m);
        } else if (m.hwnd == top && top != dlg && m.message == WM_COMMAND) {
            // The owner's menu does nothing while it is disabled.
        } else if (m.hwnd == top && top != dlg && m.message == WM_SYSCOMMAND) {
            // Nor does its close box.
        } else {
            // Other messages take their normal way. The owner may have drawn over the dialogs
            // while handling its own, hence the repaint.
            DispatchMessageA(&m);
            if (m.hwnd == top) qm_dialog::MarkDirty();
        }
        if (s.dirty) Compose();
    }
    // A dialog destroyed without EndDialog is no longer listed, and its result is 0.
    OpenDialog* d = FindOpen(dlg);
    INT_PTR result = d ? d->result : 0;
    Close(dlg);
    if (quit) PostQuitMessage(quitCode);
    return result;
}

HWND CreateDialogParamA(HINSTANCE, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    const QmDialogResource* t = FindTemplate(name);
    if (!t) return nullptr;
    Module& s = S();
    // A page is drawn as part of its dialog, so no picture is saved for it.
    const bool page = (t->style & (DS_CONTROL | WS_CHILD)) != 0;
    if (!page && s.open.empty()) {
        const uint32_t* pixels = ScreenPixels();
        s.beneath.assign(pixels, pixels + static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    }
    HWND dlg = Create(t, parent, proc, param, false);
    if (!dlg && !page && s.open.empty()) s.beneath.clear();
    // A modeless dialog has no loop here to draw it, so it is composed before returning.
    if (s.dirty && !s.open.empty()) Compose();
    return dlg;
}

// A modal dialog is marked and hidden here, and its loop closes it later, so the procedure making
// this call still has a live window. A modeless one closes at once. A window outside the list,
// such as a page, is simply destroyed.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    OpenDialog* d = FindOpen(dialog);
    if (!d) {
        if (!IsWindow(dialog)) return FALSE;
        DestroyWindow(dialog);
        return TRUE;
    }
    if (!d->modal) {
        Close(dialog);
        return TRUE;
    }
    d->ended = true;
    d->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// Searches direct children and returns the first match. A control on a page has to be asked for
// through the page, not the dialog around it.
HWND GetDlgItem(HWND dialog, int id) {
    if (!qm_user32::IsLiveWindow(dialog)) return nullptr;
    for (HWND c : qm_user32::ChildWindows(dialog))
        if ((c->style & WS_CHILD) && c->id == id) return c;
    return nullptr;
}

int GetDlgCtrlID(HWND control) { return qm_user32::IsLiveWindow(control) ? control->id : 0; }

HWND GetParent(HWND hwnd) { return qm_user32::IsLiveWindow(hwnd) ? hwnd->parent : nullptr; }

// Climbs from the parent upwards, so a window does not count as its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
    for (HWND p = GetParent(hwnd); p; p = GetParent(p))
        if (p == parent) return TRUE;
    return FALSE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessageA(c, msg, wParam, lParam) : 0;
}

// Accepts a whole number with spaces around it and refuses anything else: " 12 " gives 12, while
// "12a" and an empty field give 0 with *translated FALSE. That flag is the way to tell a failure
// from a real 0.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char buf[64] = {};
    if (!GetDlgItemTextA(dialog, id, buf, sizeof buf)) return 0;
    char* end = nullptr;
    const char* p = buf;
    while (*p == ' ') ++p;
    if (!isSigned && *p == '-') return 0;
    long long v = std::strtoll(p, &end, 10);
    if (end == p) return 0;
    while (*end == ' ') ++end;
    if (*end) return 0;
    // strtoll stops at the limits of long long for huge input, which this range check then
    // refuses.
    if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)) return 0;
    if (translated) *translated = TRUE;
    // A negative value travels as its unsigned pattern: "-1" returns 4294967295, and the caller
    // casts it back to int.
    return static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char buf[32];
    if (isSigned) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    else std::snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemTextA(dialog, id, buf);
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<BOOL>(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text))) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(c, buffer, size));
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Terminated first, so the buffer holds an empty string even when the window is dead.
    buffer[0] = '\0';
    if (!qm_user32::IsLiveWindow(hwnd)) return 0;
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, check, 0);
    return GetDlgItem(dialog, id) ? TRUE : FALSE;
}

// Returns whether the window was disabled before, as Windows does. Windows without dialog state
// are left alone and give FALSE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    QmControlState* st = qm_dialog::State(hwnd);
    if (!st) return FALSE;
    const BOOL wasDisabled = st->disabled;
    st->disabled = !enable;
    qm_dialog::MarkDirty();
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    QmControlState* st = qm_dialog::State(hwnd);
    return qm_user32::IsLiveWindow(hwnd) && !(st && st->disabled);
}

// Shifts the points by the distance between the two origins. From a control at 112,130 to a dialog
// at 100,80 the shift is 12,50, so 5,5 becomes 17,55. The same shift is packed into the result.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    RECT a = from ? qm_dialog::RectInTopLevel(from) : RECT{0, 0, 0, 0};
    RECT b = to ? qm_dialog::RectInTopLevel(to) : RECT{0, 0, 0, 0};
    const int dx = a.left - b.left, dy = a.top - b.top;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELPARAM(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL InitCommonControls() {
    qm_dialog::RegisterClasses();
    return TRUE;
}

bool QmDialogWindowRect(HWND hwnd, RECT* out) {
    if (!qm_user32::IsLiveWindow(hwnd) || !out) return false;
    *out = qm_dialog::RectInTopLevel(hwnd);
    return true;
}

void QmDialogSetControlPicture(HWND control, const uint32_t* pixels, int width, int height) {
    QmControlState* st = qm_dialog::State(control);
    if (!st) return;
    if (!pixels || width <= 0 || height <= 0) {
        st->picture.clear();
        st->pictureW = st->pictureH = 0;
    } else {
        // The pixels are copied, so the caller may free them afterwards. The cast makes the
        // product size_t, which avoids int overflow.
        st->picture.assign(pixels, pixels + static_cast<size_t>(width) * height);
        st->pictureW = width;
        st->pictureH = height;
    }
    qm_dialog::MarkDirty();
    // Drawn at once, so the new picture shows even when no modal loop is running.
    if (!S().open.empty()) Compose();
}

HWND QmDialogTop() { return S().open.empty() ? nullptr : S().open.back().hwnd; }

void QmDialogSetIdleHook(QmDialogIdleHook hook) { S().idle = std::move(hook); }

std::string QmDialogShownTooltip() { return S().tooltip; }
