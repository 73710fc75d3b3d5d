// The application's window procedure: the menu bar's commands, the
// application-wide keys, the close command, the cursor and the size limits;
// and the menu's check marks and enabling.
#include "app/game_app.h"
#include "platform/imm32.h"
#include "platform/user32.h"
#include "resources/resource_ids.h"
#include "screens/config_panel.h"
#include "screens/debug_windows.h"
#include "screens/option_dialog.h"
#include "script/system_settings.h"

namespace {

// The "ｽｸﾘｰﾝ設定(&S)" submenu: first item of the second menu.
HMENU ScreenModeMenu(HWND hwnd) {
    HMENU bar = hwnd ? GetMenu(hwnd) : nullptr;
    HMENU options = bar ? GetSubMenu(bar, 1) : nullptr;
    return options ? GetSubMenu(options, 0) : nullptr;
}

}  // namespace

void CGameApp::UpdateScreenModeMenu() {
    UINT full = IsFullScreen();
    CheckMenu(IDM_WINDOW, full ? 0 : 1);
    CheckMenu(IDM_FULL_SCREEN, full ? 1 : 0);
}

void CGameApp::UpdateMenuChecks(const SystemSettings* settings) {
    int full = settings && settings->fullScreen == 1;
    CheckMenu(IDM_WINDOW, full ? 0 : 1);
    CheckMenu(IDM_FULL_SCREEN, full ? 1 : 0);
}

void CGameApp::CheckMenu(UINT id, int flag) {
    if (HMENU menu = ScreenModeMenu(GetWindow()->GetHandle()))
        CheckMenuItem(menu, id, MF_BYCOMMAND | (flag == 1 ? MF_CHECKED : MF_UNCHECKED));
}

void CGameApp::SetScreenMode(int full) {
    if ((IsFullScreen() ? 1 : 0) == (full ? 1 : 0)) return;
    SetDisplayFullScreen(full ? 1 : 0);
    UpdateScreenModeMenu();
}

void CGameApp::SetFullScreenSetting(int on) {
    if (SystemSettings* s = GetSettings()) s->fullScreen = on;
}

namespace {

UINT EnableItem(HWND hwnd, UINT id, int flag) {
    HMENU bar = hwnd ? GetMenu(hwnd) : nullptr;
    if (bar) {
        EnableMenuItem(bar, id, MF_BYCOMMAND | (flag ? MF_ENABLED : MF_GRAYED));
        DrawMenuBar(hwnd);
    }
    return 1;
}

}  // namespace

UINT CGameApp::EnableTitleMenu(int flag) { return EnableItem(GetWindow()->GetHandle(), IDM_RETURN_TO_TITLE, flag); }
UINT CGameApp::EnableSaveMenu(int flag) { return EnableItem(GetWindow()->GetHandle(), IDM_SAVE, flag); }
UINT CGameApp::EnableLoadMenu(int flag) { return EnableItem(GetWindow()->GetHandle(), IDM_LOAD, flag); }
UINT CGameApp::EnableOptionMenu(int flag) { return EnableItem(GetWindow()->GetHandle(), IDM_OPTIONS, flag); }

void CGameApp::SetMenuEnables(int title, int save, int load, int options) {
    EnableTitleMenu(title);
    EnableSaveMenu(save);
    EnableLoadMenu(load);
    EnableOptionMenu(options);
}

