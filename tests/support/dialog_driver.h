// Drives the layer's dialogs as a player would: each step of a script runs
// when the dialog's message loop has nothing left to do, and injects the
// mouse or key events of the window the dialog is drawn in, so that they go
// the whole way through the layer's input routing. A script that runs out
// ends the dialog (with -2), so a test never waits for ever.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/dialog.h"
#include "platform/input_inject.h"

inline HWND DialogOwnerWindow(HWND hwnd) {
    while (GetParent(hwnd)) hwnd = GetParent(hwnd);
    return hwnd;
}

inline POINT DialogCentre(HWND control) {
    RECT r{};
    QmDialogWindowRect(control, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A press and release at (x, y) of the window's client area.
inline void DialogClickAt(HWND owner, int x, int y) {
    QmInjectMouseMove(owner, x, y);
    QmInjectMouseButton(owner, 1, true, x, y);
    QmInjectMouseButton(owner, 1, false, x, y);
}

inline void DialogClick(HWND control) {
    const POINT p = DialogCentre(control);
    DialogClickAt(DialogOwnerWindow(control), p.x, p.y);
}

// A click on a trackbar at the fraction (0 to 1) of its length.
inline void DialogClickTrack(HWND track, double at) {
    RECT r{};
    QmDialogWindowRect(track, &r);
    const int inset = 8;
    const int x = r.left + inset + static_cast<int>((r.right - r.left - 2 * inset) * at + 0.5);
    DialogClickAt(DialogOwnerWindow(track), x, (r.top + r.bottom) / 2);
}

inline void DialogKey(HWND owner, UINT vk) {
    QmInjectKey(owner, vk, true);
    QmInjectKey(owner, vk, false);
}

class DialogScript {
public:
    using Step = std::function<void(HWND dialog)>;
    DialogScript() {
        QmDialogSetIdleHook([this](HWND dialog) { Next(dialog); });
    }
    ~DialogScript() { QmDialogSetIdleHook(nullptr); }
    DialogScript& Then(Step step) {
        m_steps.push_back(std::move(step));
        return *this;
    }
    bool RanOut() const { return m_ranOut; }

private:
    void Next(HWND dialog) {
        if (m_steps.empty()) {
            m_ranOut = true;
            ADD_FAILURE() << "the dialog was still open when the script ended";
            EndDialog(dialog, -2);
            return;
        }
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(dialog);
    }
    std::deque<Step> m_steps;
    bool m_ranOut = false;
};
