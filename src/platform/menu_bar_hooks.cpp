// The menu bar on the window module's hooks: a window given a menu gets the
// bar, the bar shows that menu as it is at each paint and mouse message, the
// window's mouse events go to the bar first, and a chosen item is posted to
// the window as WM_COMMAND.
#include "platform/menu_bar_window.h"
#include "platform/menu_model.h"
#include "platform/sdl_window.h"
#include "platform/user32.h"

namespace {

constexpr int kMaxItems = 64;
constexpr int kMaxDepth = 4;

HWND g_window = nullptr;
int g_lastX = 0;
int g_lastY = 0;

void ReadItems(HMENU menu, std::vector<QmMenuItem>* out, int depth) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && i < kMaxItems; ++i) {
        char text[256] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        text[sizeof text - 1] = '\0';
        QmMenuItem item;
        item.separator = (info.fType & MFT_SEPARATOR) != 0;
        item.checked = (info.fState & MFS_CHECKED) != 0;
        item.grayed = (info.fState & (MF_GRAYED | MF_DISABLED)) != 0;
        item.id = info.wID;
        if (!item.separator) item.text = text;
        if (info.hSubMenu && depth < kMaxDepth) {
            item.popup = true;
            ReadItems(info.hSubMenu, &item.children, depth + 1);
        }
        out->push_back(std::move(item));
    }
}

std::vector<QmMenuItem> ReadModel() {
    std::vector<QmMenuItem> items;
    if (HMENU menu = GetMenu(g_window)) ReadItems(menu, &items, 0);
    return items;
}

void Changed(HWND hwnd) {
    if (!GetMenu(hwnd)) {
        if (hwnd == g_window) {
            QmMenuBarUninstall();
            g_window = nullptr;
        }
        return;
    }
    if (hwnd != g_window || !QmMenuBarInstalled()) {
        g_window = hwnd;
        QmMenuBarHost host;
        host.readModel = ReadModel;
        host.postCommand = [](UINT id) { QmChooseMenuItem(g_window, id); };
        host.repaint = [] { InvalidateRect(g_window, nullptr, FALSE); };
        QmMenuBarInstall(host, QmGetMenuBarHeight(hwnd));
        return;
    }
    QmMenuBarModelChanged();
}

UINT ButtonMessage(const SDL_MouseButtonEvent& b) {
    const bool down = b.type == SDL_MOUSEBUTTONDOWN;
    switch (b.button) {
        case SDL_BUTTON_LEFT: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

bool Mouse(HWND hwnd, const SDL_Event& e) {
    if (hwnd != g_window || !QmMenuBarInstalled()) return false;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            g_lastX = e.motion.x;
            g_lastY = e.motion.y;
            return QmMenuBarMouse(WM_MOUSEMOVE, e.motion.x, e.motion.y);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            g_lastX = e.button.x;
            g_lastY = e.button.y;
            return QmMenuBarMouse(ButtonMessage(e.button), e.button.x, e.button.y);
        case SDL_MOUSEWHEEL: return QmMenuBarMouse(WM_MOUSEWHEEL, g_lastX, g_lastY);
        default: return false;
    }
}

}  // namespace

bool QmMenuBarRegisterHooks() {
    QmSetMenuBarChangedHook(Changed);
    QmSetMenuBarMouseHook(Mouse);
    return true;
}

namespace {
const bool g_registered = QmMenuBarRegisterHooks();
}  // namespace

// The text module calls this, so every program that draws text (the game
// among them) links the bar and its registration in.
void QmMenuBarLinkHooks() { (void)g_registered; }
