/*
 * Gives a weather particle its life cycle: Aim stores target, view and wind and starts it afresh,
 * then each DriftAndProject moves it and decides whether it shows. Aim has to run first with a
 * real view and wind, since both are dereferenced; a null target only puts the centre at 0, 0.
 */
#include "effects/weather_particle.h"

#include "effects/weather_space.h"
#include "graphics/direct_draw_surface.h"

CWeatherParticle::CWeatherParticle(CAlphaMask* pMask, float fDepth, float* pRangeX, float* pRangeY, float* pRangeZ)
    : m_pRangeX(pRangeX), m_pRangeY(pRangeY), m_pRangeZ(pRangeZ), m_pMask(pMask), m_fDepth(fDepth) {
    // Worked out once, while Respawn reads the ranges again through the pointers. A height range
    // of 200 puts the floor at -100.
    m_fFloor = -(*m_pRangeY * 0.5f);
    m_fLimitX = *m_pRangeX * 0.5f;
    m_fLimitZ = *m_pRangeZ * 0.5f;
}

void CWeatherParticle::Aim(CDirectDrawSurface* pTarget, CMatrix4* pView, CVector3* pWind) {
    m_pTarget = pTarget;
    m_pView = pView;
    m_pWind = pWind;
    m_nCX = pTarget ? pTarget->GetWidth() / 2 : 0;
    m_nCY = pTarget ? pTarget->GetHeight() / 2 : 0;
    Respawn();
}

void CWeatherParticle::Respawn() {
    m_bVisible = 0;
    m_nScreenX = m_nScreenY = m_nScale = 0;
    m_Offset = CVector3(0.0f, 0.0f, 0.01f);
    m_Position = WeatherFreshPosition(*m_pRangeX, *m_pRangeY, *m_pRangeZ);
    m_Velocity.Zero();
}

void CWeatherParticle::DriftAndProject(float fDrift) {
    WeatherDrift(&m_Position, &m_Velocity, *m_pWind, fDrift);
    // A respawned particle is still projected in this step, so it may become visible again at
    // once.
    if (m_Position.y < m_fFloor) Respawn();
    WeatherWrap(&m_Position, m_fLimitX, m_fLimitZ);
    const WeatherProjection p = ProjectWeatherPoint(m_Offset, WeatherParticleMatrix(m_Position, *m_pView), m_nCX, m_nCY);
    if (p.Drawable()) {
        m_nScreenX = p.x;
        m_nScreenY = p.y;
        m_nScale = p.Scale();
        m_bVisible = 1;
    } else {
        m_bVisible = 0;
    }
}
