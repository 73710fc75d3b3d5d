/*
 * Draws Shift-JIS text by having a glyph source, GDI by default, put each character into an
 * off-screen work picture, which is then composed into the target's pixels. Init makes the work
 * pictures and sets the defaults; until it has succeeded, nothing is drawn. DrawText picks a
 * compositor member from the target's format code and the current look, and each character passes
 * through DrawChar, RenderGlyph and FontCompose. Position, colour and cell size are shared members
 * that these steps change for a while and put back.
 */
#include "graphics/font_draw.h"

#include <algorithm>
#include <cstring>

#include "graphics/direct_draw_surface.h"

namespace {

// The face every caller gets until it sets its own: "ＭＳ ゴシック".
const char kDefaultFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// The two-byte lead ranges of Shift-JIS; 0xA1 to 0xDF lie between them and are single-byte
// half-width katakana.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

class CTextOutGlyphSource : public CFontGlyphSource {
public:
    void DrawGlyph(HDC dc, const LOGFONTA&, uint8_t*, int, int x, int y, const char* ch,
                   int length) override {
        TextOutA(dc, x, y, ch, length);
    }
};

CTextOutGlyphSource g_textOutSource;

// Copies a Shift-JIS name into dst of size bytes, always terminated and
// never ending in half of a double-byte character.
void CopyFace(char* dst, size_t size, const char* src) {
    size_t i = 0;
    while (src && src[i] != '\0') {
        // A lead byte just before the terminator counts as one byte, so the scan cannot step over
        // the end of src.
        const size_t n = IsLeadByte(static_cast<uint8_t>(src[i])) && src[i + 1] != '\0' ? 2 : 1;
        // Stops while there is still room for the terminator: with size 32 and i at 30, a two-byte
        // character would need 33 bytes and is dropped whole, while a one-byte one still fits.
        if (i + n >= size) break;
        std::memcpy(dst + i, src + i, n);
        i += n;
    }
    dst[i] = '\0';
}

}  // namespace

CFontDraw::CFontDraw() { m_pGlyphSource = &g_textOutSource; }

// The font may still be selected, so it goes first. A bitmap cannot be deleted while selected into
// a DC, so each DC is emptied and deleted before its bitmap.
CFontDraw::~CFontDraw() {
    ReleaseFont();
    for (WorkDIB& w : m_workDIB) {
        if (w.hDC) {
            if (w.hPrevBitmap) SelectObject(w.hDC, w.hPrevBitmap);
            DeleteDC(w.hDC);
        }
        if (w.hBitmap) DeleteObject(w.hBitmap);
        w = WorkDIB{};
    }
}

// Work pictures made by an earlier call are kept (the application calls this
// once).
void CFontDraw::Init() {
    ReleaseFont();
    m_hPrevFont = nullptr;
    CreateWorkDIB();
    CopyFace(m_szFace, sizeof m_szFace, kDefaultFace);
    m_nR = m_nG = m_nB = 255;
    m_nWeight = 400;
    m_nEscapement = 0;
    m_nX = m_nY = 0;
    m_nCellW = m_nCellH = 20;
    m_nLook = 0;
}

// Four 640x480 24-bit top-down sections with their DCs. (The 8-bit grey
// section and the work image of old were never drawn with and are not made.)
bool CFontDraw::CreateWorkDIB() {
    for (WorkDIB& w : m_workDIB) {
        // A slot is either filled completely or left empty, so this test tells which are still to
        // make, and a call after a failure carries on with the missing ones.
        if (w.hBitmap) continue;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWorkWidth;
        // A negative height makes the section top-down, so row y starts at pBits + y * nPitch, as
        // the compositors expect.
        info.bmiHeader.biHeight = -kWorkHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap) return false;
        HDC dc = CreateCompatibleDC(nullptr);
        if (!dc) {
            DeleteObject(bitmap);
            return false;
        }
        w.hBitmap = bitmap;
        w.hDC = dc;
        w.hPrevBitmap = SelectObject(dc, bitmap);
        w.pBits = static_cast<uint8_t*>(bits);
        w.nPitch = (kWorkWidth * 3 + 3) & ~3;
    }
    // Four bytes a pixel hold the border picture in any target format.
    m_borderStore.assign(static_cast<size_t>(kWorkWidth) * 4 * kWorkHeight, 0);
    return true;
}

