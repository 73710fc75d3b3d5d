// The message-receiver base of the display's objects (pictures, surfaces,
// the DirectDraw manager, the display).
#pragma once

#include <string>

#include "platform/win_types.h"

class CDrawReceiver {
public:
    explicit CDrawReceiver(const char* name) : m_strName(name) {}
    virtual ~CDrawReceiver() = default;
    virtual LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    void SetReceiverName(const char* name) { m_strName = name ? name : ""; }
    const std::string& GetReceiverName() const { return m_strName; }

private:
    std::string m_strName;
};
