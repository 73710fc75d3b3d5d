/*
 * Reads a mask and then copies it onto a screen-size plane; both steps release their output first,
 * so a failed call does not leave the previous mask in place.
 */
#include "effects/mask_picture.h"

#include "effects/effect_host.h"
#include "graphics/alpha_mask.h"

bool ReadMaskPicture(const char* pszName, CArchive* pArchive, CAlphaMask* pMask) {
    pMask->Release();
    if (!pszName || !pszName[0]) return false;
    return pMask->Read(pszName, pArchive) == 0 && !pMask->IsEmpty();
}

bool FitMaskToScreen(CAlphaMask* pMask, CAlphaMask* pFitted) {
    pFitted->Release();
    if (pFitted->Create(kEffectScreenWidth, kEffectScreenHeight) != 0) return false;
    pFitted->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, pMask, 0, 0, 0);
    return true;
}
