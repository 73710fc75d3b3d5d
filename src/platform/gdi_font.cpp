// The GDI text calls: a DC's text state (font, colour, background mode) and
// TextOut / GetTextExtentPoint32 / EnumFontFamilies over the font objects.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gdi_font_internal.h"
#include "platform/gdi_object.h"

namespace {

// Keeps each device context's font, colours and background mode in one map keyed by the DC handle,
// and turns text calls into work on the shared font objects. A setter adds the DC's entry with
// these defaults on first use and returns the old value. TextOutA asks the installed resolver for
// the DC's pixels, draws into them with the stored state, then reports the changed rectangle
// through GdiDCChanged. A resolver must therefore be installed before text can appear, and an
// entry lasts until QmGdiForgetDcText removes it.
struct DcText {
    HFONT font = nullptr;  // null: the stock font
    COLORREF color = 0;
    COLORREF background = 0xFFFFFF;
    int bkMode = OPAQUE;
};

std::unordered_map<HDC, DcText>& DcTable() {
    static std::unordered_map<HDC, DcText> table;
    return table;
}

QmDcTargetResolver g_resolver = nullptr;

DcText& TextOf(HDC dc) { return DcTable()[dc]; }

// Uses find rather than TextOf so that measuring text, even on a null DC, adds no map entry; such
// a DC gets the stock font.
HFONT FontOf(HDC dc) {
    auto it = DcTable().find(dc);
    HFONT font = it != DcTable().end() ? it->second.font : nullptr;
    return font ? font : QmFontStock();
}

}  // namespace

QmDcTargetResolver QmGdiSetDcTargetResolver(QmDcTargetResolver resolver) {
    QmDcTargetResolver previous = g_resolver;
    g_resolver = resolver;
    return previous;
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font) return nullptr;
    LOGFONTA bounded = *font;
    bounded.lfFaceName[LF_FACESIZE - 1] = '\0';
    return QmFontAcquire(bounded);
}

bool QmGdiIsFont(HGDIOBJ object) { return QmFontIsLive(object); }

HGDIOBJ QmGdiSelectFont(HDC dc, HGDIOBJ font) {
    if (!dc || !QmFontIsLive(font)) return nullptr;
    DcText& t = TextOf(dc);
    // A DC with no font selected yet reports the stock font, so the caller has a handle to select
    // back later.
    HGDIOBJ previous = t.font ? t.font : QmFontStock();
    t.font = reinterpret_cast<HFONT>(font);
    return previous;
}

BOOL QmGdiDeleteFont(HGDIOBJ font) {
    if (!QmFontIsLive(font)) return FALSE;
    // A DC may still have this font selected; its handle stays usable because QmFontRelease leaves
    // the object in the cache.
    QmFontRelease(font);
    return TRUE;
}

// Without this, a later DC with the same handle value would inherit the old font and colours.
void QmGdiForgetDcText(HDC dc) { DcTable().erase(dc); }

int SetBkMode(HDC dc, int mode) {
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    DcText& t = TextOf(dc);
    const int previous = t.bkMode;
    t.bkMode = mode;
    return previous;
}

int GetBkMode(HDC dc) { return dc ? TextOf(dc).bkMode : 0; }

COLORREF SetTextColor(HDC dc, COLORREF color) {
    if (!dc) return 0xFFFFFFFFu;  // CLR_INVALID
    DcText& t = TextOf(dc);
    const COLORREF previous = t.color;
    t.color = color & 0x00FFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC dc) { return dc ? TextOf(dc).color : 0; }

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    if (!dc || !text || length < 0 || !g_resolver) return FALSE;
    QmTextTarget target;
    if (!g_resolver(dc, &target) || !target.bits) return FALSE;
    HFONT font = FontOf(dc);
    const DcText& t = TextOf(dc);
    if (t.bkMode == OPAQUE) {
        QmFontMetrics m;
        if (QmFontGetMetrics(font, &m)) {
            const int w = QmFontMeasure(font, text, length);
            // The cell behind the text takes the background colour.
            const uint8_t r = GetRValue(t.background), g = GetGValue(t.background),
                          b = GetBValue(t.background);
            // Clipped here because QmTextStorePixel checks no bounds: x = -3 with w = 10 fills
            // columns 0 to 6.
            for (int py = std::max(0, y); py < std::min(target.height, y + m.height); ++py) {
                for (int px = std::max(0, x); px < std::min(target.width, x + w); ++px) {
                    QmTextStorePixel(target, px, py, r, g, b);
                }
            }
        }
    }
    const int advance = QmFontDrawText(font, text, length, target, x, y, t.color);
    QmFontMetrics m;
    if (QmFontGetMetrics(font, &m)) GdiDCChanged(dc, RECT{x, y, x + advance, y + m.height});
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    // Null text is accepted with a length of 0 and gives width 0 with the font's full height.
    if (!size || length < 0 || (!text && length > 0)) return FALSE;
    HFONT font = FontOf(dc);
    QmFontMetrics m;
    if (!QmFontGetMetrics(font, &m)) return FALSE;
    size->cx = QmFontMeasure(font, text, length);
    size->cy = m.height;
    return TRUE;
}

int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam) {
    if (!proc) return 0;
    std::vector<std::string> names;
    QmFontListFaces(&names);
    int result = 1;
    for (const std::string& name : names) {
        if (family && name != family) continue;
        LOGFONTA lf = {};
        lf.lfHeight = 16;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        // A name longer than the field is cut at a character boundary.
        size_t kept = 0;
        // A two-byte character starting at byte 30 would end at 32, past the 31 usable bytes, so
        // it is left out whole and the zeroed field keeps its terminator.
        while (kept < name.size()) {
            const size_t n = static_cast<size_t>(QmSjisCharLength(name.data() + kept, static_cast<int>(name.size() - kept)));
            if (kept + n > LF_FACESIZE - 1) break;
            kept += n;
        }
        std::memcpy(lf.lfFaceName, name.data(), kept);
        TEXTMETRICA tm = {};
        HFONT font = QmFontAcquire(lf);
        QmFontMetrics m;
        if (font && QmFontGetMetrics(font, &m)) {
            tm.tmHeight = m.height;
            tm.tmAscent = m.ascent;
            tm.tmDescent = m.descent;
            tm.tmAveCharWidth = m.height / 2;
            tm.tmMaxCharWidth = m.height;
        }
        tm.tmWeight = FW_NORMAL;
        tm.tmCharSet = SHIFTJIS_CHARSET;
        // A callback result of 0 stops the listing. The last result is returned, or 1 when no face
        // matched the family.
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
        if (result == 0) break;
    }
    return result;
}
