// Puts back, as a fresh program has them, the globals a run of the
// application shell or of the display leaves behind: the display manager's
// device, window, archive and format, the resource table, the full-screen
// menu mark, and the test controls of the DirectDraw layer and of the screen.
// A later test in the same program must not draw through a window or archive
// that has gone. (The shell pointer goes with the shell itself.)
#pragma once

#include "graphics/direct_draw_manager.h"
#include "graphics/display_mode.h"
#include "platform/ddraw_test.h"
#include "platform/resource_table.h"
#include "platform/screen.h"

inline void ResetDisplayGlobals() {
    g_DirectDrawManager.Reset();
    g_bMenuHidden = 0;
    QmSetResourceTable(nullptr);
    DDTestReset();
    ScreenAttachWindow(nullptr);
    ScreenReset();
}
