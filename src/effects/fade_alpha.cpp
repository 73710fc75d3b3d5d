/*
 * Changes one picture into another through a mask that grows or shrinks, and may turn, over the
 * screen. Start reads the mask, orders the two pictures by the zoom's direction and sets the rate.
 * Update clears the work plane, draws the scaled mask into it and lets MaskBlend combine the
 * pictures by that plane. End shows the new picture whole, whether the zoom has finished or was
 * skipped, and then frees both planes.
 */
#include "effects/fade_alpha.h"

#include <cmath>

#include "effects/effect_host.h"
#include "effects/mask_picture.h"
#include "graphics/direct_draw_surface.h"

namespace {

// Whole ms or units from a floating-point quotient, at least 1.
DWORD AtLeastOne(double v) {
    if (!(v >= 1.0)) return 1;
    if (v >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<DWORD>(v);
}

}  // namespace

CFadeAlpha::CFadeAlpha() { SetHandler(0, &CFadeAlpha::Update); }

CFadeAlpha::~CFadeAlpha() { SetHandler(0, &CTask::EmptyHandler); }

int CFadeAlpha::Start(DWORD dwDuration, const char* pszMask, float fFrom, float fTo, CDirectDrawSurface* pDest,
                      CDirectDrawSurface* pA, CDirectDrawSurface* pB, DWORD dwRotate, DWORD dwWait,
                      CArchive* pArchive) {
    if (!pDest || !pA || !pB) return 0;
    m_dwStartTime = EffectNow();
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pNew = pB;
    // Without its mask there is nothing to zoom: the caller shows the new picture at once.
    if (!ReadMaskPicture(pszMask, pArchive, &m_MaskPlane)) return 0;
    m_pMask = &m_MaskPlane;
    m_dwDuration = dwDuration ? dwDuration : 1;
    // The mask is already loaded here, so this and the later failure must release it before
    // returning.
    if (fFrom == fTo || !std::isfinite(fFrom) || !std::isfinite(fTo)) {
        m_MaskPlane.Release();
        return 0;
    }
    m_fFrom = fFrom;
    m_fTo = fTo;
    double dRange;
    // The second picture goes where the mask covers: a growing mask brings in pB, while a
    // shrinking one carries pA away and leaves pB around it.
    if (fFrom < fTo) {
        m_dwGrowing = 1;
        dRange = static_cast<double>(fTo) - fFrom;
        m_pFirst = pA;
        m_pSecond = pB;
    } else {
        m_dwGrowing = 0;
        dRange = static_cast<double>(fFrom) - fTo;
        m_pFirst = pB;
        m_pSecond = pA;
    }
    // From 0 to 2048 in 1000 ms gives 1 ms per unit and 2 units per tick: the scale is 1000 after
    // 500 ms and reaches 2048 after 1024 ms.
    m_dwMsPerUnit = AtLeastOne(m_dwDuration / dRange);
    m_dwUnitsPerTick = AtLeastOne(dRange / m_dwDuration);
    m_WorkPlane.Release();
    if (m_WorkPlane.Create(kEffectScreenWidth, kEffectScreenHeight) != 0) {
        m_MaskPlane.Release();
        return 0;
    }
    m_dwRotate = dwRotate;
    // Listing comes last, so a failed Start leaves no task whose Update could use missing planes.
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CFadeAlpha::Update() {
    if (!BeginFrame()) return;
    DWORD dwElapsed = EffectNow() - m_dwStartTime;
    DWORD k = dwElapsed / m_dwMsPerUnit;
    if (k == 0) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pFirst, 0, 0, 0);
        return;
    }
    // The angle follows the time, not the scale: one turn takes 1024 ms whatever the duration.
    int nAngle = m_dwRotate == 1 ? static_cast<int>(dwElapsed & 1023) : 0;
    double dValue = static_cast<double>(m_dwUnitsPerTick) * k;
    float fScale;
    if (m_dwGrowing) {
        double d = m_fFrom + dValue;
        fScale = d >= m_fTo ? m_fTo : static_cast<float>(d);
    } else {
        double d = m_fFrom - dValue;
        fScale = d <= m_fTo ? m_fTo : static_cast<float>(d);
    }
    if (fScale == m_fTo) {
        End();
        return;
    }
    // Clearing removes the last frame's mask, which would otherwise remain around a smaller one.
    m_WorkPlane.Fill(0);
    // A mask shrunk to nothing (or turned inside out) covers nothing.
    if (fScale > 0.0f) {
        // A mask of 200 by 100 is placed at 300, 250 with its pivot at 100, 50, so it zooms about
        // the screen's centre.
        int nW = m_pMask->GetWidth(), nH = m_pMask->GetHeight();
        m_WorkPlane.RotateBlt(kEffectScreenWidth / 2 - nW / 2, kEffectScreenHeight / 2 - nH / 2, nW / 2, nH / 2,
                              m_pMask, nAngle, fScale);
    }
    m_pDest->MaskBlend(m_pFirst, m_pSecond, m_WorkPlane.GetData());
}

void CFadeAlpha::End() {
    m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pNew, 0, 0, 0);
    m_WorkPlane.Release();
    m_MaskPlane.Release();
    FinishCommon();
}
