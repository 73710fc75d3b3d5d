// The window or full-screen geometry of the display, and the menu bar that
// full screen shows only while the pointer is at the top edge.
#pragma once

#include <cstdint>

#include "engine/msg_receiver.h"

class CDisplayMode : public CMsgReceiver {
public:
    CDisplayMode();
    ~CDisplayMode() override = default;
    LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    int32_t Init(HWND window, int32_t w, int32_t h, uint32_t fullScreen);
    uint32_t IsFullScreen() const { return m_bFullScreen; }
    RECT* GetFullScreenRect(RECT* out) const;
    void CenterWindow();
    void UpdateMenuBar(int32_t x, int32_t y);
    int32_t GetMenuOffset() const { return m_nMenuOffset; }

    // The screen width and height the engine sees (the picture's size while
    // in full screen).
    static int32_t ScreenWidth();
    static int32_t ScreenHeight();

    int32_t m_nMenuOffset;
    int32_t m_nDesktopWidth;
    int32_t m_nDesktopHeight;
    int32_t m_nGameWidth;
    int32_t m_nGameHeight;
    HWND m_hWnd;
    uint32_t m_bFullScreen;
};

// 1 while the menu bar is moved off the full screen.
extern uint32_t g_bMenuHidden;
