// The per-glyph reveal of a page: which glyphs are shown, how far, and when
// the next one comes.
#pragma once

#include "platform/win_types.h"

struct MessagePage;

struct GlyphReveal {
    int32_t revealed;
    int32_t finished;
    int32_t x, y, width;
    int32_t height;  // glyph height + 2
    double level;    // 8.0 hidden, 0.0 to 1.0 shown
};

constexpr int kRevealGlyphs = 192;

struct TextRevealState {
    DWORD lastStep;  // ms
    DWORD interval;  // ms
    int32_t next;
    int32_t count;
    GlyphReveal glyphs[kRevealGlyphs];
};

// Entries before `shown` revealed and finished; the rest up to `total` hidden.
void InitTextReveal(TextRevealState* r, int shown, int total);

// Entries before `first` shown; first..count-1 hidden with their glyph's
// rectangle (height + 2); the next glyph comes after `interval` ms.
void InitTextRevealFromPage(TextRevealState* r, const MessagePage* page, int first, int count,
                            DWORD interval);

// One reveal step at `now`; apply(mode, amount, x, y, w, h) copies a glyph's
// rectangle from the text surface to the window's picture. 1 when the page is
// complete (or empty), else 0.
template <typename Apply>
int StepTextReveal(TextRevealState* r, int mode, DWORD now, Apply apply);

template <typename Apply>
int StepTextReveal(TextRevealState* r, int mode, DWORD now, Apply apply) {
    if (r->count <= 0) return 1;
    const int count = r->count > kRevealGlyphs ? kRevealGlyphs : r->count;
    for (int i = 0; i < count; ++i) {
        GlyphReveal& g = r->glyphs[i];
        if (!g.revealed || g.finished) continue;
        bool justFinished = false;
        if (mode == 0) {
            if (g.level > 1.0) {
                g.level = 1.0;
                g.finished = 1;
                justFinished = true;
            } else {
                g.level = 0.0;
            }
        } else {
            g.level -= 0.5;
            if (g.level <= 0.0) {
                g.finished = 1;
                justFinished = true;
            }
        }
        if (justFinished && i == count - 1) return 1;
        apply(mode, static_cast<int>(g.level), g.x, g.y, g.width, g.height);
    }
    if (now - r->lastStep > r->interval && r->next < count) {
        GlyphReveal& g = r->glyphs[r->next];
        g.revealed = 1;
        g.finished = 0;
        g.level = 8.0;
        r->lastStep = now;
        ++r->next;
    }
    return 0;
}
