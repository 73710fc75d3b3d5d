#include "scene/changed_rows.h"

#include <algorithm>
#include <cstring>

namespace {

bool SameShape(CDirectDrawSurface* a, CDirectDrawSurface* b) {
    return a->GetPixelFormat() == b->GetPixelFormat() && a->GetWidth() == b->GetWidth() &&
           a->GetHeight() == b->GetHeight();
}

// Both pictures of `from`'s rows: `base` serves the rows outside [top, bottom)
// (copied into `from` as they pass), `from` the rows inside; null `base`: all
// rows are `from`'s.
void CopyRows(CDirectDrawSurface* screen, CDirectDrawSurface* from, CDirectDrawSurface* base, int32_t top,
              int32_t bottom) {
    const int32_t w = screen->GetWidth(), h = screen->GetHeight();
    const uint32_t code = screen->GetPixelFormat();
    uint8_t* d = nullptr;
    uint8_t* s = nullptr;
    const uint8_t* b = nullptr;
    // Software pictures (format 0) keep no dirty rectangle: Blt serves them.
    const bool rows = code != 0 && SameShape(screen, from) && (!base || SameShape(screen, base));
    if (rows) {
        d = screen->Lock();
        s = from->Lock();
        b = base ? base->Lock() : nullptr;
    }
    if (!d || !s || (base && !b)) {
        if (b) base->Unlock();
        if (s) from->Unlock();
        if (d) screen->Unlock();
        if (base) {
            // The two steps: the base's rows into the picture, then the picture onto the screen.
            const int32_t fw = from->GetWidth(), fh = from->GetHeight();
            from->Blt(0, 0, fw, top, base, 0, 0, 0);
            from->Blt(0, bottom, fw, fh - bottom, base, 0, bottom, 0);
            CopyRows(screen, from, nullptr, 0, 0);
        } else {
            screen->Blt(0, 0, w, h, from, 0, 0, 0);
        }
        return;
    }
    const size_t bytes = static_cast<size_t>(w) * SurfaceBytesPerPixel(code);
    const intptr_t dp = screen->GetPitch(), sp = from->GetPitch(), bp = base ? base->GetPitch() : 0;
    int32_t first = -1, last = -1;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* drow = d + y * dp;
        const uint8_t* srow = s + y * sp;
        if (b && (y < top || y >= bottom)) {
            // The row is read from the base once, while it is at hand.
            const uint8_t* brow = b + y * bp;
            std::memcpy(s + y * sp, brow, bytes);
            srow = brow;
        }
        if (std::memcmp(drow, srow, bytes) == 0) continue;
        std::memcpy(drow, srow, bytes);
        if (first < 0) first = y;
        last = y;
    }
    if (b) base->Unlock();
    from->Unlock();
    screen->Unlock();
    if (base) from->AddDirtyRect(0, 0, w, h);
    if (first >= 0) screen->AddDirtyRect(0, first, w, last + 1);
}

}  // namespace

void CopyChangedRows(CDirectDrawSurface* screen, CDirectDrawSurface* from) { CopyRows(screen, from, nullptr, 0, 0); }

void CopyChangedRowsOver(CDirectDrawSurface* screen, CDirectDrawSurface* from, CDirectDrawSurface* base,
                         int32_t top, int32_t bottom) {
    const int32_t h = from->GetHeight();
    top = std::clamp(top, 0, h);
    bottom = std::clamp(bottom, top, h);
    CopyRows(screen, from, base, top, bottom);
}
