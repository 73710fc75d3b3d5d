/*
 * Covers the screen with a grid of equal tiles that all show the same frame of an animation, the
 * frame number following elapsed time. In sprite mode the frame is drawn over picture A; otherwise
 * it is tiled into a weight plane that mixes A with B. Start checks the input for the chosen mode
 * and sizes the grid, Update picks the frame, and End draws the last one before releasing the
 * plane.
 */
#include "effects/fade_tile.h"

#include "effects/effect_host.h"

CFadeTile::CFadeTile() { SetHandler(0, &CFadeTile::Update); }

CFadeTile::~CFadeTile() { SetHandler(0, &CTask::EmptyHandler); }

int CFadeTile::Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pA, CDirectDrawSurface* pB,
                     DWORD dwFrames, DWORD dwTileWidth, DWORD dwTileHeight, DWORD dwSpriteMode,
                     CDirectDrawSurface* pSheet, CAlphaMask* pPattern, DWORD dwWait) {
    // Zero sizes would be divisors below, and zero frames would make m_dwFrames - 1 wrap to a huge
    // number.
    if (!pDest || !pA || !pB || dwFrames == 0 || dwTileWidth == 0 || dwTileHeight == 0 ||
        dwTileWidth > kEffectScreenWidth || dwTileHeight > kEffectScreenHeight)
        return 0;
    if (dwSpriteMode ? !pSheet : (!pPattern || pPattern->IsEmpty())) return 0;
    m_WeightPlane.Release();
    if (!dwSpriteMode && m_WeightPlane.Create(kEffectScreenWidth, kEffectScreenHeight) != 0) return 0;
    m_dwStartTime = EffectNow();
    m_dwWait = dwWait;
    m_pDest = pDest;
    m_pA = pA;
    m_pB = pB;
    m_pSheet = pSheet;
    m_pPattern = pPattern;
    m_pWeights = m_WeightPlane.GetData();
    m_dwFrames = dwFrames;
    m_dwTileWidth = dwTileWidth;
    m_dwTileHeight = dwTileHeight;
    // Rounded up so that a partial tile covers the edge: 100-pixel tiles across a 640-pixel row
    // need 7 columns.
    m_nColumns = static_cast<int32_t>((kEffectScreenWidth + dwTileWidth - 1) / dwTileWidth);
    m_nRows = static_cast<int32_t>((kEffectScreenHeight + dwTileHeight - 1) / dwTileHeight);
    m_dwSpriteMode = dwSpriteMode ? 1 : 0;
    m_nLastFrame = -1;
    m_dwDuration = dwDuration ? dwDuration : 1;
    ComputeRates(m_dwDuration, m_dwFrames, &m_dwMsPerStep, &m_dwStepsPerTick);
    Begin();
    SetTransitionRunningFlag(1);
    return 1;
}

void CFadeTile::DrawFrame(int f) {
    const int tw = static_cast<int>(m_dwTileWidth), th = static_cast<int>(m_dwTileHeight);
    const int W = m_pDest->GetWidth(), H = m_pDest->GetHeight();
    if (m_dwSpriteMode) {
        for (int r = 0; r < m_nRows; ++r) {
            for (int c = 0; c < m_nColumns; ++c) {
                const int x = c * tw, y = r * th;
                const int w = x + tw > W ? W - x : tw, h = y + th > H ? H - y : th;
                if (w <= 0 || h <= 0) continue;
                // Picture A goes down first in each cell, or the previous frame's sprite would
                // show around the new one.
                m_pDest->Blt(x, y, w, h, m_pA, x, y, 0);
                m_pDest->Blt(x, y, w, h, m_pSheet, tw * f, 0, 2);
            }
        }
        return;
    }
    // The plane depends only on the frame number, so it is refilled just when that changes; the
    // blend itself runs on every call.
    if (f != m_nLastFrame) {
        m_nLastFrame = f;
        for (int r = 0; r < m_nRows; ++r)
            for (int c = 0; c < m_nColumns; ++c)
                m_WeightPlane.Blt(c * tw, r * th, tw, th, m_pPattern, tw * f, 0, 0);
    }
    m_pDest->MaskBlend(m_pA, m_pB, m_pWeights);
}

void CFadeTile::Update() {
    if (!BeginFrame()) return;
    DWORD k = (EffectNow() - m_dwStartTime) / m_dwMsPerStep;
    if (k == 0) {
        m_pDest->Blt(0, 0, m_pDest->GetWidth(), m_pDest->GetHeight(), m_pA, 0, 0, 0);
        return;
    }
    uint64_t qwFrame = static_cast<uint64_t>(m_dwStepsPerTick) * k;
    const int f = static_cast<int>(qwFrame >= m_dwFrames - 1 ? m_dwFrames - 1 : qwFrame);
    DrawFrame(f);
    if (static_cast<DWORD>(f) == m_dwFrames - 1) End();
}

void CFadeTile::End() {
    // This must come before the plane is released, because DrawFrame reads the weights.
    DrawFrame(static_cast<int>(m_dwFrames - 1));
    FinishCommon();
    m_Work.Free();
    m_WeightPlane.Release();
    m_SecondPlane.Release();
    m_pWeights = nullptr;
}
