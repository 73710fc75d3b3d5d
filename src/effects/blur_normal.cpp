/*
 * Smears a picture along one axis by blending shifted copies of it, and ends once the shift
 * reaches a tenth of the screen's size on that axis. Start turns the duration into a pixel rate,
 * fills three work images with the picture and lists the task. Update then derives the shift from
 * the clock, and the three images trade roles by phase, so each result feeds the next frame. End
 * frees them, on the normal finish as on a skip.
 */
#include "effects/blur_normal.h"

#include "effects/effect_host.h"
#include "graphics/direct_draw_surface.h"

CBlurNormal::CBlurNormal() { SetHandler(0, &CBlurNormal::Update); }

CBlurNormal::~CBlurNormal() { SetHandler(0, &CTask::EmptyHandler); }

int CBlurNormal::Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture, DWORD dwVertical,
                       DWORD dwAlpha, DWORD dwWait) {
    if (!pDest || !pPicture) return 0;
    m_dwStartTime = EffectNow();
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pPicture = pPicture;
    // Tens of ms, kept within 32 bits.
    const uint64_t qwDuration = static_cast<uint64_t>(dwDuration ? dwDuration : 1) * 10;
    m_dwDuration = qwDuration > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(qwDuration);
    const DWORD dwDimension = dwVertical ? kEffectScreenHeight : kEffectScreenWidth;
    // A dwDuration of 800 is 8000 ms; over 800 pixels that gives 10 ms per pixel and 1 pixel per
    // tick, so the limit of 80 pixels is met after 800 ms.
    ComputeRates(m_dwDuration, dwDimension, &m_dwMsPerPixel, &m_dwPixelsPerTick);
    m_nPhase = 0;
    ReleaseImages();
    for (CDIB& work : m_Work) {
        // All three images start as the picture, because the first frame already reads P and R.
        if (work.Create(kEffectScreenWidth, kEffectScreenHeight, 1, 24) != 0 || work.CopyFromSurface(pPicture) != 0) {
            ReleaseImages();
            return 0;
        }
    }
    m_dwVertical = dwVertical;
    // The weight indexes 256-step tables: hold it to their range.
    m_dwAlpha = dwAlpha > 255 ? 255 : dwAlpha;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CBlurNormal::Update() {
    if (!BeginFrame()) return;
    // The product is taken in 64 bits so that a large rate cannot wrap round to a small shift.
    const uint64_t qwD =
        static_cast<uint64_t>(m_dwPixelsPerTick) * ((EffectNow() - m_dwStartTime) / m_dwMsPerPixel);
    if (qwD == 0) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pPicture, 0, 0, 0);
        return;
    }
    const int W = kEffectScreenWidth, H = kEffectScreenHeight;
    const int nLimit = (m_dwVertical ? H : W) / 10;
    const int d = qwD >= static_cast<uint64_t>(nLimit) ? nLimit : static_cast<int>(qwD);
    if (d == nLimit) {
        // End releases the work images, so the blends below must not run after it.
        End();
        return;
    }
    const int dx = m_dwVertical ? 0 : d, dy = m_dwVertical ? d : 0;
    static const int kOrder[3][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};  // P, Q, R by phase
    // The last R becomes P, the last P becomes Q and the last Q becomes R: phase 0 ends in image
    // 2, which phase 1 reads as P.
    CDIB* P = &m_Work[kOrder[m_nPhase][0]];
    CDIB* Q = &m_Work[kOrder[m_nPhase][1]];
    CDIB* R = &m_Work[kOrder[m_nPhase][2]];
    RECT rc;
    Q->BlendBlt(&rc, P, 0, 0, W - dx, H - dy, R, dx, dy, m_dwAlpha);
    R->BlendBlt(&rc, Q, dx, dy, W - dx, H - dy, P, 0, 0, m_dwAlpha);
    m_pDest->CopyFromDIB(R);
    m_nPhase = m_nPhase == 2 ? 0 : m_nPhase + 1;
}

void CBlurNormal::ReleaseImages() {
    for (CDIB& work : m_Work) work.Release();
}

void CBlurNormal::End() {
    ReleaseImages();
    FinishCommon();
}
