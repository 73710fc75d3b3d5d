// The main window's receivers in insertion order (at most 256): each message
// is offered to them in turn until one consumes it.
#pragma once

#include <vector>

#include "engine/critical_section.h"
#include "engine/msg_receiver.h"

class CMsgReceiverList {
public:
    static constexpr int kMaxReceivers = 256;

    CMsgReceiverList() = default;
    virtual ~CMsgReceiverList();

    UINT Add(CMsgReceiver* receiver, UINT noPause);
    LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Purge();
    UINT SetPause(UINT lo, UINT hi, UINT flag);

    int GetCount() const { return m_nCount; }
    CMsgReceiver* GetAt(int index) const { return m_vReceivers[static_cast<size_t>(index)]; }

private:
    CCriticalSection m_Lock;
    int m_nCount = 0;
    std::vector<CMsgReceiver*> m_vReceivers;
    int m_nDepth = 0;  // dispatches in progress; only the outermost purges
};
