// A blit limited to a clip rectangle of the destination: the part of the
// blit inside it, with its source moved along. Drawing a list of blits so,
// clipped to a rectangle, gives exactly the pixels of drawing them whole
// inside that rectangle and leaves every other pixel alone.
#pragma once

#include "graphics/direct_draw_surface.h"
#include "platform/rect.h"

// clip null: the whole blit.
void ClippedBlt(CDirectDrawSurface* d, const RECT* clip, int x, int y, int w, int h, CDirectDrawSurface* src,
                int sx, int sy, uint32_t mode);
