/*
 * Wipes from picture A to picture B by sliding a mask picture across the screen from one of four
 * sides. Start fits the mask to the screen and sets how many steps of 8 pixels the slide takes.
 * Update turns the time into a step and that into the mask's position; BuildPlane then composes
 * the weight plane, which blends the two pictures. At the last step End copies B whole and
 * releases both planes.
 */
#include "effects/mask_move.h"

#include "effects/effect_host.h"
#include "effects/mask_picture.h"
#include "graphics/direct_draw_surface.h"

CMaskMove::CMaskMove() { SetHandler(0, &CMaskMove::Update); }

CMaskMove::~CMaskMove() { SetHandler(0, &CTask::EmptyHandler); }

int CMaskMove::Start(DWORD dwDuration, const char* pszMask, CDirectDrawSurface* pDest, CDirectDrawSurface* pA,
                     CDirectDrawSurface* pB, DWORD dwDirection, DWORD dwWait, CArchive* pArchive) {
    // Any larger value is refused here, which lets Update treat its default case as the slide from
    // the bottom.
    if (dwDirection > kFromBottom) return 0;
    if (!pDest || !pA || !pB) return 0;
    m_dwDirection = dwDirection;
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pA = pA;
    m_pB = pB;
    CAlphaMask picture;
    // Without its mask there is no edge to slide: the caller shows the new picture at once.
    if (!ReadMaskPicture(pszMask, pArchive, &picture)) return 0;
    // A mask smaller than the screen counts as 0 (old picture) where it does not reach.
    if (!FitMaskToScreen(&picture, &m_MaskPlane)) return 0;
    m_pMask = &m_MaskPlane;
    m_WorkPlane.Release();
    if (m_WorkPlane.Create(kEffectScreenWidth, kEffectScreenHeight) != 0) {
        m_MaskPlane.Release();
        return 0;
    }
    m_dwDuration = dwDuration ? dwDuration : 1;
    const bool bAcross = dwDirection == kFromLeft || dwDirection == kFromRight;
    // At 8 pixels a step, 3/8 of the size makes a travel of three screens. With a width of 800
    // there are 300 steps: from the left, the mask starts at -800, covers the screen at step 100
    // and has left it at step 200, after which the plane is 255 throughout.
    m_dwExtent = static_cast<DWORD>(bAcross ? kEffectScreenWidth : kEffectScreenHeight) * 3 / 8;
    ComputeRates(m_dwDuration, m_dwExtent, &m_dwMsPerStep, &m_dwStepsPerTick);
    m_dwStartTime = EffectNow();
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CMaskMove::BuildPlane(int nX, int nY) {
    const int W = kEffectScreenWidth, H = kEffectScreenHeight;
    // The side the mask has passed is 255, the side it has not reached 0.
    const uint8_t before = m_dwDirection == kFromLeft || m_dwDirection == kFromTop ? 255 : 0;
    const uint8_t after = static_cast<uint8_t>(255 - before);
    if (m_dwDirection == kFromLeft || m_dwDirection == kFromRight) {
        // l and r bound the visible strip of the mask. With W = 800 and nX = -300 they are 0 and
        // 500: the mask's columns from 300 on are copied there, and columns 500 to 799 are filled.
        // The pieces together cover the whole plane, so nothing of the last frame remains.
        const int l = nX < 0 ? 0 : (nX > W ? W : nX);
        const int r = nX + W > W ? W : (nX + W < 0 ? 0 : nX + W);
        if (l > 0) m_WorkPlane.FillRect(0, 0, l, H, before);
        if (r < W) m_WorkPlane.FillRect(r, 0, W - r, H, after);
        if (r > l) m_WorkPlane.Blt(l, 0, r - l, H, m_pMask, l - nX, 0, 0);
    } else {
        // The same split by rows, for the slides from top and bottom.
        const int t = nY < 0 ? 0 : (nY > H ? H : nY);
        const int b = nY + H > H ? H : (nY + H < 0 ? 0 : nY + H);
        if (t > 0) m_WorkPlane.FillRect(0, 0, W, t, before);
        if (b < H) m_WorkPlane.FillRect(0, b, W, H - b, after);
        if (b > t) m_WorkPlane.Blt(0, t, W, b - t, m_pMask, 0, t - nY, 0);
    }
}

void CMaskMove::Update() {
    if (!BeginFrame()) return;
    DWORD k = (EffectNow() - m_dwStartTime) / m_dwMsPerStep;
    // Before the first step is due, A is shown whole and no plane is built.
    if (k == 0) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pA, 0, 0, 0);
        return;
    }
    uint64_t qwStep = static_cast<uint64_t>(m_dwStepsPerTick) * k;
    // Held at the extent, so a late frame still meets the test for the end below.
    const int s = static_cast<int>(qwStep > m_dwExtent ? m_dwExtent : qwStep);
    const int W = kEffectScreenWidth, H = kEffectScreenHeight;
    switch (m_dwDirection) {
    case kFromLeft: BuildPlane(8 * s - W, 0); break;
    case kFromTop: BuildPlane(0, 8 * s - H); break;
    case kFromRight: BuildPlane(W - 8 * s, 0); break;
    default: BuildPlane(0, H - 8 * s); break;
    }
    m_pDest->MaskBlend(m_pA, m_pB, m_WorkPlane.GetData());
    if (static_cast<DWORD>(s) == m_dwExtent) End();
}

void CMaskMove::End() {
    m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pB, 0, 0, 0);
    m_WorkPlane.Release();
    m_MaskPlane.Release();
    // Cleared because it points at the mask plane just released.
    m_pMask = nullptr;
    FinishCommon();
}
