/*
 * Keeps a list of flakes that share one picture, one wind and one view, all held here and reached
 * by pointer. Start loads the picture and fills the list; Update rebuilds the view, decides
 * whether a move is due and leaves the repainting and running to RunParticles. Because of the
 * shared pointers, a new wind or camera needs no walk through the list, but the flakes must be
 * gone before this object is.
 */
#include "effects/snow_effect.h"

#include "effects/effect_host.h"
#include "effects/rain_effect.h"
#include "effects/snow_flake.h"
#include "effects/weather_space.h"
#include "engine/error_log.h"
#include "graphics/alpha_mask.h"

CSnowEffect::CSnowEffect() {
    SetName("CSnowEffect");
    SetHandler(0, &CSnowEffect::Update);
}

// The particles go with the effect; the main list is not walked here, as
// at the program's end the tasks in it may already be gone.
CSnowEffect::~CSnowEffect() { m_Particles.RemoveAll(); }

CDirectDrawSurface* CSnowEffect::ScreenFor(CDirectDrawSurface* pBackground) {
    return EffectScreen() ? EffectScreen() : pBackground;
}

void CSnowEffect::AddFlakes(int n) {
    for (int i = 0; i < n; ++i)
        m_Particles.AddTaskEx(new CSnowFlake(m_pTarget, &m_View, &m_Flake, &m_Wind, m_pMask, m_fDepth, &m_fRangeX,
                                             &m_fRangeY, &m_fRangeZ),
                              kParticlePriority, 1);
}

int CSnowEffect::Start(int nCount, CDirectDrawSurface* pBackground, const char* pszPicture, CAlphaMask* pMask,
                       float fDepth) {
    m_uUpdateEnabled = 1;
    // Returning early while active also keeps the picture in use from being freed and reloaded
    // below.
    if (nCount < 1 || m_bActive) return m_bActive ? 1 : 0;
    CDirectDrawSurface* pTarget = ScreenFor(pBackground);
    if (!WeatherMaskUsable("CSnowEffect", pMask, pTarget)) return 0;
    m_Flake.Free();
    // A failed load leaves m_bActive at 0 and the effect outside the task list, so a later Start
    // can try again.
    if (!pszPicture || m_Flake.Load(pszPicture, m_pArchive) != 0 || !m_Flake.HasPicture()) {
        g_ErrorLog.Printf("CSnowEffect: cannot read the flake picture %s; not started\n",
                          pszPicture ? pszPicture : "(none)");
        m_Flake.Free();
        return 0;
    }
    m_bActive = 1;
    m_pBackground = pBackground;
    m_pTarget = pTarget;
    m_fDepth = fDepth;
    m_pMask = pMask;
    m_nCount = nCount;
    m_bKilled = 0;
    if (CTaskManager* pTasks = EffectTasks()) pTasks->AddTask(this, kWeatherPriority);
    // Each start begins in still air, so SetWind has to be called after Start to have an effect.
    m_Wind.Zero();
    // Flakes already in the list may hold an older screen, mask or depth, so they are aimed again
    // before new ones join them.
    for (CTask* t = m_Particles.GetHead()->m_pNext; t && t != m_Particles.GetTail(); t = t->m_pNext) {
        CSnowFlake* pFlake = static_cast<CSnowFlake*>(t);
        pFlake->m_fDepth = fDepth;
        pFlake->m_pMask = pMask;
        pFlake->SetTarget(pTarget, &m_View, &m_Flake, &m_Wind);
    }
    AddFlakes(nCount);
    UpdateCamera();
    // With an interval of 32, a start at 1000 stores 1032, and the first move comes at 1064.
    m_dwLastMove = EffectNow() + m_uInterval;
    return 1;
}

void CSnowEffect::Stop() {
    if (!m_bActive) return;
    m_bKilled = 1;
    m_Flake.Free();
    m_bActive = 0;
    m_Particles.RemoveAll();
    SetTransitionRunningFlag(0);
    m_nSurplus = 0;
}

void CSnowEffect::SetCount(int nCount) {
    if (nCount < 1) {
        Stop();
        return;
    }
    // Growth takes effect at once, shrinking later: from 200 to 150 the 50 extra flakes stay until
    // Update removes them after a move.
    if (nCount == m_nCount) return;
    if (nCount > m_nCount)
        AddFlakes(nCount - m_nCount);
    else
        m_nSurplus = m_nCount - nCount;
    m_nCount = nCount;
}

void CSnowEffect::SetCameraPosition(float x, float y, float z) { m_CameraPosition = CVector3(x, y, z); }

void CSnowEffect::SetCameraDirection(int x, int y, int z) { m_CameraDirection = WeatherDirection(x, y, z); }

void CSnowEffect::UpdateCamera() { WeatherViewMatrix(&m_View, m_CameraPosition, m_CameraDirection); }

// Needs a target, which Update checks beforehand. Moving comes before drawing so that the flakes
// are shown at their new places in the same frame.
void CSnowEffect::RunParticles(CDirectDrawSurface* pBackground, bool bMove) {
    const int w = m_pTarget->GetWidth(), h = m_pTarget->GetHeight();
    if (!IsTransitionRunningFlag() && pBackground && pBackground != m_pTarget)
        m_pTarget->Blt(0, 0, w, h, pBackground, 0, 0, 0);
    m_Particles.Lock();
    if (bMove) m_Particles.Run(0);
    m_Particles.Run(1);
    m_Particles.Unlock();
    // The stretch and rotate blitters mark nothing; the present must see the particles.
    m_pTarget->AddDirtyRect(0, 0, w, h);
}

void CSnowEffect::Update() {
    if (m_uUpdateEnabled != 1 || !m_bActive || !m_pTarget) return;
    UpdateCamera();
    const DWORD dwNow = EffectNow();
    // Signed, because the stored time lies ahead of the clock right after Start and the difference
    // is then negative.
    const bool bMove = static_cast<int32_t>(dwNow - m_dwLastMove) >= static_cast<int32_t>(m_uInterval);
    if (bMove) m_dwLastMove = dwNow;
    RunParticles(m_pBackground, bMove);
    // Removal waits until RunParticles has unlocked the list, and what is returned is kept as the
    // surplus for the next move.
    if (bMove) m_nSurplus = RemoveSurplusParticles<CSnowFlake>(m_Particles, m_nSurplus);
}
