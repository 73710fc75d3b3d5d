// The text rasteriser's device-context looks: the DC's own pixels are the
// background and there is no alpha plane.
#include <algorithm>
#include <cstring>

#include "graphics/font_draw.h"

namespace {

// These are the Shift-JIS lead byte ranges; the bytes 0xA0 to 0xDF between them stand alone.
bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A lead byte directly before the terminator counts as one byte, so a loop that advances by this
// length cannot step over the end of the string.
int CharLength(const char* text) {
    return IsLead(static_cast<uint8_t>(text[0])) && text[1] != '\0' ? 2 : 1;
}

uint8_t* Pixel24(uint8_t* bits, int pitch, int x, int y) {
    return bits + static_cast<size_t>(y) * pitch + x * 3;
}

}  // namespace

// The look numbers match FontLook. Any other value, 1 included, draws nothing and still reports
// success.
bool CFontDraw::DrawTextDC(HDC dc, const char* text) {
    switch (m_nLook) {
        case 0: return DrawTextDCPlain(dc, text);
        case 2: return DrawTextDCAA(dc, text);
        case 3: return DrawTextDCBorder(dc, text);
        case 4: return DrawTextDCBorderAA(dc, text);
        default: return true;
    }
}

// Pairs of bytes, each pair 2w further on (the callers draw one character
// at a time).
bool CFontDraw::DrawTextDCPlain(HDC dc, const char* text) {
    if (!dc || !text) return true;
    CreateFont(dc);
    // kMaxChars counts characters of up to two bytes, so the scan stops after twice as many bytes
    // even if no terminator is found.
    const size_t length = strnlen(text, 2 * kMaxChars);
    for (size_t i = 0; i < length; i += 2) {
        // An odd length leaves a single byte for the last call.
        const int n = static_cast<int>(std::min<size_t>(2, length - i));
        TextOutA(dc, m_nX + m_nCellW * static_cast<int>(i), m_nY, text + i, n);
    }
    ReleaseFont();
    return true;
}

bool CFontDraw::DrawTextDCAA(HDC dc, const char* text) {
    if (!dc || !text || !WorkReady()) return true;
    const int w = m_nCellW, h = m_nCellH;
    WorkDIB& glyph = m_workDIB[0];
    WorkDIB& result = m_workDIB[1];
    WorkDIB& background = m_workDIB[2];
    // The result is read from samples at twice its offsets: keep both inside.
    const int rw = std::min(2 * w, (kWorkWidth - kFontDoubleOrigin - 2) / 2);
    // The last sampled row is 8 + 2(rh - 1) and the 3x3 test reads one row beyond it, so 2rh + 7
    // has to stay below kWorkHeight. The width bound follows the same sum.
    const int rh = std::min(h, (kWorkHeight - kFontDoubleOrigin - 2) / 2);
    int pen = 0;
    int count = 0;
    for (size_t i = 0; text[i] != '\0' && count < kMaxChars; ++count) {
        const int len = CharLength(text + i);
        SIZE extent = {0, 0};
        // The pen advance comes from the font selected in the DC, not from the cell width, so the
        // spacing can differ from m_nCellW.
        GetTextExtentPoint32A(dc, text + i, len, &extent);
        RenderGlyph(true, text + i, len);
        // The copy starts 4 pixels up and left of the character, which is why the loops below read
        // at 4 + X, 4 + Y. It is taken anew for each character, so one that overlaps its neighbour
        // blends over what was already drawn.
        BitBlt(background.hDC, 0, 0, 2 * w + 8, 2 * h + 8, dc, pen + m_nX - 4, m_nY - 4, SRCCOPY);
        // Blue first, the byte order of a 24-bit DIB.
        const int k[3] = {m_nB, m_nG, m_nR};
        for (int Y = 0; Y < rh; ++Y) {
            for (int X = 0; X < rw; ++X) {
                const uint8_t* bg = Pixel24(background.pBits, background.nPitch, 4 + X, 4 + Y);
                uint8_t* out = Pixel24(result.pBits, result.nPitch, 4 + X, 4 + Y);
                // The glyph is double size, so each output pixel samples around every second glyph
                // pixel.
                const int s = FontCoverage(glyph.pBits, glyph.nPitch, kFontDoubleOrigin + 2 * X,
                                           kFontDoubleOrigin + 2 * Y);
                for (int c = 0; c < 3; ++c) {
                    // Mixes in eighths: background 100, colour 200 and s = 4 give (400 + 800) >> 3
                    // = 150, and s = 8 gives the pure text colour. Uncovered pixels must still be
                    // written, because the whole rectangle is copied back.
                    out[c] = s ? static_cast<uint8_t>((bg[c] * (8 - s) + k[c] * s) >> 3) : bg[c];
                }
            }
        }
        BitBlt(dc, m_nX + pen, m_nY, rw, rh, result.hDC, 4, 4, SRCCOPY);
        pen += extent.cx;
        i += static_cast<size_t>(len);
    }
    return true;
}

