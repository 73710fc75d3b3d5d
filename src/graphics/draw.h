// The display: the primary surface (the screen) and the secondary surface
// every screen draws into. Its task presents the secondary surface once per
// frame and then holds the frame to the frame rate.
#pragma once

#include <cstdint>

#include "engine/frame_rate.h"
#include "engine/task.h"
#include "graphics/dib.h"
#include "graphics/direct_draw_manager.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/display_mode.h"

class CDraw : public CTask, public CDisplayMode {
public:
    CDraw();
    ~CDraw() override;

    // Returns 1.
    int32_t Init(HWND window, int32_t w, int32_t h, uint32_t fullScreen, uint32_t caps, uint32_t useDIB);
    void Flip();
    void Present();
    void PresentGDI();
    int32_t SetFullScreen(uint32_t on);
    int32_t SetFullScreenGDI(uint32_t on);
    void SetSkipFlip(uint32_t on) { m_bSkipFlip = on; }
    void SetFrameRate(uint32_t fps) { m_FrameRate.GetLimiter().SetRate(fps); }
    CFrameLimiter& GetFrameLimiter() { return m_FrameRate.GetLimiter(); }
    CDirectDrawSurface* GetSecondarySurface() { return &m_Secondary; }
    CDirectDrawSurface* GetPrimarySurface() { return &m_Primary; }
    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    static CDirectDrawManager* GetDirectDrawManager() { return &g_DirectDrawManager; }
    // The display that Init set up (null before and after it).
    static CDraw* GetDisplay() { return s_pDisplay; }

    uint32_t m_bSkipFlip;
    uint32_t m_bSwitching;
    CFrameRate m_FrameRate;
    CDirectDrawSurface m_Primary;
    CDirectDrawSurface m_Secondary;
    CDIB m_KeepPicture;

private:
    static CDraw* s_pDisplay;
};
