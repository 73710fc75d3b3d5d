/*
 * Turns laid-out glyphs or a plain string into pixels on a surface, using one context shared by
 * all layers. Draw clears the layer's own surface and Render clears the one it is given; both then
 * go through DrawPage, which draws the text and icons first and the ruby after them. Look and read
 * flag are fetched once per page or string, so the glyphs of one call agree. The context must be
 * set before drawing: without a rasteriser the calls report success and draw nothing.
 */
#include "scene/text_layer.h"

#include <cstdint>
#include <cstring>

#include "graphics/alpha_mask.h"
#include "graphics/font_draw.h"
#include "scene/scene_host.h"
#include "script/message_page.h"
#include "script/script.h"
#include "script/sjis.h"

namespace {

// Holds plain pointers, so whatever they point to has to outlive the drawing calls that use them.
TextDrawContext g_Context;

struct Look {
    int main;
    int shadow;
    int shadowOn;
    int weight;
    const char* face;
};

// Outline and antialiasing together select look 4, antialiasing alone 2, outline alone 3 and
// neither 0. Without a script object the plain look and the default face are used.
Look CurrentLook() {
    Look l{0, 0, 0, 0, kDefaultFontFace};
    if (!g_Context.script) return l;
    const SystemSettings& s = g_Context.script->GetSaveData().GetSettings();
    if (s.antiAlias && s.outline)
        l.main = 4;
    else if (s.antiAlias)
        l.main = 2;
    else if (s.outline)
        l.main = 3;
    l.shadow = s.antiAlias ? 2 : 0;
    l.shadowOn = s.shadow != 0;
    l.weight = s.bold * 10;
    l.face = s.fontFace;
    return l;
}

// The already-read flag of the page, off during a scene replay.
int PageRead() {
    // A replay is signalled either by the context's own flag or by the host; one of them is
    // enough.
    if (!g_Context.script || g_Context.replay) return 0;
    if (g_Context.host && g_Context.host->IsReplay()) return 0;
    return g_Context.script->GetSaveData().m_nPageRead ? 1 : 0;
}

const SystemSettings* Settings() {
    return g_Context.script ? &g_Context.script->GetSaveData().GetSettings() : nullptr;
}

// Overwrites the colour only if the setting is on and both flags are 1; otherwise the caller's
// values stay as passed.
void ReadColour(BYTE* r, BYTE* g, BYTE* b, int read, int readFlag) {
    const SystemSettings* s = Settings();
    if (s && read == 1 && s->readColourSwitch && readFlag == 1) {
        *r = s->readColour[0];
        *g = s->readColour[1];
        *b = s->readColour[2];
    }
}

void SpeakerColour(const MessagePage* page, BYTE* r, BYTE* g, BYTE* b) {
    const SystemSettings* s = Settings();
    if (!s || !s->speakerColourSwitch) return;
    const int i = page->speakerColour;
    // An index outside the 40 table entries leaves the glyph's own colour in place.
    if (i < 0 || i >= 40) return;
    const uint32_t c = static_cast<uint32_t>(s->speakerColours[i]);
    *r = static_cast<BYTE>(c);
    *g = static_cast<BYTE>(c >> 8);
    *b = static_cast<BYTE>(c >> 16);
}

// The surface's locked pixels and alpha plane as the rasteriser draws into them.
FontDrawTarget TargetOf(CDirectDrawSurface* d) {
    FontDrawTarget t;
    t.bits = d->Lock();
    t.width = d->GetWidth();
    t.height = d->GetHeight();
    t.pitch = d->GetPitch();
    t.code = d->GetPixelFormat();
    CAlphaMask* a = d->GetAlphaMask();
    t.alpha = a ? a->GetLine(0) : nullptr;
    // The alpha plane is addressed as one byte per pixel with rows as wide as the picture.
    t.alphaPitch = t.width;
    return t;
}

void DrawGlyph(CFontDraw* font, CDirectDrawSurface* d, const Look& look, const char* ch, int x, int y,
               int w, int h, BYTE r, BYTE g, BYTE b, int shadowOffset, bool shadow) {
    font->SetSize(w, h);
    font->SetFaceName(look.face);
    font->SetWeight(look.weight);
    // The shadow goes down first so that the glyph covers it where they overlap.
    if (shadow && look.shadowOn) {
        font->SetLook(look.shadow);
        font->SetColor(0, 0, 0);
        font->SetPos(x + shadowOffset, y + shadowOffset);
        font->DrawText(TargetOf(d), ch);
    }
    font->SetLook(look.main);
    font->SetColor(r, g, b);
    font->SetPos(x, y);
    font->DrawText(TargetOf(d), ch);
    d->Unlock();
    // The two extra pixels take in the shadow, which is offset by at most 2.
    d->AddDirtyRect(x, y, x + w + 2, y + h + 2);
}

// Where a glyph lands on the picture, worked out in 64 bits: the page may come
// from a save file, so no sum here may overflow. A glyph that does not end
// inside the picture is dropped.
bool GlyphPlace(const MessageGlyph& g, int ox, int oy, int tw, int th, int* x, int* y) {
    const int64_t X = int64_t{g.x} + ox, Y = int64_t{g.y} + oy;
    if (g.width < 0 || g.height < 0) return false;
    // The end must lie strictly inside: on a picture 480 wide, a glyph 24 wide fits at x 455 but
    // is dropped at 456. A start left of the picture is allowed as long as the end is not
    // negative.
    if (X + g.width >= tw || Y + g.height >= th) return false;
    if (X + g.width < 0 || Y + g.height < 0) return false;
    *x = static_cast<int>(X);
    *y = static_cast<int>(Y);
    return true;
}

}  // namespace

