/*
 * Drives a list of falling drops from one task. Start checks the screen and the mask, aims the
 * drops already in the list, adds new ones and joins the effect task list if there is one. Update
 * then rebuilds the view, repaints the picture and runs the list. The drops hold pointers to this
 * object's view and ranges, so a camera change reaches them at their next move, and they must not
 * outlive the effect.
 */
#include "effects/rain_effect.h"

#include "effects/effect_host.h"
#include "effects/rain_drop.h"
#include "effects/weather_space.h"
#include "engine/error_log.h"
#include "graphics/alpha_mask.h"
#include "graphics/direct_draw_surface.h"

// The two null tests come first because the size comparison reads both objects.
bool WeatherMaskUsable(const char* pszEffect, CAlphaMask* pMask, CDirectDrawSurface* pTarget) {
    if (!pTarget || !pTarget->HasPicture()) {
        g_ErrorLog.Printf("%s: no screen to draw on; not started\n", pszEffect);
        return false;
    }
    if (!pMask || pMask->IsEmpty()) {
        g_ErrorLog.Printf("%s: the weather mask is missing; not started\n", pszEffect);
        return false;
    }
    if (pMask->GetWidth() != pTarget->GetWidth() || pMask->GetHeight() != pTarget->GetHeight()) {
        g_ErrorLog.Printf("%s: the weather mask is %dx%d, not the screen's size; not started\n", pszEffect,
                          pMask->GetWidth(), pMask->GetHeight());
        return false;
    }
    return true;
}

CRainEffect::CRainEffect() {
    SetName("CRainEffect");
    SetHandler(0, &CRainEffect::Update);
}

// The particles go with the effect; the main list is not walked here, as
// at the program's end the tasks in it may already be gone.
CRainEffect::~CRainEffect() { m_Particles.RemoveAll(); }

void CRainEffect::AddDrops(int n) {
    for (int i = 0; i < n; ++i)
        m_Particles.AddTaskEx(new CRainDrop(m_pTarget, &m_View, m_pMask, m_fDepth, &m_fRangeX, &m_fRangeY, &m_fRangeZ),
                              kParticlePriority, 1);
}

int CRainEffect::Start(int nCount, CDirectDrawSurface* pBackground, CAlphaMask* pMask, float fDepth) {
    m_uUpdateEnabled = 1;
    // A call while the rain is falling changes neither count, mask nor depth and returns 1; it has
    // only switched updating back on.
    if (nCount < 1 || m_bActive) return m_bActive ? 1 : 0;
    CDirectDrawSurface* pTarget = EffectScreen() ? EffectScreen() : pBackground;
    if (!WeatherMaskUsable("CRainEffect", pMask, pTarget)) return 0;
    m_bActive = 1;
    m_pBackground = pBackground;
    m_pTarget = pTarget;
    m_fDepth = fDepth;
    m_pMask = pMask;
    m_nCount = nCount;
    m_bKilled = 0;
    if (CTaskManager* pTasks = EffectTasks()) pTasks->AddTask(this, kWeatherPriority);
    // Drops made while the rain was stopped fall on this screen too.
    for (CTask* t = m_Particles.GetHead()->m_pNext; t && t != m_Particles.GetTail(); t = t->m_pNext) {
        CRainDrop* pDrop = static_cast<CRainDrop*>(t);
        pDrop->m_fDepth = fDepth;
        pDrop->SetTarget(pTarget, &m_View, pMask);
    }
    AddDrops(nCount);
    UpdateCamera();
    // The last move is set one interval ahead, which delays the first one: started at 1000 with an
    // interval of 64, it holds 1064 and the drops first move at 1128.
    m_dwLastMove = EffectNow() + m_uInterval;
    return 1;
}

void CRainEffect::Stop() {
    if (!m_bActive) return;
    m_bKilled = 1;
    m_bActive = 0;
    m_Particles.RemoveAll();
    // A surplus left standing would be taken from the drops of the next start.
    m_nSurplus = 0;
}

void CRainEffect::SetCount(int nCount) {
    if (nCount <= 0) {
        Stop();
        return;
    }
    if (nCount == m_nCount) return;
    if (nCount > m_nCount) {
        AddDrops(nCount - m_nCount);
    } else {
        // Nothing is removed yet: going from 100 to 60 notes a surplus of 40, which Update works
        // off after a move.
        m_nSurplus = m_nCount - nCount;
    }
    m_nCount = nCount;
}

void CRainEffect::SetCameraPosition(float x, float y, float z) { m_CameraPosition = CVector3(x, y, z); }

void CRainEffect::SetCameraDirection(int x, int y, int z) { m_CameraDirection = WeatherDirection(x, y, z); }

void CRainEffect::UpdateCamera() { WeatherViewMatrix(&m_View, m_CameraPosition, m_CameraDirection); }

void CRainEffect::Update() {
    if (!m_bActive || m_uUpdateEnabled != 1 || !m_pTarget) return;
    UpdateCamera();
    const int w = m_pTarget->GetWidth(), h = m_pTarget->GetHeight();
    if (!IsTransitionRunningFlag() && m_pBackground && m_pBackground != m_pTarget)
        m_pTarget->Blt(0, 0, w, h, m_pBackground, 0, 0, 0);
    const DWORD dwNow = EffectNow();
    m_Particles.Lock();
    // The difference is compared as signed because m_dwLastMove may lie in the future after Start;
    // unsigned, it would look like a huge elapsed time.
    if (static_cast<int32_t>(dwNow - m_dwLastMove) >= static_cast<int32_t>(m_uInterval)) {
        m_dwLastMove = dwNow;
        m_Particles.Run(0);
        m_Particles.Run(1);
        m_Particles.Unlock();
        m_nSurplus = RemoveSurplusParticles<CRainDrop>(m_Particles, m_nSurplus);
    } else {
        // Between moves the drops are drawn again at their stored points, since the repaint above
        // may have wiped them.
        m_Particles.Run(1);
        m_Particles.Unlock();
    }
    // The line blitter marks nothing; the present must see the drops.
    m_pTarget->AddDirtyRect(0, 0, w, h);
}
