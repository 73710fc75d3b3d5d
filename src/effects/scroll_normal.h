// Pans a screen-size window along a straight line across a picture larger
// than the screen: SCROLL-NORMAL, and the gallery's large pictures;
// CScrollNormal2 lays a fixed picture over the moving one.
#pragma once

#include "effects/effect.h"
#include "graphics/direct_draw_surface.h"

// The straight line both scrolls follow and its timing.
struct ScrollLine {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DWORD dwDuration = 1;
    DWORD dwStartTime = 0;
    DWORD dwMsPerPixel = 1;
    DWORD dwPixelsPerTick = 1;
    DWORD dwDistance = 0;
    double dAngle = 0.0;  // atan2(dx, dy): sine gives the share of x, cosine that of y
    int32_t nXSign = 1, nYSign = 1;

    // False when the two points coincide (nothing to scroll).
    bool Prepare(DWORD dwDurationMs, int32_t nX0, int32_t nY0, int32_t nX1, int32_t nY1);
    // The window's upper left corner after k ticks; true once it is the end point.
    bool PositionAt(DWORD k, int32_t* pX, int32_t* pY) const;
};

class CScrollNormal : public CEffect {
public:
    CScrollNormal();
    ~CScrollNormal() override;

    // Returns 1 when started; 0, with nothing started, when the two points
    // coincide or a picture is missing.
    int Start(DWORD dwDuration, int32_t x0, int32_t y0, int32_t x1, int32_t y1, CDirectDrawSurface* pDest,
              CDirectDrawSurface* pPicture, DWORD dwWait);
    void Update();
    void End() override;
    // The frame of the end point, on the destination and the game screen.
    void DrawFinal();
    // Where the end view is also kept (the scene's game screen); may be null.
    void SetGameScreen(CDirectDrawSurface* pScreen) { m_pGameScreen = pScreen; }
    const ScrollLine& GetLine() const { return m_Line; }

private:
    ScrollLine m_Line;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pPicture = nullptr;
    CDirectDrawSurface* m_pGameScreen = nullptr;
};

class CScrollNormal2 : public CEffect {
public:
    CScrollNormal2();
    ~CScrollNormal2() override;

    // As CScrollNormal::Start; pOverlay (may be null) is drawn through its
    // alpha at (nOverlayX, nOverlayY) on every frame.
    int Start(DWORD dwDuration, int32_t x0, int32_t y0, int32_t x1, int32_t y1, CDirectDrawSurface* pDest,
              CDirectDrawSurface* pPicture, DWORD dwWait, int32_t nOverlayX, int32_t nOverlayY,
              CDirectDrawSurface* pOverlay);
    void Update();
    void End() override;
    void DrawFinal();
    void SetGameScreen(CDirectDrawSurface* pScreen) { m_pGameScreen = pScreen; }
    const ScrollLine& GetLine() const { return m_Line; }

private:
    // The window at (x, y) with the overlay on it, composed in the work surface.
    void DrawAt(int32_t x, int32_t y);

    ScrollLine m_Line;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pPicture = nullptr;
    CDirectDrawSurface* m_pOverlay = nullptr;
    CDirectDrawSurface m_Work;
    int32_t m_nOverlayX = 0, m_nOverlayY = 0;
    CDirectDrawSurface* m_pGameScreen = nullptr;
};
