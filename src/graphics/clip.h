// The clipping shared by every blit: a rectangle against one picture, and a
// blit's rectangle against its destination and its source at once.
#pragma once

#include <cstdint>

struct ClipRectInfo {
    // in
    int32_t x, y, surfaceWidth, surfaceHeight, w, h;
    // out
    int32_t clippedX, clippedY, offsetX, offsetY, clippedWidth, clippedHeight;
};

struct BltClipInfo {
    // in
    int32_t dx, dy, dstWidth, dstHeight, srcWidth, srcHeight, w, h, sx, sy;
    // out
    int32_t clippedDx, clippedDy, clippedSx, clippedSy, clippedW, clippedH;
};

// 1 when something is left, else 0 (clipped width and height 0).
int32_t ClipRect(ClipRectInfo* info);
// The largest rectangle whose destination part lies in the destination and
// whose source part lies in the source, keeping dx - sx and dy - sy.
int32_t ClipBlt(BltClipInfo* info);
// The same two, used by the alpha planes.
int32_t AlphaClipRect(ClipRectInfo* info);
int32_t AlphaClipBlt(BltClipInfo* info);