void CTextLayer::SetContext(const TextDrawContext& context) { g_Context = context; }
TextDrawContext& CTextLayer::Context() { return g_Context; }

int CTextLayer::Init(CDirectDrawSurface* target, int w, int h) {
    if (!target) return 0;
    m_pTarget = target;
    // The layer's surface is sized from the target, and page drawing goes there; the target
    // changes only when an effect copies a rectangle over.
    return m_Surface.Attach(target);
}

int CTextLayer::Draw(const MessagePage* page, int x, int y, int readFlag) {
    m_Surface.Clear();
    return DrawPage(&m_Surface, page, x, y, readFlag);
}

int CTextLayer::Render(CDirectDrawSurface* surface, const MessagePage* page, int x, int y, int readFlag) {
    if (!surface) return 0;
    surface->FillRect(0, 0, surface->GetWidth(), surface->GetHeight(), 0, 0, 0);
    if (CAlphaMask* a = surface->GetAlphaMask()) a->Fill(0);
    return DrawPage(surface, page, x, y, readFlag);
}

int CTextLayer::DrawPage(CDirectDrawSurface* d, const MessagePage* page, int ox, int oy, int readFlag) {
    if (!d || !page) return 0;
    CFontDraw* font = g_Context.font;
    if (!font) return 1;
    const Look look = CurrentLook();
    const int read = PageRead();
    const int tw = d->GetWidth(), th = d->GetHeight();
    // The count may come from a save file, so it is clamped to the glyph array before the loop
    // trusts it.
    const int count = page->glyphCount < 0 ? 0
                      : page->glyphCount > MessagePage::kGlyphs ? MessagePage::kGlyphs
                                                                : page->glyphCount;
    for (int i = 0; i < count; ++i) {
        const MessageGlyph& g = page->glyphs[i];
        int X = 0, Y = 0;
        BYTE r = g.red, gr = g.green, b = g.blue;
        SpeakerColour(page, &r, &gr, &b);
        // Runs after SpeakerColour so that the read-text colour wins when both apply.
        ReadColour(&r, &gr, &b, read, readFlag);
        if (!GlyphPlace(g, ox, oy, tw, th, &X, &Y) || g.character[0] == '\n') continue;
        if (!g.iconFlag) {
            char ch[3] = {g.character[0], g.character[1], 0};
            DrawGlyph(font, d, look, ch, X, Y, g.width, g.height, r, gr, b, 2, true);
            continue;
        }
        // An emotion icon, scaled so that a 25-pixel cell shows it 1:1.
        if (!g_Context.script) continue;
        char name[260] = {};
        if (!g_Context.script->GetEmotionIcons().GetValue(g.iconRow, name, sizeof name)) continue;
        CDirectDrawSurface icon;
        // Load returns 0 on success; an icon that cannot be loaded is skipped and the rest of the
        // page still draws.
        if (icon.Load(name, g_Context.pictures) != 0) continue;
        const SystemSettings* s = Settings();
        if (s && read == 1 && s->readColourSwitch && readFlag == 1)
            icon.FillRect(0, 0, icon.GetWidth(), icon.GetHeight(), s->readColour[0], s->readColour[1],
                          s->readColour[2]);
        // The scale is in 1/1024 steps: width 25 gives 1024, width 50 gives 2048, and width 20
        // gives 819 after truncation.
        d->ZoomAlphaBlt(X, Y, &icon, g.width * 1024 / 25);
        d->AddDirtyRect(X, Y, X + icon.GetWidth() * g.width / 25, Y + icon.GetHeight() * g.width / 25);
        icon.Free();
    }
    const int rubies = page->rubyGlyphCount < 0 ? 0
                       : page->rubyGlyphCount > MessagePage::kRubyGlyphs ? MessagePage::kRubyGlyphs
                                                                         : page->rubyGlyphCount;
    for (int i = 0; i < rubies; ++i) {
        const MessageGlyph& g = page->rubyGlyphs[i];
        int X = 0, Y = 0;
        if (!GlyphPlace(g, ox, oy, tw, th, &X, &Y)) continue;
        // Ruby starts from white instead of the glyph's stored colour; the speaker and read-text
        // colours can still replace it.
        BYTE r = 255, gr = 255, b = 255;
        SpeakerColour(page, &r, &gr, &b);
        ReadColour(&r, &gr, &b, read, readFlag);
        char ch[3] = {g.character[0], g.character[1], 0};
        // The shadow is offset by 1 here instead of 2, and is left out when either side of the
        // glyph is 9.
        DrawGlyph(font, d, look, ch, X, Y, g.width, g.height, r, gr, b, 1,
                  g.width != 9 && g.height != 9);
    }
    return 1;
}

