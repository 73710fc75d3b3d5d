// The engine's application shell: the display, the main task list, the sound
// device and the main window, prepared by Init, which runs the application's
// Run and tears the window down.
#pragma once

#include <string>

#include "engine/msg_receiver.h"
#include "engine/task_manager.h"
#include "engine/twl_window.h"
#include "graphics/draw.h"
#include "platform/user32.h"
#include "sound/sound_manager.h"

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
    // The main loop's rest after a pass of the tasks: none in skip mode (a
    // frame rate of 0; a virtual clock moves on by 1 ms) or when the display already waited for its frame in
    // this pass (its wait count is no longer waitsBefore); else until the
    // next frame is due or a message arrives.
    void IdleUntilNextFrame(DWORD waitsBefore);

    CTaskManager* GetTaskManager() { return &m_TaskManager; }
    CTWLWindow* GetWindow() { return &m_Window; }
    CSoundManager* GetSoundManager() { return &m_SoundManager; }
    CDraw* GetDraw() { return &m_Draw; }
    UINT GetScreenSize(int* w, int* h) const;

private:
    void OpenSoundDevice();

    CDraw m_Draw;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    CTaskManager m_TaskManager;
    CSoundManager m_SoundManager;
    CTWLWindow m_Window;
};

extern CTWLApp* g_pApp;
extern HINSTANCE g_hInstance;
extern HICON g_hIcon;

const char* GetWindowTitle();
const char* GetWindowClassName();
// The current directory when Init ran, always ending in a backslash.
const char* GetStartDirectory();
