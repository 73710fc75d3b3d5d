#include "effects/snow_flake.h"

#include "effects/weather_space.h"
#include "graphics/direct_draw_surface.h"

CSnowFlake::CSnowFlake(CDirectDrawSurface* pTarget, CMatrix4* pView, CDirectDrawSurface* pPicture, CVector3* pWind,
                       CAlphaMask* pMask, float fDepth, float* pRangeX, float* pRangeY, float* pRangeZ)
    : m_pRangeX(pRangeX), m_pRangeY(pRangeY), m_pRangeZ(pRangeZ), m_pMask(pMask), m_fDepth(fDepth) {
    SetName("snow");
    SetHandler(0, &CSnowFlake::Move);
    SetHandler(1, &CSnowFlake::Draw);
    m_fFloor = -(*m_pRangeY * 0.5f);
    m_fLimitX = *m_pRangeX * 0.5f;
    m_fLimitZ = *m_pRangeZ * 0.5f;
    SetTarget(pTarget, pView, pPicture, pWind);
}

CSnowFlake::~CSnowFlake() = default;

void CSnowFlake::SetTarget(CDirectDrawSurface* pTarget, CMatrix4* pView, CDirectDrawSurface* pPicture,
                           CVector3* pWind) {
    m_pTarget = pTarget;
    m_pView = pView;
    m_pPicture = pPicture;
    m_pWind = pWind;
    m_nCX = pTarget ? pTarget->GetWidth() / 2 : 0;
    m_nCY = pTarget ? pTarget->GetHeight() / 2 : 0;
    Respawn();
}

void CSnowFlake::Respawn() {
    m_bVisible = 0;
    m_nScreenX = m_nScreenY = m_nScale = 0;
    m_Offset = CVector3(0.0f, 0.0f, 0.01f);
    m_Position = WeatherFreshPosition(*m_pRangeX, *m_pRangeY, *m_pRangeZ);
    m_Velocity.Zero();
}

void CSnowFlake::Move() {
    WeatherDrift(&m_Position, &m_Velocity, *m_pWind, 0.0012f);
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

void CSnowFlake::Draw() {
    if (!m_bVisible || !m_pTarget || !m_pPicture) return;
    int nSize = m_nScale / 6;
    if (nSize < 2) nSize = 2;
    if (m_Position.z >= m_fDepth)
        m_pTarget->StretchAddBltMasked(m_nScreenX, m_nScreenY, nSize, nSize, m_pPicture, m_pMask);
    else
        m_pTarget->StretchAddBlt(m_nScreenX, m_nScreenY, nSize, nSize, m_pPicture);
}
