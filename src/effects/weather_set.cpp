/*
 * Passes each weather command to the rain, snow or leaf effect its kind names, and drops it when
 * that effect's pointer is null. Rain is called through its own pointer; snow and leaves go
 * through SnowPart where both take the same call. Restart builds on these methods, applying a
 * saved record's settings only once the effect has started. The set holds plain pointers and frees
 * none of them.
 */
#include "effects/weather_set.h"

#include <cstring>

#include "effects/leaf_effect.h"
#include "effects/rain_effect.h"
#include "effects/snow_effect.h"
#include "script/state_records.h"

namespace {
// The snow and the leaves share the camera, wind and interval operations.
CSnowEffect* SnowPart(CWeatherCalls::Kind eKind, CSnowEffect* pSnow, CLeafEffect* pLeaf) {
    // Leaves are handed back as a CSnowEffect, so CLeafEffect must stay derived from it. Rain
    // gives null, as does a missing effect, so one null test in the caller covers both.
    return eKind == CWeatherCalls::kSnow ? pSnow : eKind == CWeatherCalls::kLeaves ? pLeaf : nullptr;
}
// Without the floor at 0, an interval of -1 would turn into 4294967295 when made unsigned.
UINT Interval(int nMs) { return nMs < 0 ? 0u : static_cast<UINT>(nMs); }
}  // namespace

void CWeatherSet::StartRain(int nCount, CDirectDrawSurface* pTarget, CAlphaMask* pMask, float fDepth) {
    if (m_pRain) m_pRain->Start(nCount, pTarget, pMask, fDepth);
}

void CWeatherSet::StartSnow(int nCount, CDirectDrawSurface* pTarget, const char* pszPicture, CAlphaMask* pMask,
                            float fDepth) {
    if (m_pSnow) m_pSnow->Start(nCount, pTarget, pszPicture, pMask, fDepth);
}

void CWeatherSet::StartLeaves(int nCount, CDirectDrawSurface* pTarget, int nKind, CAlphaMask* pMask, float fDepth) {
    if (m_pLeaf) m_pLeaf->Start(nCount, pTarget, nKind, pMask, fDepth);
}

void CWeatherSet::Stop(Kind eKind) {
    if (eKind == kRain && m_pRain) m_pRain->Stop();
    if (eKind == kSnow && m_pSnow) m_pSnow->Stop();
    if (eKind == kLeaves && m_pLeaf) m_pLeaf->Stop();
}

void CWeatherSet::SetCount(Kind eKind, int nCount) {
    if (eKind == kRain && m_pRain) m_pRain->SetCount(nCount);
    if (eKind == kSnow && m_pSnow) m_pSnow->SetCount(nCount);
    if (eKind == kLeaves && m_pLeaf) m_pLeaf->SetCount(nCount);
}

void CWeatherSet::SetInterval(Kind eKind, int nMs) {
    if (eKind == kRain && m_pRain) m_pRain->SetInterval(Interval(nMs));
    if (CSnowEffect* p = SnowPart(eKind, m_pSnow, m_pLeaf)) p->SetInterval(Interval(nMs));
}

void CWeatherSet::SetCameraPosition(Kind eKind, float x, float y, float z) {
    if (eKind == kRain && m_pRain) m_pRain->SetCameraPosition(x, y, z);
    if (CSnowEffect* p = SnowPart(eKind, m_pSnow, m_pLeaf)) p->SetCameraPosition(x, y, z);
}

void CWeatherSet::SetCameraDirection(Kind eKind, int x, int y, int z) {
    if (eKind == kRain && m_pRain) m_pRain->SetCameraDirection(x, y, z);
    if (CSnowEffect* p = SnowPart(eKind, m_pSnow, m_pLeaf)) p->SetCameraDirection(x, y, z);
}

void CWeatherSet::SetWind(Kind eKind, float x, float y, float z) {
    // Rain has no branch here: SnowPart answers null for it, so a wind set for the rain is
    // dropped, also when Restart sends one.
    if (CSnowEffect* p = SnowPart(eKind, m_pSnow, m_pLeaf)) p->SetWind(x, y, z);
}

void CWeatherSet::Restart(Kind eKind, const WeatherRecord& r, CDirectDrawSurface* pScreen, CAlphaMask* pMask) {
    // Stopping comes before the test of the record, so a record that is off leaves the effect
    // stopped.
    Stop(eKind);
    if (r.on != 1) return;
    bool bStarted = false;
    if (eKind == kRain && m_pRain) bStarted = m_pRain->Start(120, pScreen, pMask, 0.0f) == 1;
    if (eKind == kSnow && m_pSnow) {
        // One byte longer than the record's field and zeroed, so the name is terminated even when
        // it fills the whole field.
        char szName[sizeof r.pictureName + 1] = {};
        std::memcpy(szName, r.pictureName, sizeof r.pictureName);
        bStarted = m_pSnow->Start(120, pScreen, szName, pMask, 0.0f) == 1;
    }
    if (eKind == kLeaves && m_pLeaf) bStarted = m_pLeaf->Start(120, pScreen, 0, pMask, 0.0f) == 1;
    // Still false when the effect is missing or its Start answered anything but 1; the record's
    // settings are then not applied.
    if (!bStarted) return;
    if (r.interval > 0) SetInterval(eKind, r.interval);
    SetCameraPosition(eKind, static_cast<float>(r.cameraX), static_cast<float>(r.cameraY),
                      static_cast<float>(r.cameraZ));
    SetCameraDirection(eKind, r.directionX, r.directionY, r.directionZ);
    SetWind(eKind, static_cast<float>(r.windX), static_cast<float>(r.windY), static_cast<float>(r.windZ));
}

void CWeatherSet::StopAll() {
    for (Kind k : {kRain, kSnow, kLeaves}) Stop(k);
}

void CWeatherSet::SetDrawing(int nOn) {
    const UINT u = nOn ? 1u : 0u;
    if (m_pRain) m_pRain->SetUpdateEnabled(u);
    if (m_pSnow) m_pSnow->SetUpdateEnabled(u);
    if (m_pLeaf) m_pLeaf->SetUpdateEnabled(u);
}