// CreateWorkDIB fills the border store after its loop has made all the sections, so after a
// failure part way DrawChar finds this false and draws nothing.
bool CFontDraw::WorkReady() const {
    for (const WorkDIB& w : m_workDIB) {
        if (!w.pBits) return false;
    }
    return !m_borderStore.empty();
}

bool CFontDraw::SetColor(int r, int g, int b) {
    m_nR = std::clamp(r, 0, 255);
    m_nG = std::clamp(g, 0, 255);
    m_nB = std::clamp(b, 0, 255);
    return true;
}

// Cells beyond the work pictures' reach are cut down to the largest they hold
// (the script can ask for any size).
bool CFontDraw::SetSize(int w, int h) {
    // Zero is let through and a negative size becomes zero; DrawChar then draws nothing.
    m_nCellW = std::clamp(w, 0, kMaxCellWidth);
    m_nCellH = std::clamp(h, 0, kMaxCellHeight);
    return true;
}

bool CFontDraw::SetPos(int x, int y) {
    m_nX = x;
    m_nY = y;
    return true;
}

bool CFontDraw::SetWeight(int n) {
    // Steps become GDI weights: 4 gives 400, the weight Init sets, and 12 is cut to 1000.
    m_nWeight = std::clamp(n, 0, 10) * 100;
    return true;
}

bool CFontDraw::SetLook(int n) {
    // DrawText has a compositor for 0, 2, 3 and 4; with 1, 5 or 6 it returns true and draws
    // nothing.
    m_nLook = std::clamp(n, 0, 6);
    return true;
}

// Faces come from save files and the system data: bounded and terminated.
bool CFontDraw::SetFaceName(const char* name) {
    CopyFace(m_szFace, sizeof m_szFace, name ? name : "");
    return true;
}

// The pointer is kept and not owned, so the source must outlive this object or be replaced before
// it goes.
void CFontDraw::SetGlyphSource(CFontGlyphSource* source) {
    m_pGlyphSource = source ? source : &g_textOutSource;
}

// Leaves the new font selected into dc. m_hFont holds one font, so ReleaseFont must run before the
// next call. The return is true even when GDI gives no font; dc then keeps its old one.
bool CFontDraw::CreateFont(HDC dc) {
    LOGFONTA lf = {};
    lf.lfHeight = m_nCellH;
    lf.lfWidth = 0;
    lf.lfEscapement = m_nEscapement;
    lf.lfOrientation = 0;
    lf.lfWeight = m_nWeight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = 0;
    lf.lfClipPrecision = 0x90;
    lf.lfQuality = 0;
    lf.lfPitchAndFamily = 0;
    CopyFace(lf.lfFaceName, sizeof lf.lfFaceName, m_szFace);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(static_cast<BYTE>(m_nR), static_cast<BYTE>(m_nG), static_cast<BYTE>(m_nB)));
    m_hFont = CreateFontIndirectA(&lf);
    m_hFontDC = dc;
    if (m_hFont) m_hPrevFont = SelectObject(dc, m_hFont);
    return true;
}

void CFontDraw::ReleaseFont() {
    if (!m_hFont) return;
    // A font must not be deleted while selected, hence the old one goes back first. Clearing
    // m_hFont makes a second call return at once.
    if (m_hPrevFont) SelectObject(m_hFontDC, m_hPrevFont);
    DeleteObject(m_hFont);
    m_hFont = nullptr;
    m_hPrevFont = nullptr;
}

// The pointers stay owned by this object. The border pitch is 2560 bytes in every format, narrower
// pixels leaving row ends unused.
FontDrawWork CFontDraw::Work() {
    FontDrawWork w;
    w.glyph = m_workDIB[0].pBits;
    w.glyphPitch = m_workDIB[0].nPitch;
    w.mark = m_workDIB[1].pBits;
    w.markPitch = m_workDIB[1].nPitch;
    w.border = m_borderStore.empty() ? nullptr : m_borderStore.data();
    w.borderPitch = kWorkWidth * 4;
    w.width = kWorkWidth;
    w.height = kWorkHeight;
    return w;
}

