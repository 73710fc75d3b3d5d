// Bringing a whole picture onto the secondary surface by its changed rows.
#pragma once

#include <cstdint>

#include "graphics/direct_draw_surface.h"

// Copies `from` onto `screen` (same size and pixel format), writing, and
// marking dirty for the present, only the rows that differ from what the
// screen already holds: a page of text that changes only the message window
// presents only those rows. Other pictures are copied whole by Blt.
void CopyChangedRows(CDirectDrawSurface* screen, CDirectDrawSurface* from);

// CopyChangedRows for a `from` whose rows outside [top, bottom) are yet to be
// copied from `base`: each such row goes from `base` into `from` and is
// compared with the screen on the way, so that the whole picture is read
// once and not copied and read again. `from` ends as if `base` had been
// copied onto it outside the band, and the screen as CopyChangedRows leaves
// it. Pictures of another size or format take the two steps.
void CopyChangedRowsOver(CDirectDrawSurface* screen, CDirectDrawSurface* from, CDirectDrawSurface* base,
                         int32_t top, int32_t bottom);
