// Zooms a picture about its centre from one scale to another (1024 is its
// natural size): ZOOM-NORMAL, and ZOOM-ROTATION, which also turns it once
// for every 1024 units of scale.
#pragma once

#include "effects/effect.h"
#include "graphics/direct_draw_surface.h"

// The scale both zooms move along and its timing.
struct ZoomScale {
    DWORD dwDuration = 1;
    DWORD dwStartTime = 0;
    DWORD dwMsPerUnit = 1;
    DWORD dwUnitsPerTick = 1;
    DWORD dwGrowing = 0;
    float fFrom = 1024.0f;
    float fTo = 1024.0f;

    // False when the two scales are equal (nothing to zoom).
    bool Prepare(DWORD dwDurationMs, float fScaleFrom, float fScaleTo);
    // The scale after k ticks, limited to the scale to.
    float At(DWORD k) const;
};

class CZoomNormal : public CEffect {
public:
    CZoomNormal();
    ~CZoomNormal() override;

    // Returns 1 when started; 0, with nothing started, when the scales are
    // equal, a picture is missing or the work surface cannot be had.
    int Start(DWORD dwDuration, float fFrom, float fTo, CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture,
              DWORD dwWait);
    void Update();
    void End() override;
    // Draws the frame of the final scale at once and asks for the end.
    void Skip();
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    const ZoomScale& GetScale() const { return m_Scale; }

private:
    void DrawAt(float fScale);

    ZoomScale m_Scale;
    CDirectDrawSurface m_Work;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pPicture = nullptr;
};

class CZoomRotation : public CEffect {
public:
    CZoomRotation();
    ~CZoomRotation() override;

    int Start(DWORD dwDuration, float fFrom, float fTo, CDirectDrawSurface* pDest, CDirectDrawSurface* pPicture,
              DWORD dwWait);
    void Update();
    // The picture at the final scale, turned back to angle 0.
    void End() override;
    const ZoomScale& GetScale() const { return m_Scale; }

    // The turn shown at a scale: one full turn per 1024 units.
    static int AngleOf(float fScale) { return static_cast<int>(fScale) & 1023; }

private:
    void DrawAt(float fScale, int nAngle);

    ZoomScale m_Scale;
    CDirectDrawSurface m_Work;
    CDirectDrawSurface* m_pDest = nullptr;
    CDirectDrawSurface* m_pPicture = nullptr;
};
