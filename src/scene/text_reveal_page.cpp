/*
 * Prepares a reveal from a page, copying the rectangles that StepTextReveal later passes to its
 * apply callback.
 */
#include "scene/text_reveal.h"
#include "script/message_page.h"

void InitTextRevealFromPage(TextRevealState* r, const MessagePage* page, int first, int count,
                            DWORD interval) {
    if (count > kRevealGlyphs) count = kRevealGlyphs;
    if (count < 0) count = 0;
    if (first < 0) first = 0;
    // Checked after count is clamped, so next never exceeds count.
    if (first > count) first = count;
    for (int i = 0; i < count; ++i) {
        GlyphReveal& g = r->glyphs[i];
        if (i < first) {
            g.revealed = 1;
            g.finished = 1;
            g.level = 0.0;
            continue;
        }
        const MessageGlyph& glyph = page->glyphs[i];
        g.revealed = 0;
        g.finished = 0;
        g.level = 8.0;
        g.x = glyph.x;
        g.y = glyph.y;
        g.width = glyph.width;
        // The two extra rows take in the glyph's shadow, drawn up to 2 pixels lower.
        g.height = glyph.height + 2;
    }
    r->lastStep = 0;
    r->interval = interval;
    r->next = first;
    r->count = count;
}
