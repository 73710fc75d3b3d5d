// The screen-size work surfaces of the transitions.
#pragma once

class CDirectDrawSurface;

// Creates pWork at screen size in system memory, in the display's format;
// false (and nothing created) when that fails or the format is not pLike's,
// since the blends mix only pictures of one format.
bool CreateWorkSurface(CDirectDrawSurface* pWork, const CDirectDrawSurface* pLike);
