/*
 * Shakes a picture by redrawing it off its place, with the direction flipped at every step and the
 * offset shrinking through the cycle. Update draws on every frame it is allowed to run, but moves
 * to the next step only when the step time has passed. Start resets the step and the cycle count,
 * which Update alone changes afterwards. A cycle ends on a step of amplitude 0, so a full run
 * finishes with the picture at rest.
 */
#include "effects/earthquake.h"

#include "effects/effect_host.h"
#include "graphics/direct_draw_surface.h"
#include "script/crt_rand.h"

CEarthquake::CEarthquake() { SetHandler(0, &CEarthquake::Update); }

CEarthquake::~CEarthquake() { SetHandler(0, &CTask::EmptyHandler); }

int CEarthquake::Amplitude(DWORD dwStep) {
    static const int kAmplitudes[16] = {20, 20, 15, 15, 10, 10, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1};
    // Step 16 lies past the table and gives 0, the still step that closes each cycle.
    return dwStep < 16 ? kAmplitudes[dwStep] : 0;
}

int CEarthquake::Start(DWORD dwMode, int32_t nCycles, CDirectDrawSurface* pDest, CDirectDrawSurface* pSource,
                       DWORD dwWait) {
    if (!pDest || !pSource) return 0;
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pSource = pSource;
    m_dwMode = dwMode;
    m_nCyclesLeft = nCycles > 0 ? nCycles : 1;
    m_nStep = 0;
    m_dwLastStepTime = 0;
    m_nHorizontalSign = 1;
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CEarthquake::DrawShaken(int a) {
    const int W = kEffectScreenWidth, H = kEffectScreenHeight;
    CDirectDrawSurface* d = m_pDest;
    CDirectDrawSurface* s = m_pSource;
    const bool bEven = (m_nStep & 1) == 0;
    if (a <= 0) {
        d->Blt(0, 0, W, H, s, 0, 0, 0);
        return;
    }
    // dx, dy: where the source's corner lands; the strips it uncovers go black.
    int dx = 0, dy = 0;
    if (m_dwMode == 0) {
        dx = bEven ? a : -a;
    } else if (m_dwMode == 1) {
        dy = bEven ? a : -a;
    } else {
        // The sign is drawn anew for each frame, not each step, so the picture can jump sideways
        // within a step while its vertical offset holds.
        m_nHorizontalSign = (CrtRand() & 1) ? -1 : 1;
        dx = bEven ? m_nHorizontalSign * a : -m_nHorizontalSign * a;
        dy = bEven ? a : -a;
    }
    const int sx = dx < 0 ? -dx : 0, sy = dy < 0 ? -dy : 0;
    const int tx = dx > 0 ? dx : 0, ty = dy > 0 ? dy : 0;
    // With dx = -20 the copy starts at source column 20, lands at column 0 and is 780 wide; the
    // black strip then fills columns 780 to 799.
    d->Blt(tx, ty, W - (dx < 0 ? -dx : dx), H - (dy < 0 ? -dy : dy), s, sx, sy, 0);
    if (dx > 0) d->FillRect(0, 0, dx, H, 0, 0, 0);
    if (dx < 0) d->FillRect(W + dx, 0, -dx, H, 0, 0, 0);
    if (dy > 0) d->FillRect(0, 0, W, dy, 0, 0, 0);
    if (dy < 0) d->FillRect(0, H + dy, W, -dy, 0, 0, 0);
}

void CEarthquake::Update() {
    if (!BeginFrame()) return;
    const DWORD dwNow = EffectNow();
    const bool bDue = dwNow - m_dwLastStepTime >= m_dwStepTime;
    DrawShaken(Amplitude(static_cast<DWORD>(m_nStep)));
    if (!bDue) return;
    if (m_nStep >= 16) {
        // The count is compared before it is lowered: starting from 3, cycles end with 3, 2 and 1,
        // and the last one calls End.
        if (m_nCyclesLeft-- <= 1) {
            End();
            return;
        }
        m_nStep = 0;
    } else {
        ++m_nStep;
    }
    m_dwLastStepTime = dwNow;
}
