// Puts back, as a fresh program has them, the globals a run of the
// application shell or of the display leaves behind: the display manager's
// device, window, archive and format, the shell pointer, the resource table,
// the full-screen menu mark, and the test controls of the DirectDraw layer
// and of the screen. A later test in the same program must not draw through
// a window, archive or shell that has gone.
#pragma once

#include "engine/twl_app.h"
#include "graphics/direct_draw_manager.h"
#include "graphics/display_mode.h"
#include "platform/ddraw_test.h"
#include "platform/resource_table.h"
#include "platform/screen.h"

inline void ResetDisplayGlobals() {
    g_DirectDrawManager.Reset();
    g_pApp = nullptr;
    g_bMenuHidden = 0;
    QmSetResourceTable(nullptr);
    DDTestReset();
    ScreenAttachWindow(nullptr);
    ScreenReset();
}