bool CFontDraw::DrawTextDCBorder(HDC dc, const char* text) { return DrawTextDCComposed(dc, text, false); }

bool CFontDraw::DrawTextDCBorderAA(HDC dc, const char* text) { return DrawTextDCComposed(dc, text, true); }

// Each character over a copy of the DC's cell, copied back: look 4 is the
// surface look over an opaque background, with its border picture in work
// picture 3; look 3 is a single-size glyph ringed with black.
bool CFontDraw::DrawTextDCComposed(HDC dc, const char* text, bool antiAliased) {
    if (!dc || !text || !WorkReady()) return true;
    const int w = m_nCellW, h = m_nCellH;
    if (w <= 0 || h <= 0) return true;
    WorkDIB& background = m_workDIB[2];
    int pen = 0;
    int count = 0;
    for (size_t i = 0; text[i] != '\0' && count < kMaxChars; ++count) {
        const int len = CharLength(text + i);
        // The cell lands at (0, 0) of the work picture, so the target and the FontCell both keep
        // position 0 and only the two copies know the place in the DC.
        BitBlt(background.hDC, 0, 0, w, h, dc, m_nX + pen, m_nY, SRCCOPY);
        FontDrawTarget t;
        t.bits = background.pBits;
        t.width = w;
        t.height = h;
        t.pitch = background.nPitch;
        t.code = 888;
        // The flag picks double size for look 4 and single size for look 3; the ring code below
        // relies on the latter when it reads from kFontPlainOrigin.
        RenderGlyph(antiAliased, text + i, len);
        if (antiAliased) {
            FontDrawWork work = Work();
            // Picture 2 is the target here, so the border pixels need a picture of their own.
            work.border = m_workDIB[3].pBits;
            work.borderPitch = m_workDIB[3].nPitch;
            FontCell cell;
            cell.w = w;
            cell.h = h;
            cell.r = m_nR;
            cell.g = m_nG;
            cell.b = m_nB;
            FontCompose(FontLook::BorderedAntiAliased, 888, false, t, work, cell);
        } else {
            const uint8_t* g = m_workDIB[0].pBits;
            const int gp = m_workDIB[0].nPitch;
            auto ink = [&](int x, int y) { return Pixel24(const_cast<uint8_t*>(g), gp, x, y)[0] != 0; };
            for (int Y = 0; Y < h; ++Y) {
                for (int X = 0; X < w; ++X) {
                    const int gx = kFontPlainOrigin + X, gy = kFontPlainOrigin + Y;
                    uint8_t* out = Pixel24(t.bits, t.pitch, X, Y);
                    if (ink(gx, gy)) {
                        out[0] = static_cast<uint8_t>(m_nB);
                        out[1] = static_cast<uint8_t>(m_nG);
                        out[2] = static_cast<uint8_t>(m_nR);
                        continue;
                    }
                    // A pixel without ink turns black if any of its eight neighbours has ink; all
                    // others keep the background. The origin of 4 leaves room for the reads at -1.
                    // Ring pixels that would fall outside the w by h cell are not drawn.
                    bool ring = false;
                    for (int dy = -1; dy <= 1 && !ring; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) ring |= ink(gx + dx, gy + dy);
                    if (ring) out[0] = out[1] = out[2] = 0;
                }
            }
        }
        // This has to come before the next character's copy: after a single-byte character the
        // next cell starts inside this one and must pick up its pixels.
        BitBlt(dc, m_nX + pen, m_nY, w, h, background.hDC, 0, 0, SRCCOPY);
        // With w = 16 a two-byte character advances 16 and a single-byte one 8.
        pen += len == 2 ? w : w >> 1;
        i += static_cast<size_t>(len);
    }
    return true;
}
