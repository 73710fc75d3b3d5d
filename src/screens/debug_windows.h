// The frame of the developers' debug windows: the script viewer and the
// task viewer. The debug switch answers 0, so neither window is ever made;
// the script engine's notifications reach stubs that do nothing.
#pragma once

#include "engine/twl_window.h"

class CScriptViewer : public CTWLWindow {
public:
    CScriptViewer() = default;
    ~CScriptViewer() override = default;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        return NullWndProc(hwnd, msg, wParam, lParam);
    }
    LRESULT NullWndProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

    // The debug switch: off in every run.
    static uint32_t IsEnabled() { return 0; }
    // With the main window at start-up, with the script state when scripts load or run.
    uint32_t Attach(const void*) { return 0; }
    // Every executed line, and the task viewer's menu command.
    void Notify(intptr_t) {}
};

class CTaskViewerWindow : public CTWLWindow {
public:
    CTaskViewerWindow() = default;
    ~CTaskViewerWindow() override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        return NullWndProc(hwnd, msg, wParam, lParam);
    }
    LRESULT NullWndProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

    // Stores this object as the task viewer's instance (read by nothing).
    uint32_t SetInstance();
    static CTaskViewerWindow* GetInstance() { return s_pInstance; }
    // Moves the window to (x, y) keeping its size, repainting.
    void MoveTo(int x, int y);

private:
    static CTaskViewerWindow* s_pInstance;
};
