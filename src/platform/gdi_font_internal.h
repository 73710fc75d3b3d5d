// Inside the platform layer: the font objects behind HFONT, drawing into a
// plain pixel buffer, and the seam through which TextOut finds a DC's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi_font.h"

// A buffer of pixels text can be drawn into. format: 0 or 888 = 3 bytes
// B, G, R; 8888 = little-endian 0x00RRGGBB words; 565 and 555 = 16-bit words.
struct QmTextTarget {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    uint32_t format = 0;
};

// The DC module answers which pixels a DC draws into (its selected bitmap).
using QmDcTargetResolver = bool (*)(HDC dc, QmTextTarget* out);
// Returns the resolver it replaces.
QmDcTargetResolver QmGdiSetDcTargetResolver(QmDcTargetResolver resolver);

struct QmFontMetrics {
    int height = 0;   // ascent + descent
    int ascent = 0;   // rows from the top of the cell to the baseline
    int descent = 0;
    bool bold = false;
};

// The shared font objects behind HFONT (one per face file, height and weight).
HFONT QmFontAcquire(const LOGFONTA& font);  // null when no font file can be found
bool QmFontIsLive(HGDIOBJ object);
void QmFontRelease(HGDIOBJ font);
// Shift-JIS names of the faces EnumFontFamiliesA reports.
void QmFontListFaces(std::vector<std::string>* names);

// The font a DC has before any SelectObject: the default Japanese face, 16 rows.
HFONT QmFontStock();
bool QmFontGetMetrics(HFONT font, QmFontMetrics* out);
// Advance of Shift-JIS text in pixels.
int QmFontMeasure(HFONT font, const char* text, int length);
// Draws Shift-JIS text with binary ink, cell top-left at (x, y), clipped to
// the target and to clip when given. Returns the advance in pixels.
int QmFontDrawText(HFONT font, const char* text, int length, const QmTextTarget& target, int x,
                   int y, COLORREF color, const RECT* clip = nullptr);
// One pixel of the given colour, packed in the target's format.
void QmTextStorePixel(const QmTextTarget& target, int x, int y, uint8_t r, uint8_t g, uint8_t b);
// Which font file a face name resolves to (for tests and the log).
std::string QmFontResolvedFile(HFONT font);

// Shift-JIS (code page 932) helpers.
inline bool QmIsSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// Length in bytes of the character at text[0] (of at most length bytes): 2 for
// a lead byte with a following byte, else 1; 0 at the end.
inline int QmSjisCharLength(const char* text, int length) {
    if (length <= 0) return 0;
    if (QmIsSjisLead(static_cast<uint8_t>(text[0])) && length >= 2 && text[1] != '\0') return 2;
    return 1;
}
// One character (one or two bytes) to its code point; 0 when unmapped.
uint32_t QmCp932ToCodePoint(const char* ch, int length);
// A whole string to UTF-8 (unmappable bytes are dropped).
std::string QmCp932ToUtf8(const char* text, int length);
// UTF-8 to Shift-JIS; false when a character has no Shift-JIS form.
bool QmUtf8ToCp932(const std::string& utf8, std::string* out);