// CreateFont reads the members, so ink colour and scaled size are put there and restored at the
// end; DrawChar reads the colour afterwards. Ink of 1 is enough because the compositors test for a
// non-zero byte.
void CFontDraw::RenderGlyph(bool doubled, const char* ch, int len) {
    const int w = m_nCellW;
    const int h = m_nCellH;
    const int savedR = m_nR, savedG = m_nG, savedB = m_nB;
    const int origin = doubled ? kFontDoubleOrigin : kFontPlainOrigin;
    const int scale = doubled ? 2 : 1;
    m_nR = m_nG = m_nB = 1;
    m_nCellW = w * scale;
    m_nCellH = h * scale;
    HDC dc = m_workDIB[0].hDC;
    CreateFont(dc);
    // Clear what the looks read around the glyph.
    uint8_t* glyph = m_workDIB[0].pBits;
    const int pitch = m_workDIB[0].nPitch;
    // The glyph's width follows the font height, so the larger of w and h is used: a doubled 10 by
    // 20 cell clears origin + 2 * 20 + 4 columns, or the whole width if that is less.
    const int clearW = std::min(kWorkWidth, origin + scale * std::max(w, h) + 4);
    const int clearH = std::min(kWorkHeight, origin + scale * h + 4);
    for (int y = 0; y < clearH; ++y) {
        std::memset(glyph + static_cast<size_t>(y) * pitch, 0, static_cast<size_t>(clearW) * 3);
    }
    LOGFONTA lf = {};
    lf.lfHeight = m_nCellH;
    lf.lfWeight = m_nWeight;
    CopyFace(lf.lfFaceName, sizeof lf.lfFaceName, m_szFace);
    m_pGlyphSource->DrawGlyph(dc, lf, glyph, pitch, origin, origin, ch, len);
    ReleaseFont();
    m_nR = savedR;
    m_nG = savedG;
    m_nB = savedB;
    m_nCellW = w;
    m_nCellH = h;
}

bool CFontDraw::DrawChar(FontLook look, uint32_t code, bool softwareAlpha, const FontDrawTarget& t,
                         const char* ch, int len) {
    if (!t.bits || !WorkReady()) return true;
    const int w = m_nCellW;
    const int h = m_nCellH;
    // Nothing of the cell inside the target: no glyph to render.
    if (w <= 0 || h <= 0 || m_nX >= t.width || m_nY >= t.height || m_nX + w <= 0 || m_nY + h <= 0) {
        return true;
    }
    RenderGlyph(look != FontLook::Plain, ch, len);
    FontCell cell;
    cell.x = m_nX;
    cell.y = m_nY;
    cell.w = w;
    cell.h = h;
    cell.r = m_nR;
    cell.g = m_nG;
    cell.b = m_nB;
    return FontCompose(look, code, softwareAlpha, t, Work(), cell);
}

// These members fix a look and a format code so that DrawText can reach them through one pointer
// type. From here on the code passed counts, and t.code is not looked at.
bool CFontDraw::DrawCharPlain555(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::Plain, 555, false, t, c, n); }
bool CFontDraw::DrawCharPlain565(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::Plain, 565, false, t, c, n); }
bool CFontDraw::DrawCharPlain888(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::Plain, 888, false, t, c, n); }
bool CFontDraw::DrawCharPlain8888(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::Plain, 8888, false, t, c, n); }
bool CFontDraw::DrawCharAA555(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::AntiAliased, 555, false, t, c, n); }
bool CFontDraw::DrawCharAA565(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::AntiAliased, 565, false, t, c, n); }
bool CFontDraw::DrawCharAA888(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::AntiAliased, 888, false, t, c, n); }
bool CFontDraw::DrawCharAA8888(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::AntiAliased, 8888, false, t, c, n); }
bool CFontDraw::DrawCharAA24(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::AntiAliased, 888, true, t, c, n); }
bool CFontDraw::DrawCharBorder555(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::Bordered, 555, false, t, c, n); }
bool CFontDraw::DrawCharBorder565(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::Bordered, 565, false, t, c, n); }
bool CFontDraw::DrawCharBorder888(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::Bordered, 888, false, t, c, n); }
bool CFontDraw::DrawCharBorder8888(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::Bordered, 8888, false, t, c, n); }
bool CFontDraw::DrawCharBorderAA555(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::BorderedAntiAliased, 555, false, t, c, n); }
bool CFontDraw::DrawCharBorderAA565(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::BorderedAntiAliased, 565, false, t, c, n); }
bool CFontDraw::DrawCharBorderAA888(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::BorderedAntiAliased, 888, false, t, c, n); }
bool CFontDraw::DrawCharBorderAA8888(const FontDrawTarget& t, const char* c, int n) { return DrawChar(FontLook::BorderedAntiAliased, 8888, false, t, c, n); }

