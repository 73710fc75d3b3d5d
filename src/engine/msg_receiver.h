// Base of everything that receives the main window's messages.
#pragma once

#include <string>

#include "platform/win_types.h"

class CMsgReceiver {
public:
    CMsgReceiver() : m_strName("Default Name") {}
    virtual ~CMsgReceiver() = default;

    // Non-zero: the message is consumed and goes no further.
    virtual LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;

    void SetRemoved(UINT removed) { m_bRemoved = removed; }
    UINT IsRemoved() const { return m_bRemoved; }
    void SetReceiverName(const char* name) { m_strName = name ? name : ""; }
    const std::string& GetReceiverName() const { return m_strName; }

    UINT m_bRemoved = 0;
    UINT m_bPaused = 0;
    UINT m_bNoPause = 0;
    UINT m_uGroup = 0x80000000;

private:
    std::string m_strName;
};
