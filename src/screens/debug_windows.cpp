/*
 * Keeps a pointer to the current task viewer window and moves such a window without resizing it.
 */
#include "screens/debug_windows.h"

CTaskViewerWindow* CTaskViewerWindow::s_pInstance = nullptr;

CTaskViewerWindow::~CTaskViewerWindow() {
    // A newer window that has taken the pointer keeps it.
    if (s_pInstance == this) s_pInstance = nullptr;
}

uint32_t CTaskViewerWindow::SetInstance() {
    s_pInstance = this;
    return 0;
}

void CTaskViewerWindow::MoveTo(int x, int y) {
    RECT r{};
    if (!GetWindowRect(GetHandle(), &r)) return;
    MoveWindow(GetHandle(), x, y, r.right - r.left, r.bottom - r.top, TRUE);
}
