#include "graphics/font_draw.h"

#include <algorithm>
#include <cstring>

namespace {

// The face every caller gets until it sets its own: "ＭＳ ゴシック".
const char kDefaultFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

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
        const size_t n = IsLeadByte(static_cast<uint8_t>(src[i])) && src[i + 1] != '\0' ? 2 : 1;
        if (i + n >= size) break;
        std::memcpy(dst + i, src + i, n);
        i += n;
    }
    dst[i] = '\0';
}

}  // namespace

CFontDraw::CFontDraw() { m_pGlyphSource = &g_textOutSource; }

CFontDraw::~CFontDraw() { ReleaseFont(); }

void CFontDraw::Init() {
    m_hWorkImageDC = nullptr;
    for (WorkDIB& w : m_workDIB) w = WorkDIB{};
    m_workDIB4 = WorkDIB{};
    m_hFont = nullptr;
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

bool CFontDraw::CreateWorkDIB() {
    const int pitch = kWorkWidth * 3;
    for (int i = 0; i < 4; ++i) {
        m_workStore[i].assign(static_cast<size_t>(pitch) * kWorkHeight, 0);
        m_workDIB[i].pBits = m_workStore[i].data();
        m_workDIB[i].nPitch = pitch;
    }
    // Four bytes a pixel hold the border picture in any target format.
    m_borderStore.assign(static_cast<size_t>(kWorkWidth) * 4 * kWorkHeight, 0);
    return true;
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
    m_nWeight = std::clamp(n, 0, 10) * 100;
    return true;
}

bool CFontDraw::SetLook(int n) {
    m_nLook = std::clamp(n, 0, 6);
    return true;
}

// Faces come from save files and the system data: bounded and terminated.
bool CFontDraw::SetFaceName(const char* name) {
    CopyFace(m_szFace, sizeof m_szFace, name ? name : "");
    return true;
}

void CFontDraw::SetGlyphSource(CFontGlyphSource* source) {
    m_pGlyphSource = source ? source : &g_textOutSource;
}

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
    if (m_hFont) m_hPrevFont = QmGdiSelectFont(dc, m_hFont);
    return true;
}

void CFontDraw::ReleaseFont() {
    if (!m_hFont) return;
    if (m_hPrevFont) QmGdiSelectFont(m_workDIB[0].hDC, m_hPrevFont);
    QmGdiDeleteFont(m_hFont);
    m_hFont = nullptr;
    m_hPrevFont = nullptr;
}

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

bool CFontDraw::DrawChar(FontLook look, uint32_t code, bool softwareAlpha, const FontDrawTarget& t,
                         const char* ch, int len) {
    FontDrawWork work = Work();
    if (!t.bits || !work.glyph) return true;
    const int w = m_nCellW;
    const int h = m_nCellH;
    // Nothing of the cell inside the target: no glyph to render.
    if (w <= 0 || h <= 0 || m_nX >= t.width || m_nY >= t.height || m_nX + w <= 0 || m_nY + h <= 0) {
        return true;
    }
    const int savedR = m_nR, savedG = m_nG, savedB = m_nB;
    const bool doubled = look != FontLook::Plain;
    const int origin = doubled ? kFontDoubleOrigin : kFontPlainOrigin;
    const int scale = doubled ? 2 : 1;
    m_nR = m_nG = m_nB = 1;
    m_nCellW = w * scale;
    m_nCellH = h * scale;
    HDC dc = m_workDIB[0].hDC;
    CreateFont(dc);
    // Clear what the looks read around the glyph.
    const int clearW = std::min(kWorkWidth, origin + scale * w + 2);
    const int clearH = std::min(kWorkHeight, origin + scale * h + 2);
    for (int y = 0; y < clearH; ++y) {
        std::memset(work.glyph + static_cast<size_t>(y) * work.glyphPitch, 0, static_cast<size_t>(clearW) * 3);
    }
    LOGFONTA lf = {};
    lf.lfHeight = m_nCellH;
    lf.lfWeight = m_nWeight;
    CopyFace(lf.lfFaceName, sizeof lf.lfFaceName, m_szFace);
    m_pGlyphSource->DrawGlyph(dc, lf, work.glyph, work.glyphPitch, origin, origin, ch, len);
    ReleaseFont();
    m_nR = savedR;
    m_nG = savedG;
    m_nB = savedB;
    m_nCellW = w;
    m_nCellH = h;
    FontCell cell;
    cell.x = m_nX;
    cell.y = m_nY;
    cell.w = w;
    cell.h = h;
    cell.r = m_nR;
    cell.g = m_nG;
    cell.b = m_nB;
    return FontCompose(look, code, softwareAlpha, t, work, cell);
}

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

bool CFontDraw::DrawText(const FontDrawTarget& target, const char* text) {
    using Member = bool (CFontDraw::*)(const FontDrawTarget&, const char*, int);
    struct Row {
        uint32_t code;
        Member plain, aa, border, borderAA;
    };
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
