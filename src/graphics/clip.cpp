/*
 * Cuts rectangles to picture bounds, one axis at a time. ClipBlt clips against the source first,
 * shifts the destination by what was cut, clips that, then moves the source origin by the second
 * cut, so both parts keep one size. Outputs are zeroed first, so a 0 result leaves an empty
 * rectangle.
 */
#include "graphics/clip.h"

#include <cstdint>

namespace {

// One axis; false when nothing is left.
bool ClipAxis(int64_t pos, int64_t size, int64_t limit, int32_t* clipped, int32_t* offset, int32_t* out) {
    // The 64-bit sums keep pos + size from overflowing. For pos = -3, size = 10, limit = 5 the
    // result is clipped 0, offset 3, length 10 - 3 - 2 = 5.
    if (size <= 0 || limit <= 0 || pos >= limit || pos + size - 1 < 0) return false;
    int64_t c = pos, off = 0, len = size;
    if (pos < 0) {
        c = 0;
        off = -pos;
        len = pos + size;
    }
    if (pos + size > limit) len -= pos + size - limit;
    if (len <= 0) return false;
    *clipped = static_cast<int32_t>(c);
    *offset = static_cast<int32_t>(off);
    *out = static_cast<int32_t>(len);
    return true;
}

}  // namespace

int32_t ClipRect(ClipRectInfo* c) {
    c->clippedX = c->clippedY = c->offsetX = c->offsetY = 0;
    c->clippedWidth = c->clippedHeight = 0;
    int32_t cx, ox, cw, cy, oy, ch;
    if (!ClipAxis(c->x, c->w, c->surfaceWidth, &cx, &ox, &cw) ||
        !ClipAxis(c->y, c->h, c->surfaceHeight, &cy, &oy, &ch))
        return 0;
    c->clippedX = cx;
    c->clippedY = cy;
    c->offsetX = ox;
    c->offsetY = oy;
    c->clippedWidth = cw;
    c->clippedHeight = ch;
    return 1;
}

int32_t ClipBlt(BltClipInfo* b) {
    b->clippedDx = b->clippedDy = b->clippedSx = b->clippedSy = b->clippedW = b->clippedH = 0;
    ClipRectInfo s{b->sx, b->sy, b->srcWidth, b->srcHeight, b->w, b->h, 0, 0, 0, 0, 0, 0};
    if (!ClipRect(&s)) return 0;
    // The destination moves with the source's clipped origin.
    int64_t dx = int64_t{b->dx} + s.offsetX, dy = int64_t{b->dy} + s.offsetY;
    // ClipRectInfo holds 32-bit positions, so a shifted origin beyond them counts as nothing left.
    if (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX) return 0;
    ClipRectInfo d{static_cast<int32_t>(dx), static_cast<int32_t>(dy), b->dstWidth, b->dstHeight,
                   s.clippedWidth, s.clippedHeight, 0, 0, 0, 0, 0, 0};
    if (!ClipRect(&d)) return 0;
    b->clippedDx = d.clippedX;
    b->clippedDy = d.clippedY;
    // With dx = -5, sx = -2, w = 10 and large pictures, the source cut leaves dx = -3 and width 8;
    // the destination cut then gives source 3, destination 0, width 5.
    b->clippedSx = s.clippedX + d.offsetX;
    b->clippedSy = s.clippedY + d.offsetY;
    b->clippedW = d.clippedWidth;
    b->clippedH = d.clippedHeight;
    return 1;
}

int32_t AlphaClipRect(ClipRectInfo* info) { return ClipRect(info); }
int32_t AlphaClipBlt(BltClipInfo* info) { return ClipBlt(info); }
