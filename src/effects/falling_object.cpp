/*
 * Moves and draws one leaf of the weather effects. The constructor picks the cell size and frame
 * data for the sprite index and gives the leaf a random frame, tick, spin and angle, so that
 * leaves made together do not move in step. Move drifts the leaf through the base class and
 * advances its turning and animation; Draw then uses the projected position and scale to put the
 * current frame on the target. Both are installed as handlers, for phases 0 and 1.
 */
#include "effects/falling_object.h"

#include "graphics/direct_draw_surface.h"
#include "script/crt_rand.h"

namespace {

// The period counts calls of Move, not milliseconds. The frame changes once the tick exceeds it,
// so a period of 50 holds a frame for 51 calls.
struct LeafCell {
    int width, height, frames, period;
};

// Cells by sprite index: frames side by side from the sheet's left edge.
constexpr LeafCell kCells[CFallingObject::kSpriteCount] = {
    {48, 48, 6, 500}, {48, 48, 8, 50}, {48, 48, 8, 50},  {80, 64, 6, 500}, {80, 80, 8, 50},
    {112, 48, 8, 50}, {80, 64, 6, 500}, {80, 80, 8, 50}, {112, 48, 8, 50},
};

}  // namespace

CFallingObject::CFallingObject(CDirectDrawSurface* pTarget, CMatrix4* pView, UINT uSprite, CVector3* pWind,
                               CDirectDrawSurface* pSheet, CAlphaMask* pMask, float fDepth, float* pRangeX,
                               float* pRangeY, float* pRangeZ)
    : CWeatherParticle(pMask, fDepth, pRangeX, pRangeY, pRangeZ) {
    SetName("fallingobject");
    SetHandler(0, &CFallingObject::Move);
    SetHandler(1, &CFallingObject::Draw);
    if (uSprite < kSpriteCount) {
        const LeafCell& c = kCells[uSprite];
        m_nCellWidth = c.width;
        m_nCellHeight = c.height;
        m_nFrameCount = c.frames;
        m_nPeriod = c.period;
    }
    // No cell, no frames: one empty frame, so nothing divides by zero.
    m_nFrame = CrtRand() % (m_nFrameCount > 0 ? m_nFrameCount : 1);
    m_nTick = CrtRand() % 3;
    // Spin is added to the angle on each Move, in 1024ths of a turn: 4 takes 256 moves for a full
    // turn, and 0 leaves the leaf unturned.
    m_nSpin = CrtRand() % 10;
    m_nAngle = CrtRand() % 1024;
    SetSprite(pTarget, pView, uSprite, pWind, pSheet);
}

CFallingObject::~CFallingObject() = default;

void CFallingObject::SetSprite(CDirectDrawSurface* pTarget, CMatrix4* pView, UINT uSprite, CVector3* pWind,
                               CDirectDrawSurface* pSheet) {
    m_uSprite = uSprite;
    m_pSheet = pSheet;
    Aim(pTarget, pView, pWind);
}

void CFallingObject::Move() {
    DriftAndProject(0.0006f);
    ++m_nTick;
    m_nAngle = (m_nAngle + m_nSpin) % 1024;
    if (m_nTick > m_nPeriod) {
        ++m_nFrame;
        // The test uses >= so that a leaf without frames also goes back to 0.
        if (m_nFrame >= m_nFrameCount) m_nFrame = 0;
        m_nTick = 0;
    }
}

void CFallingObject::Draw() {
    // A cell width of 0 marks a leaf without a valid sprite; leaving here also protects the
    // division below.
    if (!m_bVisible || !m_pTarget || !m_pSheet || m_nCellWidth <= 0) return;
    int nSize = m_nScale / 6;
    if (nSize < 1) nSize = 2;
    // The zoom is the wanted width in 1024ths of the cell width. A scale of 144 gives a size of
    // 24, and with a 48 pixel cell a zoom of 512, half size.
    const float fZoom = static_cast<float>((nSize * 1024) / m_nCellWidth);
    const int sx = m_nFrame * m_nCellWidth;
    // Leaves at or past the depth limit are drawn through the mask, so that the scenery can cover
    // them; nearer ones are drawn without it.
    if (m_Position.z >= m_fDepth)
        m_pTarget->RotateZoomBltMasked(m_nScreenX, m_nScreenY, m_pSheet, sx, 0, m_nCellWidth, m_nCellHeight,
                                       m_nAngle, fZoom, m_pMask);
    else
        m_pTarget->RotateZoomBlt(m_nScreenX, m_nScreenY, m_pSheet, sx, 0, m_nCellWidth, m_nCellHeight, m_nAngle,
                                 fZoom);
}
