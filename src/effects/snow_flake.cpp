/*
 * Gives the shared weather particle a picture and a drawing: Move leaves drift and projection to
 * the base class, and Draw adds the picture to the screen as a square sized by the projected
 * scale.
 */
#include "effects/snow_flake.h"

#include "graphics/direct_draw_surface.h"

CSnowFlake::CSnowFlake(CDirectDrawSurface* pTarget, CMatrix4* pView, CDirectDrawSurface* pPicture, CVector3* pWind,
                       CAlphaMask* pMask, float fDepth, float* pRangeX, float* pRangeY, float* pRangeZ)
    : CWeatherParticle(pMask, fDepth, pRangeX, pRangeY, pRangeZ) {
    SetName("snow");
    SetHandler(0, &CSnowFlake::Move);
    SetHandler(1, &CSnowFlake::Draw);
    SetTarget(pTarget, pView, pPicture, pWind);
}

CSnowFlake::~CSnowFlake() = default;

void CSnowFlake::SetTarget(CDirectDrawSurface* pTarget, CMatrix4* pView, CDirectDrawSurface* pPicture,
                           CVector3* pWind) {
    m_pPicture = pPicture;
    Aim(pTarget, pView, pWind);
}

void CSnowFlake::Move() { DriftAndProject(0.0012f); }

void CSnowFlake::Draw() {
    if (!m_bVisible || !m_pTarget || !m_pPicture) return;
    // A scale of 60 gives 10 pixels; below 12 the minimum of 2 holds, so distant flakes do not
    // shrink to nothing.
    int nSize = m_nScale / 6;
    if (nSize < 2) nSize = 2;
    if (m_Position.z >= m_fDepth)
        m_pTarget->StretchAddBltMasked(m_nScreenX, m_nScreenY, nSize, nSize, m_pPicture, m_pMask);
    else
        m_pTarget->StretchAddBlt(m_nScreenX, m_nScreenY, nSize, nSize, m_pPicture);
}
