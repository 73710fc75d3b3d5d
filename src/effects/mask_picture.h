// Reading the mask pictures of the mask transitions.
#pragma once

class CAlphaMask;
class CArchive;

// Reads the blue channel of the named picture into pMask (released first).
// False when the name is empty or the picture cannot be read.
bool ReadMaskPicture(const char* pszName, CArchive* pArchive, CAlphaMask* pMask);

// Makes pFitted a screen-size plane holding pMask at its upper left corner
// and 0 wherever the mask picture does not reach, so that a mask smaller than
// the screen is never read past its end. False when memory runs out.
bool FitMaskToScreen(CAlphaMask* pMask, CAlphaMask* pFitted);
