// The display: the primary surface (the screen) and the secondary surface
// every screen draws into, presented once per frame.
#pragma once

#include <cstdint>

#include "graphics/direct_draw_manager.h"
#include "graphics/direct_draw_surface.h"

class CDraw {
public:
    CDraw();
    ~CDraw();
    static CDirectDrawManager* GetDirectDrawManager() { return &g_DirectDrawManager; }
    // The display that Init set up (null before).
    static CDraw* GetDisplay() { return s_pDisplay; }
    void Flip();
    CDirectDrawSurface* GetSecondarySurface() { return &m_Secondary; }
    CDirectDrawSurface* GetPrimarySurface() { return &m_Primary; }

    CDirectDrawSurface m_Primary;
    CDirectDrawSurface m_Secondary;

private:
    static CDraw* s_pDisplay;
};
