/*
 * Holds a page's text off screen at the target's size and copies rectangles of it across to the
 * same coordinates. Attach has to come first, and the text must be drawn before ApplyEffect, which
 * copies the colours as they are and lets the mode shape only the alpha.
 */
#include "scene/text_surface.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/alpha_mask.h"
#include "script/crt_rand.h"

namespace {
// The wave of mode 4 runs on across calls.
double g_dWavePhase = 0.0;
}  // namespace

int CTextSurface::Clear() {
    FillRect(0, 0, GetWidth(), GetHeight(), 0, 0, 0);
    if (CAlphaMask* a = GetAlphaMask()) a->Fill(0);
    return 1;
}

int CTextSurface::Attach(CDirectDrawSurface* target) {
    if (!target) return 0;
    // An unchanged target of the same width keeps the surface and the text already on it.
    if (m_pTarget == target && GetWidth() == target->GetWidth() && GetWidth() > 0) return 1;
    Free();
    m_pTarget = target;
    if (target->GetWidth() > 0 && target->GetHeight() > 0) Create(target->GetWidth(), target->GetHeight(), 2048);
    Clear();
    return 1;
}

int CTextSurface::ApplyEffect(int mode, int amount, int x, int y, int w, int h) {
    CDirectDrawSurface* t = m_pTarget;
    if (!t) return 0;
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return 0;
    // Widened: the rectangle comes from a page, which may come from a save.
    const int64_t right = int64_t{x} + w, bottom = int64_t{y} + h;
    // A rectangle that sticks out is refused whole, not clipped, because the row loops index
    // straight from x, y, w and h.
    if (right > t->GetWidth() || bottom > t->GetHeight()) return 0;
    if (right > GetWidth() || bottom > GetHeight()) return 0;
    if (mode > 4) return 1;
    t->Blt(x, y, w, h, this, x, y, 0);
    CAlphaMask* own = GetAlphaMask();
    CAlphaMask* dst = t->GetAlphaMask();
    // With no alpha plane on one side, the colour copy is the whole effect.
    if (!own || !dst) return 1;
    const int width = t->GetWidth();
    for (int row = y; row < y + h; ++row) {
        const BYTE* s = own->GetLine(row);
        BYTE* d = dst->GetLine(row);
        if (!s || !d) continue;
        switch (mode) {
            case 0:
                // In this mode StepTextReveal passes 0 for a glyph just revealed, which stays
                // transparent, and 1 on the next step, which shows it.
                if (amount != 0)
                    std::memcpy(d + x, s + x, w);
                else
                    std::memset(d + x, 0, w);
                break;
            case 1:
                // The amount is a right shift: at 8 nothing shows, at 1 an alpha of 255 becomes
                // 127, and at 0 it is copied unchanged.
                for (int i = x; i < x + w; ++i) d[i] = static_cast<BYTE>(s[i] >> amount);
                break;
            case 2:
                for (int i = x; i < x + w; ++i)
                    d[i] = static_cast<BYTE>((s[i] >> amount) << (CrtRand() % (amount + 1)));
                break;
            case 3:
            case 4: {
                int shift;
                if (mode == 3) {
                    // Drawn once per row, so whole rows slide right by 0 to 2 * amount pixels; at
                    // amount 0 they line up.
                    shift = CrtRand() % (amount + 1);
                } else {
                    g_dWavePhase += 0.01;
                    shift = static_cast<int>(std::sin(g_dWavePhase));
                }
                for (int i = x; i < x + w; ++i) {
                    const int to = i + 2 * shift;
                    // A shifted pixel may leave the rectangle but not the target's row.
                    if (to >= 0 && to < width) d[to] = static_cast<BYTE>(s[i] >> amount);
                }
                break;
            }
        }
    }
    return 1;
}
