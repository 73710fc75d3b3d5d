/*
 * Gives the scene its access to the application, the display and the main window through one
 * shared object. It stores no pointers: each call looks up what it needs, and a missing
 * application, display or window yields null, 0, -1 or no action. The input methods work on the
 * calling thread's message queue.
 */
#include "app/app_scene_host.h"

#include "app/game_app.h"
#include "engine/archive.h"
#include "engine/error_log.h"
#include "engine/twl_app.h"
#include "graphics/draw.h"
#include "platform/user32.h"

namespace {
// Menu item 40088 and its two texts.
constexpr UINT kTitleMenuItem = 40088;
// The literal is split before C because C is a hex digit: unsplit, the escape \x83 would take it
// in as a third digit.
constexpr char kTitleMenuText[] = "\x83^\x83" "C\x83g\x83\x8B\x89\xE6\x96\xCA\x82\xC9\x96\xDF\x82\xE9(&T)";
}  // namespace

CTaskManager* CAppSceneHost::Tasks() { return g_pApp ? g_pApp->GetTaskManager() : nullptr; }

CMsgReceiverList* CAppSceneHost::Receivers() { return g_pApp ? g_pApp->GetWindow()->GetReceivers() : nullptr; }

CDirectDrawSurface* CAppSceneHost::SecondarySurface() {
    CDraw* draw = CDraw::GetDisplay();
    return draw ? draw->GetSecondarySurface() : nullptr;
}

CArchive* CAppSceneHost::PictureArchive() {
    CGameApp* app = GetGameApp();
    return app ? app->GetPictureArchive() : nullptr;
}

void CAppSceneHost::SetFrameRate(int fps) {
    // A negative rate becomes 0 before the cast, since -1 would otherwise turn into 4294967295.
    if (CDraw* draw = CDraw::GetDisplay()) draw->SetFrameRate(fps < 0 ? 0u : static_cast<uint32_t>(fps));
}

HWND CAppSceneHost::MainWindow() { return g_pApp ? g_pApp->GetWindow()->GetHandle() : nullptr; }

int CAppSceneHost::FindPicture(const char* name) {
    CArchive* archive = PictureArchive();
    const ArchiveEntry* entry = archive ? archive->Find(name) : nullptr;
    // Position 0 is a valid result, so a missing archive or entry is reported as -1.
    return entry ? static_cast<int>(entry->position) : -1;
}

void CAppSceneHost::Log(const char* message) { g_ErrorLog.Write(message); }

int CAppSceneHost::IsReplay() {
    CGameApp* app = GetGameApp();
    return app ? static_cast<int>(app->IsReplay()) : 0;
}

void CAppSceneHost::SetReplay(int on) {
    if (CGameApp* app = GetGameApp()) app->SetReplay(on ? 1 : 0);
}

CAppSceneHost& AppSceneHost() {
    static CAppSceneHost host;
    return host;
}

void CAppSceneHost::SetTitleMenuText(const char* text) {
    HWND hwnd = MainWindow();
    HMENU menu = hwnd ? GetMenu(hwnd) : nullptr;
    if (!menu) return;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE;
    info.fType = MFT_STRING;
    // A null text puts the default title back. The cast only satisfies the structure's non-const
    // field; setting an item does not write to the string.
    info.dwTypeData = const_cast<char*>(text ? text : kTitleMenuText);
    SetMenuItemInfoA(menu, kTitleMenuItem, FALSE, &info);
}

void CAppSceneHost::RequestQuit() {
    if (CGameApp* app = GetGameApp()) app->AskQuit();
}

void CAppSceneHost::FlushInputMessages() {
    // A key or click that ended a screen must not act again in the scene.
    MSG msg;
    // Equal lower and upper limits take out this one message type and leave the rest queued; the
    // loop ends when none is left.
    while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    }
    while (PeekMessageA(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) {
    }
}

void CAppSceneHost::FlushInputMessagesKeepingRelease() {
    // Whatever is still queued came after the press being handled, so the
    // first release in the queue ends that very press: put it back behind
    // the rest once the flush is done.
    MSG release{};
    const BOOL held = PeekMessageA(&release, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
    FlushInputMessages();
    if (held) PostMessageA(release.hwnd, release.message, release.wParam, release.lParam);
}

// The leading :: selects the Windows function; without it the method would call itself.
void CAppSceneHost::SetCursorPos(int x, int y) { ::SetCursorPos(x, y); }

void CAppSceneHost::PlaceCursorInWindow(int x, int y) {
    RECT r{};
    HWND hwnd = MainWindow();
    // The point is an offset from the window's outer corner, lowered by two menu heights. With the
    // window at (100, 50) and a menu height of 20, (10, 30) lands at (110, 120).
    if (!hwnd || !GetWindowRect(hwnd, &r)) return;
    ::SetCursorPos(r.left + x, r.top + 2 * GetSystemMetrics(SM_CYMENU) + y);
}
