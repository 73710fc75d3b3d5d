#include "engine/twl_app.h"

#include <string>

#include "engine/error_log.h"
#include "engine/mouse.h"
#include "graphics/blend_tables.h"
#include "graphics/effect_table.h"
#include "platform/clock.h"
#include "platform/dsound_output.h"
#include "platform/kernel32.h"
#include "platform/screen.h"
#include "platform/user32.h"

CTWLApp* g_pApp = nullptr;
HINSTANCE g_hInstance = nullptr;
HICON g_hIcon = nullptr;

namespace {
// Paths of any length: no fixed buffer.
std::string g_StartDirectory;
char g_WindowTitle[256];
char g_WindowClassName[256];

std::string CurrentDirectoryWithBackslash() {
    DWORD need = GetCurrentDirectoryA(0, nullptr);
    std::string dir(need, '\0');
    DWORD got = GetCurrentDirectoryA(need, dir.data());
    dir.resize(got < need ? got : 0);
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    return dir;
}
}  // namespace

const char* GetWindowTitle() { return g_WindowTitle; }
const char* GetWindowClassName() { return g_WindowClassName; }
const char* GetStartDirectory() { return g_StartDirectory.c_str(); }

CTWLApp::CTWLApp() {
    SetReceiverName("CTWLApp");
    {
        // A picture's constructor runs the processor test of the blend loops.
        CDIB probe;
        BuildBlendTables();
    }
}

CTWLApp::~CTWLApp() {
    if (g_pApp == this) g_pApp = nullptr;
}

LRESULT CTWLApp::WndProc(HWND, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return 0;
}

void CTWLApp::SetInstanceInfo(HINSTANCE instance, HINSTANCE, LPSTR, int, WORD iconId, UINT titleId, UINT classId) {
    g_hInstance = instance;
    g_hIcon = LoadIconA(instance, MAKEINTRESOURCEA(iconId));
    LoadStringA(instance, titleId, g_WindowTitle, sizeof g_WindowTitle);
    LoadStringA(instance, classId, g_WindowClassName, sizeof g_WindowClassName);
}

UINT CTWLApp::GetScreenSize(int* w, int* h) const {
    if (w) *w = m_nClientWidth;
    if (h) *h = m_nClientHeight;
    return 0;
}

UINT CTWLApp::Init(UINT width, UINT height, UINT surfaceCaps, UINT useDib) {
    g_StartDirectory = CurrentDirectoryWithBackslash();
    g_EffectTable.StartBuild(static_cast<int>(width), static_cast<int>(height));
    m_nClientWidth = static_cast<int>(width);
    m_nClientHeight = static_cast<int>(height);

    g_ErrorLog.Printf("CreateWindow");
    if (!m_Window.Create()) {
        MessageBoxA(nullptr, "Create Window error.", "err", MB_OK);
        return 0;
    }
    g_ErrorLog.Printf("CreateWindow done");
    g_pApp = this;
    m_Window.GetReceivers()->Add(this, 1);

    g_ErrorLog.Printf("CDraw Initializing");
    if (!m_Draw.Init(m_Window.GetHandle(), static_cast<int32_t>(width), static_cast<int32_t>(height), 0, surfaceCaps,
                     useDib))
        return 0;
    g_ErrorLog.Printf("CDraw Initalized");
    m_Window.GetReceivers()->Add(m_Draw.GetSecondarySurface(), 1);
    OpenSoundDevice();

    g_Mouse.Register();
    m_Window.SetClientSize(m_nClientWidth, m_nClientHeight);
    m_Window.CenterOnScreen();
    ShowWindow(m_Window.GetHandle(), SW_SHOW);

    Run();

    m_Window.Destroy();
    return 0;
}

void CTWLApp::OpenSoundDevice() {
    // Without a sound device the game plays in silence: a failure is logged,
    // never a reason to stop.
    HRESULT hr = m_SoundManager.Init(m_Window.GetHandle());
    if (FAILED(hr)) g_ErrorLog.Printf("CSoundManager::Init failed %08X", static_cast<unsigned>(hr));
    m_Window.GetReceivers()->Add(&m_SoundManager, 1);
}

UINT CTWLApp::Run() {
    MSG msg;
    for (;;) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) continue;
        if (!GetMessageA(&msg, nullptr, 0, 0)) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

void CTWLApp::IdleUntilNextFrame(DWORD waitsBefore) {
    // In virtual time the sound is mixed up to the clock before the next
    // frame: a frame that costs little must not outrun the output's thread,
    // or the streams' refills would see cursors left behind.
    if (QmIsVirtualTime()) DirectSoundOutputCatchUp();
    CFrameLimiter& limiter = m_Draw.GetFrameLimiter();
    ScreenSetUnpaced(limiter.GetRate() == 0);
    if (limiter.GetRate() == 0) {
        // Skip mode runs flat out; a virtual clock still moves on a little
        // each pass, or nothing timed would ever come due.
        if (QmIsVirtualTime()) Sleep(1);
        return;
    }
    if (limiter.GetWaits() != waitsBefore) return;
    // Nothing paced this pass (the display is paused): rest a frame.
    DWORD ms = limiter.MsUntilNextFrame();
    if (ms == 0) ms = 1000 / limiter.GetRate();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
}

UINT CTWLApp::PumpMessage() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return 1;
    if (!GetMessageA(&msg, nullptr, 0, 0)) return 0;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return 1;
}
