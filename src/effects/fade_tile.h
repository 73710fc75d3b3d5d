// An animated tile pattern repeated over the screen: each tile plays the
// frames of a pattern sheet, drawn as a picture over the old picture
// (sprite mode) or used as the weights between the old and the new picture.
// Nothing in the game starts it.
#pragma once

#include "effects/effect.h"
#include "graphics/alpha_mask.h"
#include "graphics/direct_draw_surface.h"

class CFadeTile : public CEffect {
public:
    CFadeTile();
    ~CFadeTile() override;

    // The sheet holds the frames side by side, frame i at x = i × tile width:
    // pSheet (its alpha plane draws it) in sprite mode, pPattern (weights)
    // otherwise. Returns 1 when it runs; 0 without starting when a picture,
    // the sheet or the sizes are missing.
    int Start(DWORD dwDuration, CDirectDrawSurface* pDest, CDirectDrawSurface* pA, CDirectDrawSurface* pB,
              DWORD dwFrames, DWORD dwTileWidth, DWORD dwTileHeight, DWORD dwSpriteMode,
              CDirectDrawSurface* pSheet, CAlphaMask* pPattern, DWORD dwWait);
    void Update();
    // Draws the last frame once more, the common end step, then releases
    // the work surface and the planes.
    void End() override;

    DWORD GetMsPerStep() const { return m_dwMsPerStep; }
    DWORD GetStepsPerTick() const { return m_dwStepsPerTick; }

private:
    void DrawFrame(int f);

    DWORD m_dwDuration = 1;
    DWORD m_dwStartTime = 0;
    DWORD m_dwMsPerStep = 1;
    DWORD m_dwStepsPerTick = 1;
    DWORD m_dwFrames = 0;
    DWORD m_dwTileWidth = 0;
    DWORD m_dwTileHeight = 0;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pA = nullptr;
    CDirectDrawSurface* m_pB = nullptr;
    CDirectDrawSurface* m_pSheet = nullptr;
    CDirectDrawSurface m_Work;
    CAlphaMask m_WeightPlane;
    uint8_t* m_pWeights = nullptr;
    CAlphaMask m_SecondPlane;
    CAlphaMask* m_pPattern = nullptr;
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    DWORD m_dwSpriteMode = 0;
    int32_t m_nLastFrame = -1;
};