int CTextLayer::DrawString(CDirectDrawSurface* d, const char* text, int x, int y, int cw, int ch,
                           BYTE r, BYTE g, BYTE b, int readFlag) {
    if (!d || !text) return 0;
    CFontDraw* font = g_Context.font;
    if (!font) return 1;
    const Look look = CurrentLook();
    const int read = PageRead();
    ReadColour(&r, &g, &b, read, readFlag);
    const int tw = d->GetWidth(), th = d->GetHeight();
    int pen = x;
    for (size_t i = 0; text[i];) {
        // A lead byte right before the terminator counts as a single byte, so the index cannot
        // step past the end of the string.
        const bool wide = IsSjisLead(text[i]) && text[i + 1];
        char c[3] = {text[i], wide ? text[i + 1] : static_cast<char>(0), 0};
        i += wide ? 2 : 1;
        // The pen stays put when a character does not fit, so everything after it fails the same
        // test and the rest of the string is dropped.
        if (tw > pen + cw && th > y + ch) {
            DrawGlyph(font, d, look, c, pen, y, cw, ch, r, g, b, 2, true);
            // Single-byte characters advance half a cell: with cw 18, one of them followed by a
            // wide one moves the pen from 0 to 9 to 27.
            pen += wide ? cw : cw / 2;
        }
    }
    return 1;
}
