// The program's resources (strings, menus, icons) as C++ tables, registered
// once at start-up: there is no resource compiler here. Texts are UTF-8 in
// the tables and handed to the program as Shift-JIS.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// One menu item. MF_POPUP opens a submenu whose items follow it; MF_END marks
// the last item of its level (as in a compiled menu resource). Other flags:
// MF_SEPARATOR, MF_CHECKED, MF_GRAYED.
struct QmMenuTemplateItem {
    UINT flags;
    UINT id;
    const char* text;
};

struct QmMenuResource {
    UINT id;
    const QmMenuTemplateItem* items;
    size_t count;
};

struct QmStringResource {
    UINT id;
    const char* text;
};

// A square picture, rows top to bottom, 0xAARRGGBB.
struct QmIconResource {
    UINT id;
    int size;
    const uint32_t* pixels;
};

// One control of a dialog template: its window class, id, text, style and
// place in dialog units (relative to the dialog's client area).
struct QmDialogItemTemplate {
    const char* className;
    int id;
    const char* text;
    DWORD style;
    short x, y, cx, cy;
};

// A dialog: caption (null for a page without one), size in dialog units,
// its controls in tab order.
struct QmDialogResource {
    UINT id;
    const char* caption;
    DWORD style;
    short cx, cy;
    const QmDialogItemTemplate* items;
    size_t count;
};

struct QmResourceTable {
    const QmStringResource* strings;
    size_t stringCount;
    const QmMenuResource* menus;
    size_t menuCount;
    const QmIconResource* icons;
    size_t iconCount;
    const QmDialogResource* dialogs = nullptr;
    size_t dialogCount = 0;
};

void QmSetResourceTable(const QmResourceTable* table);
const QmResourceTable* QmGetResourceTable();
