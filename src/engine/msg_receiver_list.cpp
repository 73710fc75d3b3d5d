/*
 * Offers each window message to the receivers in the order they were added, and falls back to
 * default handling when none consumes it. Setting m_bRemoved makes Dispatch skip a receiver at
 * once, while Purge takes it out of the list when no dispatch is in progress. The list does not
 * own the receivers and deletes none.
 */
#include "engine/msg_receiver_list.h"

#include <algorithm>

#include "platform/user32.h"

CMsgReceiverList::~CMsgReceiverList() {
    m_Lock.Enter();
    m_vReceivers.clear();
    m_nCount = 0;
    m_Lock.Leave();
}

UINT CMsgReceiverList::Add(CMsgReceiver* receiver, UINT noPause) {
    if (m_nCount >= kMaxReceivers) return 0;
    if (std::find(m_vReceivers.begin(), m_vReceivers.end(), receiver) != m_vReceivers.end()) {
        // Still listed, perhaps waiting for a purge: this cancels the removal and keeps its old
        // place and no-pause flag.
        receiver->m_bRemoved = 0;
        return 1;
    }
    m_Lock.Enter();
    receiver->m_bNoPause = noPause;
    m_vReceivers.push_back(receiver);
    ++m_nCount;
    m_Lock.Leave();
    return 1;
}

LRESULT CMsgReceiverList::Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    m_Lock.Enter();
    ++m_nDepth;
    LRESULT result = 0;
    bool consumed = false;
    // By index: a receiver may add others (or cause a nested dispatch) while
    // the walk is on; entries are only taken out by the outermost purge.
    for (size_t i = 0; i < m_vReceivers.size(); ++i) {
        CMsgReceiver* r = m_vReceivers[i];
        if (r->m_bRemoved || r->m_bPaused) continue;
        result = r->WndProc(hwnd, msg, wParam, lParam);
        if (result != 0) {
            consumed = true;
            break;
        }
    }
    --m_nDepth;
    if (m_nDepth == 0) Purge();
    m_Lock.Leave();
    if (consumed) return result;
    if (GetWindowLongA(hwnd, DWL_DLGPROC) != 0) return 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void CMsgReceiverList::Purge() {
    if (m_nDepth > 0) return;
    auto keep = m_vReceivers.begin();
    // Compacts in place: kept entries move down over removed ones, in unchanged order.
    for (CMsgReceiver* r : m_vReceivers) {
        if (r->m_bRemoved) {
            // Cleared so that the receiver gets messages again if it is added later.
            r->m_bRemoved = 0;
            if (!r->m_bNoPause) r->m_bPaused = 0;
            --m_nCount;
        } else {
            *keep++ = r;
        }
    }
    m_vReceivers.erase(keep, m_vReceivers.end());
}

UINT CMsgReceiverList::SetPause(UINT lo, UINT hi, UINT flag) {
    for (CMsgReceiver* r : m_vReceivers)
        if (r->m_uGroup >= lo && r->m_uGroup <= hi && r->m_bNoPause != 1) r->m_bPaused = flag;
    return 0;
}
