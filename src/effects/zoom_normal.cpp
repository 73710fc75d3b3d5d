/*
 * Two zoom effects that share ZoomScale for their timing. Start calls Prepare, which turns
 * duration and scale range into whole-number rates, and copies the destination to a work surface;
 * Update counts ticks since the start, asks At for the scale and draws through the work surface.
 * Both zooms end when At returns exactly the target scale, after which End frees the surface.
 */
#include "effects/zoom_normal.h"

#include "effects/effect_host.h"

bool ZoomScale::Prepare(DWORD dwDurationMs, float fScaleFrom, float fScaleTo) {
    dwStartTime = EffectNow();
    dwDuration = dwDurationMs ? dwDurationMs : 1;
    if (fScaleFrom == fScaleTo) return false;
    fFrom = fScaleFrom;
    fTo = fScaleTo;
    dwGrowing = fFrom < fTo ? 1 : 0;
    const double dRange = dwGrowing ? static_cast<double>(fTo) - fFrom : static_cast<double>(fFrom) - fTo;
    // Slow zooms are paced by milliseconds per unit, fast ones by units per tick; the other rate
    // truncates to 0 and is raised to 1. From 1024 to 2048 in 4096 ms gives 4 ms per unit and 1
    // unit per tick; from 1024 to 3072 in 512 ms gives 1 ms and 4 units.
    const double dMs = static_cast<double>(dwDuration) / dRange;
    const double dUnits = dRange / static_cast<double>(dwDuration);
    // A tiny range can make the quotient too large for a DWORD, and converting such a double is
    // undefined, so it is limited first.
    dwMsPerUnit = dMs >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(dMs);
    dwUnitsPerTick = dUnits >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(dUnits);
    if (dwMsPerUnit == 0) dwMsPerUnit = 1;
    if (dwUnitsPerTick == 0) dwUnitsPerTick = 1;
    return true;
}

// Returns fTo itself once the target is reached or passed, which lets the callers test for the end
// with ==.
float ZoomScale::At(DWORD k) const {
    const double dValue = static_cast<double>(dwUnitsPerTick) * k;
    if (dwGrowing) {
        const double d = fFrom + dValue;
        return d >= fTo ? fTo : static_cast<float>(d);
    }
    const double d = fFrom - dValue;
    return d <= fTo ? fTo : static_cast<float>(d);
}

namespace {

// The work surface, made at screen size, holds the picture on screen now.
bool PrepareWork(CDirectDrawSurface* pWork, CDirectDrawSurface* pScreen) {
    pWork->Free();
    if (pWork->Create(kEffectScreenWidth, kEffectScreenHeight, 2048) != 0) return false;
    pWork->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, pScreen, 0, 0, 0);
    return true;
}

}  // namespace

CZoomNormal::CZoomNormal() { SetHandler(0, &CZoomNormal::Update); }

CZoomNormal::~CZoomNormal() { SetHandler(0, &CTask::EmptyHandler); }

int CZoomNormal::Start(DWORD dwDuration, float fFrom, float fTo, CDirectDrawSurface* pDest,
                       CDirectDrawSurface* pPicture, DWORD dwWait) {
    if (!pDest || !pPicture) return 0;
    m_pDest = pDest;
    m_pPicture = pPicture;
    if (!m_Scale.Prepare(dwDuration, fFrom, fTo)) return 0;
    m_dwWait = dwWait;
    if (!PrepareWork(&m_Work, pDest)) return 0;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CZoomNormal::DrawAt(float fScale) {
    // The work surface is not cleared between frames, so pixels this call leaves untouched keep
    // their earlier content.
    m_Work.RotateBlt(0, 0, m_pPicture->GetWidth() / 2, m_pPicture->GetHeight() / 2, m_pPicture, 0, fScale);
    m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, &m_Work, 0, 0, 0);
}

void CZoomNormal::Update() {
    if (!BeginFrame()) return;
    const DWORD k = (EffectNow() - m_Scale.dwStartTime) / m_Scale.dwMsPerUnit;
    if (k == 0) return;
    const float fScale = m_Scale.At(k);
    DrawAt(fScale);
    // The last frame is already on screen here, so End only has to clean up.
    if (fScale == m_Scale.fTo) End();
}

void CZoomNormal::End() {
    FinishCommon();
    m_Work.Free();
}

void CZoomNormal::Skip() {
    if (m_Work.HasPicture()) DrawAt(m_Scale.fTo);
    // Only records the request; the work surface is not freed here.
    m_nSkipRequest = 1;
}

LRESULT CZoomNormal::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // A paused effect ignores skip messages.
    if (m_PauseLink.IsPaused()) return 0;
    if (m_nSkippable == 1 && IsSkipMessage(uMsg, wParam)) Skip();
    return 0;
}

CZoomRotation::CZoomRotation() { SetHandler(0, &CZoomRotation::Update); }

CZoomRotation::~CZoomRotation() { SetHandler(0, &CTask::EmptyHandler); }

int CZoomRotation::Start(DWORD dwDuration, float fFrom, float fTo, CDirectDrawSurface* pDest,
                         CDirectDrawSurface* pPicture, DWORD dwWait) {
    if (!pDest || !pPicture) return 0;
    m_pDest = pDest;
    m_pPicture = pPicture;
    if (!m_Scale.Prepare(dwDuration, fFrom, fTo)) return 0;
    m_dwWait = dwWait;
    if (!PrepareWork(&m_Work, pDest)) return 0;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CZoomRotation::DrawAt(float fScale, int nAngle) {
    m_Work.RotateBlt(0, 0, m_pPicture->GetWidth() / 2, m_pPicture->GetHeight() / 2, m_pPicture, nAngle & 1023,
                     fScale);
    m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, &m_Work, 0, 0, 0);
}

void CZoomRotation::Update() {
    if (!BeginFrame()) return;
    const DWORD k = (EffectNow() - m_Scale.dwStartTime) / m_Scale.dwMsPerUnit;
    if (k == 0) {
        m_pDest->Blt(0, 0, kEffectScreenWidth, kEffectScreenHeight, m_pPicture, 0, 0, 0);
        return;
    }
    const float fScale = m_Scale.At(k);
    // The final frame is left to End, which draws it at angle 0. A target of 1500 would otherwise
    // stop at angle 476, with the picture tilted.
    if (fScale == m_Scale.fTo) {
        End();
        return;
    }
    // A scale of 1536 gives angle 512, half a turn.
    DrawAt(fScale, AngleOf(fScale));
}

void CZoomRotation::End() {
    DrawAt(m_Scale.fTo, 0);
    FinishCommon();
    m_Work.Free();
}
