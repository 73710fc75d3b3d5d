// The three weather effects as the scene's commands reach them: the rain,
// the snow and the leaves that the application owns, with the restart of an
// effect from its saved record after a load, the stop of all three when the
// scene resets, and the backlog's switch of their drawing.
#pragma once

#include "effects/weather_calls.h"

class CLeafEffect;
class CRainEffect;
class CSnowEffect;
struct WeatherRecord;

class CWeatherSet : public CWeatherCalls {
public:
    CWeatherSet(CRainEffect* pRain, CSnowEffect* pSnow, CLeafEffect* pLeaf)
        : m_pRain(pRain), m_pSnow(pSnow), m_pLeaf(pLeaf) {}

    void StartRain(int nCount, CDirectDrawSurface* pTarget, CAlphaMask* pMask, float fDepth) override;
    void StartSnow(int nCount, CDirectDrawSurface* pTarget, const char* pszPicture, CAlphaMask* pMask,
                   float fDepth) override;
    void StartLeaves(int nCount, CDirectDrawSurface* pTarget, int nKind, CAlphaMask* pMask, float fDepth) override;
    void Stop(Kind eKind) override;
    void SetCount(Kind eKind, int nCount) override;
    void SetInterval(Kind eKind, int nMs) override;
    void SetCameraPosition(Kind eKind, float x, float y, float z) override;
    void SetCameraDirection(Kind eKind, int x, int y, int z) override;
    void SetWind(Kind eKind, float x, float y, float z) override;

    // Stops the effect, then starts it again with 120 particles when its
    // record is on, with the record's interval, camera and (snow, leaves)
    // wind; the leaves come back as kind 0 with depth 0. An interval of 0,
    // which no command writes for the rain and the leaves, keeps the
    // effect's own. pMask null: the scene has no usable mask, nothing starts.
    void Restart(Kind eKind, const WeatherRecord& record, CDirectDrawSurface* pScreen, CAlphaMask* pMask);
    void StopAll();
    // The backlog switches the drawing of all three off and on.
    void SetDrawing(int nOn);

private:
    CRainEffect* m_pRain;
    CSnowEffect* m_pSnow;
    CLeafEffect* m_pLeaf;
};
