// The weather operations the scene's weather commands call: rain, snow and
// falling leaves. The application plugs its effects in (CWeatherSet); these
// defaults do nothing, for a scene run without them.
#pragma once

#include "platform/win_types.h"

class CDirectDrawSurface;
class CAlphaMask;

class CWeatherCalls {
public:
    enum Kind { kRain = 0, kSnow = 1, kLeaves = 2 };
    virtual ~CWeatherCalls() = default;

    virtual void StartRain(int nCount, CDirectDrawSurface* pTarget, CAlphaMask* pMask, float fDepth) {}
    virtual void StartSnow(int nCount, CDirectDrawSurface* pTarget, const char* pszPicture, CAlphaMask* pMask,
                           float fDepth) {}
    virtual void StartLeaves(int nCount, CDirectDrawSurface* pTarget, int nKind, CAlphaMask* pMask, float fDepth) {}
    virtual void Stop(Kind eKind) {}
    virtual void SetCount(Kind eKind, int nCount) {}
    virtual void SetInterval(Kind eKind, int nMs) {}
    virtual void SetCameraPosition(Kind eKind, float x, float y, float z) {}
    virtual void SetCameraDirection(Kind eKind, int x, int y, int z) {}
    virtual void SetWind(Kind eKind, float x, float y, float z) {}
};
