// CFontDraw: the text rasteriser. Draws Shift-JIS strings one character at a
// time with a GDI font into a work picture, then composes each character
// into the target in one of four looks: plain, anti-aliased (rendered at
// twice the size, ink counted in a 3x3 neighbourhood), bordered, and bordered
// and anti-aliased.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/font_draw_compose.h"
#include "platform/gdi.h"
#include "platform/gdi_font.h"
#include "platform/win_types.h"

class CDirectDrawSurface;

// Where a character's ink comes from. The default draws it with TextOutA in
// the work picture's DC; tests put in glyphs of their own.
class CFontGlyphSource {
public:
    virtual ~CFontGlyphSource() = default;
    // Draws ch (length 1 or 2) with its top-left at (x, y) of the 24-bit work
    // picture, in the colour and font selected into dc: ink pixels become
    // (1, 1, 1), the rest is left as it is.
    virtual void DrawGlyph(HDC dc, const LOGFONTA& font, uint8_t* bits, int pitch, int x, int y,
                           const char* ch, int length) = 0;
};

class CFontDraw {
public:
    static constexpr int kWorkWidth = 640;
    static constexpr int kWorkHeight = 480;
    // The largest cell whose double-size glyph, with the neighbours the looks
    // read around it, fits the work pictures.
    static constexpr int kMaxCellWidth = (kWorkWidth - 2 * kFontDoubleOrigin) / 2;
    static constexpr int kMaxCellHeight = (kWorkHeight - 2 * kFontDoubleOrigin) / 2;
    static constexpr int kMaxChars = 1024;

    CFontDraw();
    virtual ~CFontDraw();
    CFontDraw(const CFontDraw&) = delete;
    CFontDraw& operator=(const CFontDraw&) = delete;

    void Init();
    bool CreateWorkDIB();

    bool SetColor(int r, int g, int b);
    bool SetSize(int w, int h);
    bool SetPos(int x, int y);
    bool SetWeight(int n);
    bool SetLook(int n);
    bool SetFaceName(const char* name);

    bool CreateFont(HDC dc);
    // A string into a surface and its alpha plane; position and colour are
    // as they were before the call.
    bool DrawText(CDirectDrawSurface* surface, const char* text);
    // The same into any pixels with an alpha plane.
    bool DrawText(const FontDrawTarget& target, const char* text);
    // A string into a device context (its pixels are the background; no alpha).
    bool DrawTextDC(HDC dc, const char* text);
    bool DrawTextDCPlain(HDC dc, const char* text);
    bool DrawTextDCAA(HDC dc, const char* text);
    bool DrawTextDCBorder(HDC dc, const char* text);
    bool DrawTextDCBorderAA(HDC dc, const char* text);

    // The per-format compositors of one character at the current position.
    bool DrawCharPlain555(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharPlain565(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharPlain888(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharPlain8888(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharAA555(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharAA565(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharAA888(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharAA8888(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharAA24(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharBorder555(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharBorder565(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharBorder888(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharBorder8888(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharBorderAA555(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharBorderAA565(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharBorderAA888(const FontDrawTarget& t, const char* ch, int len);
    bool DrawCharBorderAA8888(const FontDrawTarget& t, const char* ch, int len);

    // Null puts back the default source (TextOutA).
    void SetGlyphSource(CFontGlyphSource* source);

    int GetX() const { return m_nX; }
    int GetY() const { return m_nY; }
    int GetR() const { return m_nR; }
    int GetG() const { return m_nG; }
    int GetB() const { return m_nB; }
    int GetCellWidth() const { return m_nCellW; }
    int GetCellHeight() const { return m_nCellH; }
    int GetWeight() const { return m_nWeight; }
    int GetLook() const { return m_nLook; }
    const char* GetFaceName() const { return m_szFace; }

private:
    struct WorkDIB {
        HBITMAP hBitmap = nullptr;
        HGDIOBJ hPrevBitmap = nullptr;
        HDC hDC = nullptr;
        uint8_t* pBits = nullptr;
        int nPitch = 0;
    };

    // One character of the current position in a look, composed as code.
    bool DrawChar(FontLook look, uint32_t code, bool softwareAlpha, const FontDrawTarget& t,
                  const char* ch, int len);
    void ReleaseFont();
    FontDrawWork Work();
    bool WorkReady() const;
    // Renders ch into work picture 0 in neutral ink at the look's size.
    void RenderGlyph(bool doubled, const char* ch, int len);
    // The DC looks that compose over a copy of the DC's pixels.
    bool DrawTextDCComposed(HDC dc, const char* text, bool bordered);

    WorkDIB m_workDIB[4];
    HFONT m_hFont = nullptr;
    HGDIOBJ m_hPrevFont = nullptr;
    HDC m_hFontDC = nullptr;  // where the font is selected
    char m_szFace[260] = {};
    int32_t m_nWeight = 0;
    int32_t m_nEscapement = 0;
    int32_t m_nR = 0, m_nG = 0, m_nB = 0;
    int32_t m_nX = 0, m_nY = 0;
    int32_t m_nCellW = 0;
    int32_t m_nCellH = 0;
    int32_t m_nLook = 0;

    // The border picture of the bordered looks, in the target's own format
    // (four bytes a pixel hold any of them).
    std::vector<uint8_t> m_borderStore;
    CFontGlyphSource* m_pGlyphSource = nullptr;
};
