// The clipped line that lightens the pixels it crosses (the rain's drops).
#include <algorithm>
#include <cstdlib>

#include "graphics/effect_blit.h"

namespace {
// One bit for each side the point lies beyond, with the bounds themselves counted as inside. 0
// means inside, and a corner region sets two bits, such as 5 for above and left.
int OutCode(int x, int y, int left, int top, int right, int bottom) {
    int code = 0;
    if (x < left) code |= 1;
    if (x > right) code |= 2;
    if (y < top) code |= 4;
    if (y > bottom) code |= 8;
    return code;
}
}  // namespace

// Finds where the line meets a side named in code and accepts the point only if it lies within the
// rectangle's extent along that side. Returns -1 with the outputs untouched when no named side is
// met. The products are 64-bit so that long lines do not overflow, and the inequality tests keep
// the divisors from being zero.
int ClipLineEdge(BYTE code, int x1, int y1, int x2, int y2, int* outX, int* outY, int left,
                 int top, int right, int bottom) {
    if ((code & 1) && x2 != x1) {
        const int y = static_cast<int>(y1 + static_cast<int64_t>(y2 - y1) * (left - x1) / (x2 - x1));
        if (y >= top && y <= bottom) {
            *outX = left;
            *outY = y;
            return 1;
        }
    }
    if ((code & 2) && x2 != x1) {
        const int y = static_cast<int>(y1 + static_cast<int64_t>(y2 - y1) * (right - x1) / (x2 - x1));
        if (y >= top && y <= bottom) {
            *outX = right;
            *outY = y;
            return 1;
        }
    }
    // A corner code gets here when the line passes the left or right side out of range. From (-10,
    // -20) to (30, 20) with left and top 0, the left side is met at y = -10 and refused, then the
    // top gives (10, 0).
    if ((code & 4) && y2 != y1) {
        const int x = static_cast<int>(x1 + static_cast<int64_t>(x2 - x1) * (top - y1) / (y2 - y1));
        if (x >= left && x <= right) {
            *outX = x;
            *outY = top;
            return 1;
        }
    }
    if ((code & 8) && y2 != y1) {
        const int x = static_cast<int>(x1 + static_cast<int64_t>(x2 - x1) * (bottom - y1) / (y2 - y1));
        if (x >= left && x <= right) {
            *outX = x;
            *outY = bottom;
            return 1;
        }
    }
    return -1;
}

// Returns 0 when both ends are inside, 1 when an end was moved and -1 when nothing is left to
// draw. After -1 the first end may already have been changed, so the caller must drop the line.
int ClipLine(int* x1, int* y1, int* x2, int* y2, int left, int top, int right, int bottom) {
    const int c1 = OutCode(*x1, *y1, left, top, right, bottom);
    const int c2 = OutCode(*x2, *y2, left, top, right, bottom);
    if (c1 == 0 && c2 == 0) return 0;
    // Both ends lie beyond the same side, so the line cannot touch the rectangle.
    if (c1 & c2) return -1;
    if (c1 != 0) {
        int nx, ny;
        if (ClipLineEdge(static_cast<BYTE>(c1), *x1, *y1, *x2, *y2, &nx, &ny, left, top, right, bottom) < 0)
            return -1;
        *x1 = nx;
        *y1 = ny;
    }
    // The second end has not moved, so c2 still holds, but the crossing is computed from the first
    // end as already clipped.
    if (c2 != 0) {
        int nx, ny;
        if (ClipLineEdge(static_cast<BYTE>(c2), *x1, *y1, *x2, *y2, &nx, &ny, left, top, right, bottom) < 0)
            return -1;
        *x2 = nx;
        *y2 = ny;
    }
    return 1;
}

namespace {
void Lighten(EffectPixels& d, int x, int y, int level, const BYTE* stop, bool softwareRule) {
    if (stop) {
        // The stop map has one byte a pixel and its rows are d.width apart, whatever the surface
        // pitch. The software rule spares only pixels marked 255; the other rule spares every
        // nonzero mark.
        const BYTE s = stop[static_cast<ptrdiff_t>(y) * d.width + x];
        if (softwareRule ? s == 255 : s != 0) return;
    }
    const int bpp = EffectBytesPerPixel(d.format);
    BYTE* p = d.bits + static_cast<ptrdiff_t>(y) * d.pitch + static_cast<ptrdiff_t>(x) * bpp;
    const BYTE* inv = EffectInvRow(0);
    switch (d.format) {
        case 0:
        case 888:
        case 8888:
            for (int i = 0; i < bpp; ++i) p[i] = static_cast<BYTE>(inv[p[i] * 256 + level] + level);
            break;
        case 555: {
            const int v = p[0] | (p[1] << 8);
            int r = 0;
            for (int mask : {0x7C00, 0x03E0, 0x001F})
                r |= (((v & mask) * (256 - level) + mask * level) >> 8) & mask;
            p[0] = static_cast<BYTE>(r);
            p[1] = static_cast<BYTE>(r >> 8);
            break;
        }
        case 565: {
            const int v = p[0] | (p[1] << 8);
            // Unlike the other formats this adds a fixed amount and clamps: level 64 adds 8 to red
            // and blue and 16 to green, so red 28 stops at 31.
            const int r = std::min(((v >> 11) & 31) + (level >> 3), 31) << 11 |
                          std::min(((v >> 5) & 63) + (level >> 2), 63) << 5 |
                          std::min((v & 31) + (level >> 3), 31);
            p[0] = static_cast<BYTE>(r);
            p[1] = static_cast<BYTE>(r >> 8);
            break;
        }
        default:
            break;
    }
}
}  // namespace

void DrawLinePixels(EffectPixels& dst, int x1, int y1, int x2, int y2, int level,
                    const BYTE* stop, bool softwareRule) {
    if (!dst.bits || EffectBytesPerPixel(dst.format) == 0 || dst.format == kPlaneFormat) return;
    if (ClipLine(&x1, &y1, &x2, &y2, 0, 0, dst.width - 1, dst.height - 1) < 0) return;
    // Keeps the level in 0..255, which the table index and the 256 - level weight depend on; 256
    // becomes 0.
    const int L = level & 255;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    int x = x1, y = y1;
    auto plot = [&](int px, int py) {
        // The clip keeps the end points inside; the walk between them stays inside too.
        if (px >= 0 && py >= 0 && px < dst.width && py < dst.height) Lighten(dst, px, py, L, stop, softwareRule);
    };
    // Bresenham's walk along the longer axis, with err deciding when to step the shorter one. For
    // dx = 2, dy = 4 from (0, 0) it plots (0,0), (1,1), (1,2), (2,3), (2,4).
    if (dx < dy) {
        int err = -dy;
        for (int i = 0; i <= dy; ++i) {
            plot(x, y);
            err += 2 * dx;
            y += sy;
            if (err >= 0) {
                x += sx;
                err -= 2 * dy;
            }
        }
    } else {
        int err = -dx;
        // The inclusive bound plots both ends, and a line of zero length still draws its one
        // pixel.
        for (int i = 0; i <= dx; ++i) {
            plot(x, y);
            err += 2 * dy;
            x += sx;
            if (err >= 0) {
                y += sy;
                err -= 2 * dx;
            }
        }
    }
}
