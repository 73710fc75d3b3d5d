// Inside the platform layer: the window's menu bar, drawn by the layer above
// the client area (or over its top rows in full screen) with the layer's own
// font, from the window's menu model. Drop-downs open on a click, an item is
// chosen with the button's release, and every mouse event on the bar or while
// a drop-down is open stays here. There is no keyboard navigation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi_font_internal.h"

// One item of the model, as the bar shows it. Texts are Shift-JIS with "&"
// before the mnemonic letter ("&&" is a literal ampersand).
struct QmMenuItem {
    std::string text;
    UINT id = 0;
    bool separator = false;
    bool checked = false;
    bool grayed = false;
    std::vector<QmMenuItem> children;  // a popup when not empty
    bool popup = false;
};

class QmMenuBar {
public:
    QmMenuBar();

    // The items of the bar; read afresh whenever the model may have changed
    // (texts, marks and greying change at run time).
    void SetModel(std::vector<QmMenuItem> items);
    const std::vector<QmMenuItem>& Model() const { return m_items; }

    // Width of the bar and its height (the window's SM_CYMENU).
    void SetGeometry(int width, int height);
    int Height() const { return m_height; }
    // Hidden (full screen with the pointer away from the top): events pass.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_visible; }
    bool IsOpen() const { return m_open >= 0; }

    // Mouse input in bar coordinates (the bar's top-left is 0, 0; drop-downs
    // lie below y = Height()). true: the event belongs to the menu and must
    // not reach the client area.
    bool OnMouseMove(int x, int y);
    bool OnButtonDown(int x, int y);
    bool OnButtonUp(int x, int y);
    // Closes any drop-down (focus lost, window mode switched).
    void Close();

    // Called with the command id of a chosen item (the window posts
    // WM_COMMAND), and after a drop-down closed (the picture under it must be
    // repainted whole).
    std::function<void(UINT)> onCommand;
    std::function<void()> onClosed;

    // Draws the bar and any open drop-downs into a frame whose row barTop is
    // the bar's top row. The frame is 8888 (or any format the text layer takes).
    void Paint(const QmTextTarget& frame, int barTop);
    // The rectangle (bar coordinates) drawn by Paint beyond the bar itself:
    // the open drop-downs; empty when closed.
    RECT DropDownBounds();

    // Layout, for tests and the painter.
    struct Box {
        int left, top, right, bottom;
        bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    Box TitleBox(int index);
    Box RowBox(int level, int row);  // level 0: the open drop-down, 1: its open submenu

private:
    struct Panel {
        const std::vector<QmMenuItem>* items = nullptr;
        Box box{};
        std::vector<Box> rows;
    };
    void Layout();
    int TextWidth(const std::string& text);
    int TitleAt(int x, int y);
    // Panel level and row under (x, y): level -1 when none.
    void RowAt(int x, int y, int* level, int* row);
    void Choose(const QmMenuItem& item);
    void CloseMenus(bool notify);
    void PaintPanel(const QmTextTarget& frame, int barTop, const Panel& p, int selected);
    void PaintText(const QmTextTarget& frame, int x, int y, const std::string& text, COLORREF color,
                   const RECT& clip);

    std::vector<QmMenuItem> m_items;
    int m_width = 800;
    int m_height = 20;
    bool m_visible = true;
    HFONT m_font = nullptr;
    int m_hot = -1;       // title under the pointer
    int m_open = -1;      // title whose drop-down is open
    int m_selected = -1;  // row of the drop-down under the pointer
    int m_subOpen = -1;   // row of the drop-down whose submenu is open
    int m_subSelected = -1;
    bool m_pressedOpened = false;  // the press that opened the drop-down is still held
    std::vector<Box> m_titles;
    Panel m_panels[2];
};
