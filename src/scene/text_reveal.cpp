/*
 * Prepares a reveal from counts alone, leaving hidden glyphs with empty rectangles.
 */
#include "scene/text_reveal.h"

void InitTextReveal(TextRevealState* r, int shown, int total) {
    if (total > kRevealGlyphs) total = kRevealGlyphs;
    if (shown > total) shown = total;
    // Must come last: a negative total first pulls shown below zero, and this brings it back.
    if (shown < 0) shown = 0;
    for (int i = 0; i < kRevealGlyphs; ++i) {
        GlyphReveal& g = r->glyphs[i];
        if (i < shown) {
            g.revealed = 1;
            g.finished = 1;
            g.level = 0.0;
        } else if (i < total) {
            g = GlyphReveal{};
            g.level = 8.0;
        }
    }
    r->lastStep = 0;
    r->interval = 0;
    r->next = shown;
    r->count = total < 0 ? 0 : total;
}
