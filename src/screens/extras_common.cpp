/*
 * Gives the extras screens their picture lookups, page arithmetic, and the hit test and drawing of
 * layout rows. Nothing is kept between calls: the caller passes in its page, hover and pressed
 * state, and the host supplies the rows. The code HitPageButton returns is what DrawPageButtons
 * and DrawPageButtonHelp expect back as the hover code.
 */
#include "screens/extras_common.h"

#include <string>

#include "graphics/direct_draw_surface.h"
#include "screens/extras_host.h"

namespace extras {

int IsPictureInArchive(CExtrasHost* pHost, const char* pszBase) {
    if (!pszBase || !*pszBase) return 0;
    return pHost->FindPicture((std::string(pszBase) + ".bmp").c_str()) >= 0 ? 1 : 0;
}

int IsPictureSeen(CExtrasHost* pHost, const char* pszBase) {
    if (!pszBase || !*pszBase) return 0;
    const int position = pHost->FindPicture((std::string(pszBase) + ".bmp").c_str());
    // Tested here because GetSeenFlag leaves the bounds to its caller.
    if (position < 0 || position >= kSeenFlags) return 0;
    return pHost->GetSeenFlag(position) != 0 ? 1 : 0;
}

int PageCount(int nEntries, int nPerPage) {
    if (nEntries <= 0) return 1;
    // With 6 to a page, 12 entries give 11 / 6 + 1 = 2 pages and 13 give 3.
    return (nEntries - 1) / nPerPage + 1;
}

bool InRect(const LayoutRect& r, int x, int y) {
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

void DrawPart(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, const LayoutRect& r) {
    if (!pDest || !pParts || !pParts->HasPicture()) return;
    pDest->Blt(r.x, r.y, r.width, r.height, pParts, r.srcX, r.srcY, pParts->HasAlpha() ? 2 : 0);
}

bool TakeReturnAnswer(CExtrasHost* pHost, int32_t* pnPending, int32_t* pnState, int32_t nLeave) {
    if (*pnPending != 1) return false;
    *pnPending = 0;
    // 2 is the yes answer; any other value, none included, counts as no.
    if (pHost->GetConfirmAnswer() != 2) {
        *pnState = 2;
    } else {
        pHost->EndSceneIfListed();
        *pnState = nLeave;
    }
    return true;
}

namespace {
constexpr int kFirstRow = 9, kPrevRow = 14, kNextRow = 19, kLastRow = 24;
}  // namespace

// Pressed counts only for the button under the pointer: for row 9 the result is 9, 10 or 11.
int ButtonLook(int nHover, int nPressed, int nCode, int nRow) {
    if (nHover != nCode) return nRow;
    return nPressed ? nRow + 2 : nRow + 1;
}

int HitPageButton(CExtrasHost* pHost, int nPage, int nPageCount, int x, int y) {
    auto in = [&](int row) { return InRect(pHost->GetOmakeRow(row), x, y); };
    if (nPage > 1) {
        if (in(kFirstRow)) return kPageFirst;
        if (in(kPrevRow)) return kPagePrev;
    }
    if (nPage < nPageCount) {
        if (in(kLastRow)) return kPageLast;
        if (in(kNextRow)) return kPageNext;
    }
    return 0;
}

void DrawPageButtons(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, CExtrasHost* pHost, int nPage,
                     int nPageCount, int nHover, int nPressed) {
    const bool first = nPage <= 1, last = nPage >= nPageCount;
    // A button that cannot be used takes its fourth row, so row 9 becomes 12, whatever the hover
    // and pressed state.
    auto row = [&](bool greyed, int code, int r) {
        DrawPart(pDest, pParts, pHost->GetOmakeRow(greyed ? r + 3 : ButtonLook(nHover, nPressed, code, r)));
    };
    row(first, kPageFirst, kFirstRow);
    row(first, kPagePrev, kPrevRow);
    row(last, kPageNext, kNextRow);
    row(last, kPageLast, kLastRow);
}

bool DrawPageButtonHelp(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, CExtrasHost* pHost, int nHover) {
    const int row = nHover == kPageFirst  ? kFirstRow
                    : nHover == kPagePrev ? kPrevRow
                    : nHover == kPageNext ? kNextRow
                    : nHover == kPageLast ? kLastRow
                                          : 0;
    // 0 can stand for no button because the button rows start at 9.
    if (!row) return false;
    DrawPart(pDest, pParts, pHost->GetOmakeRow(row + 4));
    return true;
}

}  // namespace extras
