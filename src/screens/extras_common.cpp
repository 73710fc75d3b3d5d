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
    if (position < 0 || position >= kSeenFlags) return 0;
    return pHost->GetSeenFlag(position) != 0 ? 1 : 0;
}

int PageCount(int nEntries, int nPerPage) {
    if (nEntries <= 0) return 1;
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
    if (pHost->GetConfirmAnswer() != 2) {
        *pnState = 2;
    } else {
        pHost->EndSceneIfListed();
        *pnState = nLeave;
    }
    return true;
}

}  // namespace extras
