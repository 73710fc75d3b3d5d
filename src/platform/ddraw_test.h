// Test controls of the DirectDraw subset: the desktop's pixel format, and
// failures that a Linux desktop never produces (a device that cannot be
// made, surfaces that cannot be created or locked, lost surfaces, failed
// presents and restores).
#pragma once

#include "platform/ddraw.h"

enum class DDTestOp {
    Create,            // DirectDrawCreate
    CooperativeLevel,  // IDirectDraw::SetCooperativeLevel
    CreateSurface,     // IDirectDraw::CreateSurface of an off-screen surface
    CreatePrimary,     // IDirectDraw::CreateSurface of the primary
    Lock,              // IDirectDrawSurface::Lock
    PrimaryBlt,        // IDirectDrawSurface::Blt into the primary (the present)
    Restore,           // IDirectDrawSurface::Restore
    Count
};

// The next `times` calls of op fail with result.
void DDTestFail(DDTestOp op, HRESULT result, int times = 1);
// Desktop format for devices created from now on: 32 (0x00RRGGBB), 24,
// 16 with the given masks, or anything else.
void DDTestSetDesktopFormat(DWORD bits, DWORD rMask, DWORD gMask, DWORD bMask);
// Every live surface reports DDERR_SURFACELOST until restored.
void DDTestLoseAllSurfaces();
// Live DirectDraw surfaces (primary included).
int DDTestLiveSurfaces();
// Back to the defaults: 32-bit desktop, no failures.
void DDTestReset();
