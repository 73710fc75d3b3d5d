// Small rules the extras screens share: whether the player has seen a
// picture, the page arithmetic of a table, and drawing a layout row's part.
#pragma once

#include "platform/win_types.h"
#include "script/layout_table.h"

class CDirectDrawSurface;
class CExtrasHost;

namespace extras {

// Picture-seen flags are kept for the first 1024 archive positions; a
// picture further on has no flag and counts as not seen.
constexpr int kSeenFlags = 1024;

// 1 when pszBase + ".bmp" is in the picture archive.
int IsPictureInArchive(CExtrasHost* pHost, const char* pszBase);
// 1 when pszBase + ".bmp" is in the picture archive and its seen flag is set.
int IsPictureSeen(CExtrasHost* pHost, const char* pszBase);
// Pages of nPerPage for nEntries (1 when there are none).
int PageCount(int nEntries, int nPerPage);
// Edges included.
bool InRect(const LayoutRect& r, int x, int y);
// The row's part of pParts at the row's place: through the alpha plane when
// the picture has one, else copied.
void DrawPart(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, const LayoutRect& r);
// The four page buttons the gallery and the scene replay screen share
// (def_omake.csv rows 9, 14, 19 and 24, each with its hover, held and
// disabled looks in the three rows after it) and their hit codes.
enum { kPageFirst = 3, kPagePrev = 4, kPageNext = 5, kPageLast = 6 };
// A row's look: its hover row under the pointer, its held row while pressed.
int ButtonLook(int nHover, int nPressed, int nCode, int nRow);
// The page button at (x, y), or 0; the first two only after page 1, the
// last two only before the last page.
int HitPageButton(CExtrasHost* pHost, int nPage, int nPageCount, int x, int y);
// The page buttons on pDest from pParts, greyed where they cannot be used.
void DrawPageButtons(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, CExtrasHost* pHost, int nPage,
                     int nPageCount, int nHover, int nPressed);
// The help of the page button nHover names (its row + 4); false for any
// other code.
bool DrawPageButtonHelp(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, CExtrasHost* pHost, int nHover);
// A return-to-title question the screen asked has been answered: no takes
// the screen back to its list (state 2), yes ends the game scene and takes it
// to nLeave. false, with nothing changed, when no question was pending.
bool TakeReturnAnswer(CExtrasHost* pHost, int32_t* pnPending, int32_t* pnState, int32_t nLeave);
// Mouse coordinates of a message.
inline int MouseX(LPARAM l) { return static_cast<int16_t>(l & 0xFFFF); }
inline int MouseY(LPARAM l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

}  // namespace extras
