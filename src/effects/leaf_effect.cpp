/*
 * Runs a shower of leaves on top of the snow effect's particle list, camera and wind. Start checks
 * the kind, screen, mask and sheets before it marks the effect active, then adds the leaves and
 * joins the task manager. Update moves the camera, runs the particles and takes away surplus
 * leaves, while SetCount changes the number during the run and Stop clears it all. Leaves keep
 * pointers into m_Sheets, so the sheets belong to the effect and must stay in place as long as the
 * leaves exist.
 */
#include "effects/leaf_effect.h"

#include "effects/effect_host.h"
#include "effects/falling_object.h"
#include "effects/rain_effect.h"
#include "effects/weather_space.h"
#include "engine/error_log.h"
#include "script/crt_rand.h"

namespace {
// Three variants of each kind stand together, in the order of the cell table in
// falling_object.cpp; a change to one order needs the same change in the other.
const char* const kSheetNames[CLeafEffect::kSheets] = {
    "sakura00.bmp",   "sakura01.bmp",   "sakura02.bmp", "midoriha00.bmp", "midoriha01.bmp",
    "midoriha02.bmp", "chaha00.bmp",    "chaha01.bmp",  "chaha02.bmp",
};
}  // namespace

const char* CLeafEffect::SheetName(int nIndex) {
    return nIndex >= 0 && nIndex < kSheets ? kSheetNames[nIndex] : nullptr;
}

CLeafEffect::CLeafEffect() {
    SetName("CLeafEffect");
    SetHandler(0, &CLeafEffect::Update);
}

CLeafEffect::~CLeafEffect() { SetHandler(0, &CTask::EmptyHandler); }

void CLeafEffect::FreeSheets() {
    for (CDirectDrawSurface& s : m_Sheets) s.Free();
}

void CLeafEffect::AddLeaves(int n) {
    for (int i = 0; i < n; ++i) {
        // A random variant of the current kind: kind 1 gives sprites 3 to 5. m_uKind must
        // therefore be set before leaves are added.
        const UINT uSprite = static_cast<UINT>(CrtRand() % 3) + m_uKind * 3;
        m_Particles.AddTaskEx(new CFallingObject(m_pTarget, &m_View, uSprite, &m_Wind, &m_Sheets[uSprite],
                                                 m_pLeafMask, m_fDepth, &m_fRangeX, &m_fRangeY, &m_fRangeZ),
                              kParticlePriority, 1);
    }
}

int CLeafEffect::Start(int nCount, CDirectDrawSurface* pBackground, int nKind, CAlphaMask* pMask, float fDepth) {
    m_uLeafUpdateEnabled = 1;
    // A running effect is left as it is: the call returns 1 without taking over the new count,
    // kind or mask.
    if (nCount < 1 || m_bActive) return m_bActive ? 1 : 0;
    // Three kinds of three sheets: any other kind has no sprites at all.
    if (nKind < 0 || nKind >= kKinds) {
        g_ErrorLog.Printf("CLeafEffect: no leaves of kind %d; not started\n", nKind);
        return 0;
    }
    CDirectDrawSurface* pTarget = ScreenFor(pBackground);
    if (!WeatherMaskUsable("CLeafEffect", pMask, pTarget)) return 0;
    FreeSheets();
    for (int i = 0; i < kSheets; ++i) m_Sheets[i].Load(kSheetNames[i], m_pArchive);
    // All nine sheets are loaded, but only the three of this kind must be readable; kind 2 needs
    // sheets 6 to 8.
    for (int v = 0; v < 3; ++v) {
        const int i = nKind * 3 + v;
        if (!m_Sheets[i].HasPicture()) {
            g_ErrorLog.Printf("CLeafEffect: cannot read the sprite sheet %s; not started\n", kSheetNames[i]);
            FreeSheets();
            return 0;
        }
    }
    // From here nothing can fail. The kind, target, mask and depth are stored before AddLeaves,
    // which reads them.
    m_uKind = static_cast<UINT>(nKind);
    m_bActive = 1;
    m_pLeafBackground = pBackground;
    m_pTarget = pTarget;
    m_fDepth = fDepth;
    m_pLeafMask = pMask;
    m_nCount = nCount;
    m_bKilled = 0;
    if (CTaskManager* pTasks = EffectTasks()) pTasks->AddTask(this, kWeatherPriority);
    m_Wind.Zero();
    // Leaves made while the effect was stopped fall as this kind, on this screen.
    for (CTask* t = m_Particles.GetHead()->m_pNext; t && t != m_Particles.GetTail(); t = t->m_pNext) {
        CFallingObject* pLeaf = static_cast<CFallingObject*>(t);
        const UINT uSprite = static_cast<UINT>(CrtRand() % 3) + m_uKind * 3;
        pLeaf->m_fDepth = fDepth;
        pLeaf->m_pMask = pMask;
        pLeaf->SetSprite(pTarget, &m_View, uSprite, &m_Wind, &m_Sheets[uSprite]);
    }
    // Comes after the loop above, so the new leaves are not given a second random sprite.
    AddLeaves(nCount);
    UpdateCamera();
    m_dwLastMove = EffectNow() + m_uInterval;
    return 1;
}

void CLeafEffect::Stop() {
    if (!m_bActive) return;
    m_bKilled = 1;
    FreeSheets();
    m_bActive = 0;
    m_Particles.RemoveAll();
    SetTransitionRunningFlag(0);
    // Clears any pending removal, so that it does not take leaves from the next run.
    m_nSurplus = 0;
}

void CLeafEffect::SetCount(int nCount) {
    if (nCount < 1) {
        Stop();
        return;
    }
    if (nCount == m_nCount) return;
    // More leaves are added at once, fewer are only noted: going from 50 to 30 sets a surplus of
    // 20, which Update works off.
    if (nCount > m_nCount)
        AddLeaves(nCount - m_nCount);
    else
        m_nSurplus = m_nCount - nCount;
    m_nCount = nCount;
}

void CLeafEffect::Update() {
    if (m_uLeafUpdateEnabled != 1 || !m_bActive || !m_pTarget) return;
    UpdateCamera();
    m_dwLastMove = EffectNow();
    RunParticles(m_pLeafBackground, true);
    // The return value is kept as the surplus for the next frame. Removal follows RunParticles, so
    // leaves about to go still take part in this frame.
    m_nSurplus = RemoveSurplusParticles<CFallingObject>(m_Particles, m_nSurplus);
}
