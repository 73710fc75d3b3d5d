// The main window: a receiver itself, owner of the receiver list, and the
// window procedure that finds the object through the "TWL_CLASS" property.
#pragma once

#include "engine/msg_receiver.h"
#include "engine/msg_receiver_list.h"
#include "platform/user32.h"

class CTWLWindow : public CMsgReceiver {
public:
    CTWLWindow();
    ~CTWLWindow() override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    UINT Create();
    static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    CMsgReceiverList* GetReceivers() { return &m_Receivers; }
    HMENU SetMenu(HMENU menu);
    void SetClientSize(int w, int h);
    void CenterOnScreen();
    void Show(int cmdShow);
    void Move(int x, int y, int w, int h, BOOL repaint);
    void Destroy();
    void SetIgnoredMessage(UINT msg) { m_uIgnoredMessage = msg; }
    HWND GetHandle() const { return m_hWnd; }

private:
    UINT m_uIgnoredMessage = 0;
    CMsgReceiverList m_Receivers;
    WNDCLASSA m_WndClass{};
    HWND m_hWnd = nullptr;
};
