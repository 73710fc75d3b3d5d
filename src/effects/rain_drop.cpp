/*
 * Works in two phases: Move projects the streak's two ends to screen points and then lets the drop
 * fall, and Draw only strokes the points that Move stored. Several draws can therefore follow one
 * move.
 */
#include "effects/rain_drop.h"

#include "effects/weather_space.h"
#include "graphics/direct_draw_surface.h"
#include "script/crt_rand.h"

CRainDrop::CRainDrop(CDirectDrawSurface* pTarget, CMatrix4* pView, CAlphaMask* pMask, float fDepth,
                     float* pRangeX, float* pRangeY, float* pRangeZ)
    : m_pRangeX(pRangeX), m_pRangeY(pRangeY), m_pRangeZ(pRangeZ), m_fDepth(fDepth) {
    SetName("rain");
    SetHandler(0, &CRainDrop::Move);
    SetHandler(1, &CRainDrop::Draw);
    // A range of 10 puts the floor at -5. It is worked out once here, while Respawn reads the
    // ranges anew through the pointers.
    m_fFloor = -(*m_pRangeY * 0.5f);
    SetTarget(pTarget, pView, pMask);
}

CRainDrop::~CRainDrop() = default;

void CRainDrop::SetTarget(CDirectDrawSurface* pTarget, CMatrix4* pView, CAlphaMask* pMask) {
    m_pTarget = pTarget;
    m_pView = pView;
    m_pMask = pMask;
    m_nCX = pTarget ? pTarget->GetWidth() / 2 : 0;
    m_nCY = pTarget ? pTarget->GetHeight() / 2 : 0;
    Respawn();
}

void CRainDrop::Respawn() {
    m_bVisible = 0;
    m_nX1 = m_nY1 = m_nX2 = m_nY2 = 0;
    m_Head = CVector3(0.0f, 0.0f, 0.1f);
    // The factor is 1/32767, so a random value of 0 gives a tail 1.4 long and 32767 gives 2.4.
    m_Tail = CVector3(0.0f, -(static_cast<float>(CrtRand()) * 3.0518509e-05f + 1.4f), 0.1f);
    m_Position = WeatherFreshPosition(*m_pRangeX, *m_pRangeY, *m_pRangeZ);
}

void CRainDrop::Move() {
    const CMatrix4 m = WeatherParticleMatrix(m_Position, *m_pView);
    const WeatherProjection head = ProjectWeatherPoint(m_Head, m, m_nCX, m_nCY);
    const WeatherProjection tail = ProjectWeatherPoint(m_Tail, m, m_nCX, m_nCY);
    // The streak is cut at the floor from the next move on.
    if (m_Position.y + m_Tail.y < m_fFloor) m_Tail.y = m_fFloor - m_Position.y;
    if (head.Drawable() && tail.Drawable()) {
        m_bVisible = 1;
        m_nX1 = head.x;
        m_nY1 = head.y;
        m_nX2 = tail.x;
        m_nY2 = tail.y;
    } else {
        m_bVisible = 0;
    }
    m_Position.y -= 1.6f;
    // Respawn clears m_bVisible, so the line just projected from the old position is not drawn in
    // this round.
    if (m_Position.y < m_fFloor) Respawn();
}

void CRainDrop::Draw() {
    if (!m_bVisible || !m_pTarget) return;
    if (m_Position.z >= m_fDepth)
        m_pTarget->DrawLineMasked(m_nX1, m_nY1, m_nX2, m_nY2, 64, m_pMask);
    else
        m_pTarget->DrawLine(m_nX1, m_nY1, m_nX2, m_nY2, 64);
}
