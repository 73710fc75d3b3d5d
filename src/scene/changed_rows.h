// Bringing a whole picture onto the secondary surface by its changed rows.
#pragma once

#include "graphics/direct_draw_surface.h"

// Copies `from` onto `screen` (same size and pixel format), writing, and
// marking dirty for the present, only the rows that differ from what the
// screen already holds: a page of text that changes only the message window
// presents only those rows. Other pictures are copied whole by Blt.
void CopyChangedRows(CDirectDrawSurface* screen, CDirectDrawSurface* from);
