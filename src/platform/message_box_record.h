// What the message boxes showed, for tests and the scenario runner, and the
// hook through which every box is also written to the program's log.
#pragma once

#include <string>

#include "platform/win_types.h"

struct QmMessageBoxRecord {
    std::string caption;  // Shift-JIS, as given
    std::string text;     // Shift-JIS, as given
    UINT type = 0;
    int count = 0;        // boxes shown since the last reset
};

QmMessageBoxRecord QmLastMessageBox();
void QmResetMessageBoxes();

// Called with caption and text (Shift-JIS) for every box shown.
void QmSetMessageBoxLogger(void (*logger)(const char* caption, const char* text));

// True when no display is there (SDL's dummy or offscreen driver, or no
// X11 or Wayland display): boxes then answer at once.
bool QmIsHeadless();
