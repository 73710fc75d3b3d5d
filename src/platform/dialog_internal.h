// Inside the platform layer: the state the dialog module keeps for each of
// its windows (dialogs and controls), shared by the window procedures, the
// input routing and the painter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/gdi_font_internal.h"
#include "platform/user32_internal.h"

enum class QmControlKind { Dialog, PushButton, CheckBox, RadioButton, GroupBox, Static, Edit, ListBox, Tab, Trackbar, Tooltip };

struct QmControlState {
    QmControlKind kind = QmControlKind::Static;
    bool checked = false;
    bool pressed = false;   // a push button or check box held down
    bool disabled = false;
    bool defaultButton = false;
    // List box and tab control: items, selection, first row shown.
    std::vector<std::string> items;
    int selected = -1;
    int top = 0;
    // Trackbar.
    int rangeMin = 0;
    int rangeMax = 100;
    int pos = 0;
    bool dragging = false;
    // Tooltip: the tools (control windows) and their texts.
    struct Tool {
        HWND tool;
        std::string text;
    };
    std::vector<Tool> tools;
    // A picture shown in the control's place.
    std::vector<uint32_t> picture;
    int pictureW = 0;
    int pictureH = 0;
};

namespace qm_dialog {
// The state of a window of this module, null for any other window.
QmControlState* State(HWND hwnd);
QmControlState* AddState(HWND hwnd, QmControlKind kind);
void DropState(HWND hwnd);
// Registers the dialog class and the control classes (once).
void RegisterClasses();
void RegisterControlClasses();
// The label boxes of a tab control's strip, in its client coordinates.
void TabItemRects(HWND tab, std::vector<RECT>* out);
// A trackbar's channel runs from this far in from either end.
constexpr int kTrackInset = 8;
// Something shown changed: the next repaint redraws the open dialogs.
void MarkDirty();
// The window the layer draws a dialog window in (its top-level owner).
HWND TopLevel(HWND hwnd);
// The window's rectangle in the top-level window's client coordinates.
RECT RectInTopLevel(HWND hwnd);
// The font of dialogs and controls, and its cell height.
HFONT Font();
int FontHeight();
// The keyboard focus inside the dialogs (not the window system's focus).
HWND Focus();
void SetFocusTo(HWND hwnd);
// The control's notification to its dialog: WM_COMMAND with (id, code).
void NotifyCommand(HWND control, WORD code);
// Paints a top-level dialog and its children into the frame.
void PaintDialog(HWND dialog, const QmTextTarget& frame);
// Paints the tooltip text box at (x, y) of the frame.
void PaintTooltip(const std::string& text, int x, int y, const QmTextTarget& frame);
// The height of a tab control's strip.
constexpr int kTabStripHeight = 20;
// The caption drawn above a top-level dialog.
constexpr int kCaptionHeight = 20;
}  // namespace qm_dialog
