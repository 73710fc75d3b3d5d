// The engine's application shell: the main task list and the main window
// (with, as their modules land, the display and the sound device), prepared
// by Init, which runs the application's Run and tears the window down.
#pragma once

#include <string>

#include "engine/msg_receiver.h"
#include "engine/task_manager.h"
#include "engine/twl_window.h"
#include "graphics/draw.h"
#include "platform/user32.h"

class CTWLApp : public CMsgReceiver {
public:
    CTWLApp();
    ~CTWLApp() override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    virtual UINT Run();
    virtual UINT Init(UINT width, UINT height, UINT surfaceCaps, UINT useDib);

    static void SetInstanceInfo(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand,
                                WORD iconId, UINT titleId, UINT classId);
    // Handles at most one message: 0 on WM_QUIT, else 1 (also when none waits).
    static UINT PumpMessage();

    CTaskManager* GetTaskManager() { return &m_TaskManager; }
    CTWLWindow* GetWindow() { return &m_Window; }
    CDraw* GetDraw() { return &m_Draw; }
    UINT GetScreenSize(int* w, int* h) const;

private:
    CDraw m_Draw;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    CTaskManager m_TaskManager;
    // The sound device (CSoundManager) comes here, between the task manager and the window.
    CTWLWindow m_Window;
};

extern CTWLApp* g_pApp;
extern HINSTANCE g_hInstance;
extern HICON g_hIcon;

const char* GetWindowTitle();
const char* GetWindowClassName();
// The current directory when Init ran, always ending in a backslash.
const char* GetStartDirectory();
