/*
 * Turns a UTF-8 string into tinted pixels on a Canvas. The text is converted to Shift-JIS and
 * drawn white, kScale times too large, into an off-screen 24-bit bitmap through GDI calls. Each
 * block of 4 by 4 samples then becomes one canvas pixel, painted with the share of lit samples as
 * its coverage.
 */
#include "text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/gdi_font.h"

namespace demo {

namespace {

constexpr int kScale = 4;

}  // namespace

float DrawText(Canvas& c, const std::string& utf8, float x, float y, int size, Rgb colour, float alpha, Align align,
               bool bold) {
    const std::string sjis = QmUtf8ToSjis(utf8);
    if (sjis.empty() || size <= 0) return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTA lf = {};
    lf.lfHeight = size * kScale;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strncpy(lf.lfFaceName, SJ("ＭＳ ゴシック"), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE extent = {};
    GetTextExtentPoint32A(dc, sjis.c_str(), int(sjis.size()), &extent);
    // The extra kScale samples leave room for a partly filled last column or row, which the
    // division in the loops would otherwise drop: an extent of 10 gives 14 samples, so 3 output
    // pixels.
    const int w = std::max(1, int(extent.cx) + kScale), h = std::max(1, int(extent.cy) + kScale);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = 40;
    bi.bmiHeader.biWidth = w;
    // A negative height asks for top-down rows, so the first row in memory is the top of the text.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, 0, &bits, nullptr, 0);
    float width = float(extent.cx) / kScale;
    if (bmp && bits) {
        HGDIOBJ oldBmp = SelectObject(dc, bmp);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        TextOutA(dc, 0, 0, sjis.c_str(), int(sjis.size()));
        // Bitmap rows are padded to a multiple of 4 bytes: w = 14 needs 42 bytes and takes 44.
        const int pitch = (w * 3 + 3) & ~3;
        const uint8_t* p = static_cast<const uint8_t*>(bits);
        float left = align == Align::kLeft ? x : align == Align::kCentre ? x - width / 2 : x - width;
        int ox = int(left), oy = int(y);
        for (int cy = 0; cy < h / kScale; ++cy)
            for (int cx = 0; cx < w / kScale; ++cx) {
                int ink = 0;
                for (int sy = 0; sy < kScale; ++sy)
                    for (int sx = 0; sx < kScale; ++sx)
                        ink += p[size_t(cy * kScale + sy) * pitch + size_t(cx * kScale + sx) * 3] ? 1 : 0;
                // With 4 of the 16 samples lit, the coverage is 0.25.
                if (ink) c.Paint(ox + cx, oy + cy, ox + cx + 1, oy + cy + 1,
                                 [&](float, float) { return float(ink) / (kScale * kScale); }, colour, alpha);
            }
        SelectObject(dc, oldBmp);
    }
    SelectObject(dc, oldFont);
    // the DC goes first, so nothing is still selected into it when the objects go
    DeleteDC(dc);
    if (bmp) DeleteObject(bmp);
    DeleteObject(font);
    return width;
}

}  // namespace demo