LRESULT CGameApp::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_DESTROY: PostQuitMessage(0); return 0;
        case WM_ERASEBKGND: return 1;  // the display repaints
        case WM_ACTIVATEAPP:
            // Another program took the focus: back to the window; the setting stays.
            if (wParam == 0 && IsFullScreen()) {
                SetDisplayFullScreen(0);
                UpdateScreenModeMenu();
            }
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT) SetCursor(m_hArrowCursor);
            return 0;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMaxSize = POINT{2000, 2000};
            info->ptMaxTrackSize = POINT{2000, 2000};
            return 0;
        }
        case WM_SYSKEYDOWN:
            if (wParam == VK_RETURN) {
                // Alt+Enter follows the setting, not the display: after the
                // focus was lost in full screen the first press only resets it.
                SystemSettings* s = GetSettings();
                int next = (s && s->fullScreen == 1) ? 0 : 1;
                if ((IsFullScreen() ? 1 : 0) != next) {
                    SetDisplayFullScreen(next);
                    UpdateScreenModeMenu();
                }
                SetFullScreenSetting(next);
            }
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                // The close box (and the desktop closing the window) asks
                // nothing; the E key and the menu's quit ask.
                RequestQuit();
                return 1;  // the system does not destroy the window
            }
            return (wParam & 0xFFF0) == SC_KEYMENU ? 1 : 0;  // F10 and Alt alone stay out of the bar
        case WM_KEYUP: return OnKeyUp(wParam);
        case WM_COMMAND: return OnMenuCommand(LOWORD(wParam));
        default: (void)hwnd; return 0;
    }
}

LRESULT CGameApp::OnKeyUp(WPARAM key) {
    switch (key) {
        case 'E':
            SceneStopAutoSkip();
            AskQuit();
            break;
        case 'T':
            SceneStopAutoSkip();
            // The settings panel asks its own question while it runs.
            if (!IsTransitionRunning() && !m_pConfigPanel->AskReturnToTitle(1)) ReturnToTitleByKey();
            break;
        case 'S': SceneStopAutoSkip(); break;
        case 'L': {
            if (!SavedGameForLoadKey() || IsMoviePlaying()) break;
            SceneStopAutoSkip();
            HMENU bar = GetMenu(GetWindow()->GetHandle());
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STATE;
            if (!bar || !GetMenuItemInfoA(bar, IDM_LOAD, FALSE, &info)) break;
            if (info.fState & (MFS_GRAYED | MFS_DISABLED)) break;
            if (!IsMenuActionAllowed()) break;
            SceneRequestLoad();
            break;
        }
        default: break;
    }
    return 0;
}

LRESULT CGameApp::OnMenuCommand(UINT id) {
    HWND hwnd = GetWindow()->GetHandle();
    switch (id) {
        case IDM_SAVE:
            if (!IsMoviePlaying() && IsMenuActionAllowed()) SceneRequestSave();
            break;
        case IDM_LOAD:
            if (!IsMoviePlaying() && IsMenuActionAllowed()) SceneRequestLoad();
            break;
        case IDM_RETURN_TO_TITLE: ReturnToTitleByMenu(); break;
        case IDM_QUIT: AskQuit(); break;
        case IDM_WINDOW:
            if (IsFullScreen()) {
                SetDisplayFullScreen(0);
                UpdateScreenModeMenu();
            }
            SetFullScreenSetting(0);
            break;
        case IDM_FULL_SCREEN: {
            HIMC ime = ImmGetContext(hwnd);
            ImmSetOpenStatus(ime, FALSE);
            ImmReleaseContext(hwnd, ime);
            if (!IsFullScreen()) {
                SetDisplayFullScreen(1);
                UpdateScreenModeMenu();
            }
            SetFullScreenSetting(1);
            break;
        }
        case IDM_OPTIONS: RequestConfigScreen(); break;
        // No menu item sends these: the options dialog at a page.
        case IDM_OPTIONS_FONT: m_pOptionDialog->DoModal(1); break;
        case IDM_OPTIONS_MESSAGE:
        case IDM_OPTIONS_WINDOW: m_pOptionDialog->DoModal(2); break;
        case IDM_OPTIONS_SOUND: m_pOptionDialog->DoModal(3); break;
        // Only the debug menu sends this: the task viewer to the pointer.
        case IDM_TASK_VIEWER: {
            POINT p{};
            GetCursorPos(&p);
            m_pTaskViewer->MoveTo(p.x, p.y);
            m_pScriptViewer->Notify(1);
            break;
        }
        default: break;
    }
    return 0;
}
