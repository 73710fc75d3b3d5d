// The layer's font and text subset of GDI: logical fonts, a DC's text state,
// TextOut of Shift-JIS text with binary ink, text extents and the face list.
// Text is placed from its top-left corner (TA_TOP | TA_LEFT, the only
// alignment the engine uses).
#pragma once

#include "platform/win_types.h"

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight;  // > 0: cell height (ascent + descent); < 0: character height; 0: default
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];  // Shift-JIS, terminated within the array
};

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    BYTE tmCharSet;
    BYTE tmPitchAndFamily;
};

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;

constexpr DWORD RASTER_FONTTYPE = 1;
constexpr DWORD DEVICE_FONTTYPE = 2;
constexpr DWORD TRUETYPE_FONTTYPE = 4;

using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType,
                              LPARAM lParam);

// Starts setting up the font lookup on a worker thread, so that the first
// font the program asks for does not wait for all of it.
void QmFontWarmUp();

// Fonts are shared: equal requests give the same handle, and DeleteObject of a
// font only drops a reference, so a font made for every character stays cheap.
HFONT CreateFontIndirectA(const LOGFONTA* font);
int SetBkMode(HDC dc, int mode);  // returns the previous mode, 0 on a null DC
int GetBkMode(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);  // returns the previous colour
COLORREF GetTextColor(HDC dc);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);
// Lists the installed Japanese faces (the usual Japanese face names first,
// where a font stands behind them), as TrueType faces of the Shift-JIS set.
int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam);

// Seams for the DC and object code of the GDI module: SelectObject,
// DeleteObject and DeleteDC hand fonts and dying DCs to these.
bool QmGdiIsFont(HGDIOBJ object);
HGDIOBJ QmGdiSelectFont(HDC dc, HGDIOBJ font);  // the previous font of the DC (a stock font at first)
BOOL QmGdiDeleteFont(HGDIOBJ font);
void QmGdiForgetDcText(HDC dc);
