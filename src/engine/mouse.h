// The mouse receiver: keeps the last pointer position (client coordinates as
// the 16-bit words of the message) and captures the mouse while a button is
// held. It answers 0 to everything, so it hides no message.
#pragma once

#include "engine/msg_receiver.h"

class CMouse : public CMsgReceiver {
public:
    CMouse();
    ~CMouse() override = default;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    static POINT GetPos();
    void Register();

private:
    static UINT s_uX;
    static UINT s_uY;
};

class CMouseInput : public CMouse {};

extern CMouseInput g_Mouse;
CMouseInput* GetMouse();
