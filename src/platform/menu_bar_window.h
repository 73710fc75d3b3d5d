// Inside the platform layer: the main window's menu bar, wired to the
// presenter (it paints the bar, and its drop-downs over the picture, after
// each frame) and to the window (which hands it mouse messages first and
// posts the commands it chooses). One window of the game has a menu.
#pragma once

#include <functional>
#include <vector>

#include "platform/menu_bar.h"

struct QmMenuBarHost {
    // The window's menu as the bar shows it.
    std::function<std::vector<QmMenuItem>()> readModel;
    // Posts WM_COMMAND with the chosen id to the window.
    std::function<void(UINT id)> postCommand;
    // Asks the window to repaint its whole picture (a drop-down closed).
    std::function<void()> repaint;
};

// Shows the bar (height rows) above the picture and takes over the
// presenter's bar painter; a second call replaces the host.
void QmMenuBarInstall(QmMenuBarHost host, int height);
// No menu any more (SetMenu with null, the window destroyed).
void QmMenuBarUninstall();
bool QmMenuBarInstalled();
// The model changed (DrawMenuBar): read it anew and show it.
void QmMenuBarModelChanged();
// A mouse message (WM_MOUSEMOVE, WM_*BUTTON*) at the presenter's logical
// position: in a window the bar's top row is y = 0 and the picture starts
// below it; in full screen the bar lies over the picture's top rows while
// it is shown. true: the message is the menu's and must not reach the client.
bool QmMenuBarMouse(UINT message, int x, int y);
// What the window shows once more presented: the bar, its drop-downs and
// the picture, 0x00RRGGBB rows of the renderer's output (screenshots and
// tests). false without a window to show in.
bool QmMenuBarCaptureWindow(std::vector<uint32_t>* pixels, int* width, int* height);
// Closes an open drop-down (focus lost, screen mode switched).
void QmMenuBarCloseMenus();
// The bar itself, for tests.
QmMenuBar* QmMenuBarGet();
// What the painter drew last: 0xAARRGGBB rows of the bar and the drop-downs
// (alpha 0 where the picture shows through), width * height.
void QmMenuBarLastPaint(std::vector<uint32_t>* pixels, int* width, int* height);
// Puts the bar on the window module's hooks (done once before main).
bool QmMenuBarRegisterHooks();
// Nothing; calling it links the hooks into a program.
void QmMenuBarLinkHooks();
