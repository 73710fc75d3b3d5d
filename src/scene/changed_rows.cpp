#include "scene/changed_rows.h"

#include <cstring>

void CopyChangedRows(CDirectDrawSurface* screen, CDirectDrawSurface* from) {
    const int32_t w = screen->GetWidth(), h = screen->GetHeight();
    const uint32_t code = screen->GetPixelFormat();
    uint8_t* d = nullptr;
    const uint8_t* s = nullptr;
    // Software pictures (format 0) keep no dirty rectangle: Blt serves them.
    if (code != 0 && code == from->GetPixelFormat() && from->GetWidth() == w && from->GetHeight() == h) {
        d = screen->Lock();
        s = from->Lock();
    }
    if (!d || !s) {
        if (d) screen->Unlock();
        if (s) from->Unlock();
        screen->Blt(0, 0, w, h, from, 0, 0, 0);
        return;
    }
    const size_t bytes = static_cast<size_t>(w) * SurfaceBytesPerPixel(code);
    const intptr_t dp = screen->GetPitch(), sp = from->GetPitch();
    int32_t first = -1, last = -1;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* drow = d + y * dp;
        const uint8_t* srow = s + y * sp;
        if (std::memcmp(drow, srow, bytes) == 0) continue;
        std::memcpy(drow, srow, bytes);
        if (first < 0) first = y;
        last = y;
    }
    from->Unlock();
    screen->Unlock();
    if (first >= 0) screen->AddDirtyRect(0, first, w, last + 1);
}
