/*
 * Intersects the blit with the clip rectangle and passes just the overlap to the surface's Blt.
 */
#include "scene/clipped_blit.h"

#include <algorithm>

void ClippedBlt(CDirectDrawSurface* d, const RECT* clip, int x, int y, int w, int h, CDirectDrawSurface* src,
                int sx, int sy, uint32_t mode) {
    if (!clip) {
        d->Blt(x, y, w, h, src, sx, sy, mode);
        return;
    }
    const int left = std::max<int>(x, clip->left), top = std::max<int>(y, clip->top);
    const int right = std::min<int>(x + w, clip->right), bottom = std::min<int>(y + h, clip->bottom);
    if (right <= left || bottom <= top) return;
    // With x 10 and a clip left of 25, the source starts 15 columns further in.
    d->Blt(left, top, right - left, bottom - top, src, sx + (left - x), sy + (top - y), mode);
}
