// The layer's own calls on the menu model (beside the Win32 menu calls).
#pragma once

#include "platform/win_types.h"

// The player chose the item with this command id from the window's menu:
// posts WM_COMMAND (id in the low word of wParam, lParam 0) when the item
// exists and is neither greyed nor disabled. Returns whether it did. The
// menu bar calls this on a click; the scenario runner uses it for commands.
bool QmChooseMenuItem(HWND hwnd, UINT id);

// Counts DrawMenuBar and SetMenu calls, so a test can see the bar asked to redraw.
unsigned QmMenuBarRedrawCount();