bool CFontDraw::DrawText(CDirectDrawSurface* surface, const char* text) {
    if (!surface || !surface->HasPicture()) return true;
    FontDrawTarget t;
    t.bits = surface->Lock();
    t.width = surface->GetWidth();
    t.height = surface->GetHeight();
    t.pitch = surface->GetPitch();
    t.code = surface->GetPixelFormat();
    CAlphaMask* alpha = surface->GetAlphaMask();
    // Cells are clipped to the picture's size, not the mask's, so a smaller mask would be written
    // past its end; it is left out and the picture treated as opaque.
    if (alpha && !alpha->IsEmpty() && alpha->GetWidth() >= t.width && alpha->GetHeight() >= t.height) {
        t.alpha = alpha->GetLine(0);
        t.alphaPitch = alpha->GetWidth();
    }
    const bool result = DrawText(t, text);
    surface->Unlock();
    return result;
}

bool CFontDraw::DrawText(const FontDrawTarget& target, const char* text) {
    using Member = bool (CFontDraw::*)(const FontDrawTarget&, const char*, int);
    struct Row {
        uint32_t code;
        Member plain, aa, border, borderAA;
    };
    // Code 0 shares the 888 members except for the anti-aliased look. A code that is in no row
    // draws nothing.
    static const Row kRows[] = {
        {555, &CFontDraw::DrawCharPlain555, &CFontDraw::DrawCharAA555, &CFontDraw::DrawCharBorder555, &CFontDraw::DrawCharBorderAA555},
        {565, &CFontDraw::DrawCharPlain565, &CFontDraw::DrawCharAA565, &CFontDraw::DrawCharBorder565, &CFontDraw::DrawCharBorderAA565},
        {888, &CFontDraw::DrawCharPlain888, &CFontDraw::DrawCharAA888, &CFontDraw::DrawCharBorder888, &CFontDraw::DrawCharBorderAA888},
        {8888, &CFontDraw::DrawCharPlain8888, &CFontDraw::DrawCharAA8888, &CFontDraw::DrawCharBorder8888, &CFontDraw::DrawCharBorderAA8888},
        {0, &CFontDraw::DrawCharPlain888, &CFontDraw::DrawCharAA24, &CFontDraw::DrawCharBorder888, &CFontDraw::DrawCharBorderAA888},
    };
    if (!text) return true;
    // The compositor follows the target's own pixel format: a surface made
    // as a software picture is drawn as one whatever the display uses.
    const Row* row = nullptr;
    for (const Row& r : kRows) {
        if (r.code == target.code) row = &r;
    }
    if (!row) return true;
    Member member = nullptr;
    switch (m_nLook) {
        case 0: member = row->plain; break;
        case 2: member = row->aa; break;
        case 3: member = row->border; break;
        case 4: member = row->borderAA; break;
        default: return true;
    }
    // DrawChar takes its position from the members, so the loop moves them and the caller's values
    // are put back after it.
    const int x = m_nX, y = m_nY;
    const int r = m_nR, g = m_nG, b = m_nB;
    int pen = x;
    int count = 0;
    for (size_t i = 0; text[i] != '\0' && count < kMaxChars; ++count) {
        // A lead byte right before the terminator is a character by itself.
        const int len = IsLeadByte(static_cast<uint8_t>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
        m_nX = pen;
        m_nY = y;
        (this->*member)(target, text + i, len);
        // Single-byte characters advance half a cell: with width 20, one at x puts the next at x +
        // 10. An odd width rounds down, 15 giving 7.
        pen += len == 2 ? m_nCellW : m_nCellW >> 1;
        i += static_cast<size_t>(len);
    }
    m_nX = x;
    m_nY = y;
    m_nR = r;
    m_nG = g;
    m_nB = b;
    return true;
}
