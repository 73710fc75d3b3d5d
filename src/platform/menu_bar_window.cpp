#include "platform/menu_bar_window.h"

#include <algorithm>

#include "platform/screen.h"
#include "platform/user32.h"

namespace {

struct Host {
    QmMenuBarHost host;
    QmMenuBar bar;
    bool installed = false;
    int height = 0;
    // The overlay: the bar and room for drop-downs below it, 0xAARRGGBB.
    std::vector<uint32_t> pixels;
    int width = SCREEN_WIDTH;
    int rows = 0;
    bool stale = true;
    bool lastMine = false;  // the last mouse message was the menu's
    uint64_t version = 0;   // counts redraws of the overlay
};

Host& H() {
    static Host h;
    return h;
}

void Redraw(Host& h) {
    h.rows = h.height + SCREEN_HEIGHT;
    h.pixels.assign(static_cast<size_t>(h.width) * h.rows, 0);
    QmTextTarget t;
    t.bits = reinterpret_cast<uint8_t*>(h.pixels.data());
    t.width = h.width;
    t.height = h.rows;
    t.pitch = h.width * 4;
    t.format = 8888;
    h.bar.Paint(t, 0);
    // Opaque where the bar and its drop-downs lie; the picture shows elsewhere.
    auto opaque = [&](int l, int top, int r, int b) {
        for (int y = std::max(top, 0); y < std::min(b, h.rows); ++y)
            for (int x = std::max(l, 0); x < std::min(r, h.width); ++x) h.pixels[static_cast<size_t>(y) * h.width + x] |= 0xFF000000u;
    };
    opaque(0, 0, h.width, h.height);
    const RECT drop = h.bar.DropDownBounds();
    opaque(drop.left, drop.top, drop.right, drop.bottom);
    h.stale = false;
    ++h.version;
}

ScreenOverlay Overlay(int w, int barHeight) {
    Host& h = H();
    if (!h.installed) return ScreenOverlay{};
    if (w != h.width || barHeight != h.height) {
        h.width = w;
        h.height = barHeight;
        h.bar.SetGeometry(w, barHeight);
        h.stale = true;
    }
    if (h.stale || h.pixels.empty()) {
        if (h.host.readModel) h.bar.SetModel(h.host.readModel());
        Redraw(h);
    }
    // Only the bar and the open drop-downs lie over the picture.
    const RECT drop = h.bar.DropDownBounds();
    const int rows = std::min(h.rows, drop.bottom > 0 ? std::max<int>(drop.bottom, barHeight) : barHeight);
    if (rows <= 0) return ScreenOverlay{};
    return ScreenOverlay{h.pixels.data(), h.width, rows, h.version};
}

// Shows the menu's new state at once, without waiting for the game's frame.
void Show(bool wholePicture) {
    H().stale = true;
    ScreenPresent(wholePicture ? RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT} : RECT{0, 0, 0, 0});
    if (wholePicture && H().host.repaint) H().host.repaint();
}

}  // namespace

void QmMenuBarInstall(QmMenuBarHost host, int height) {
    Host& h = H();
    h.host = std::move(host);
    h.height = height;
    h.installed = true;
    h.bar.SetGeometry(h.width, height);
    h.bar.SetVisible(true);
    h.bar.onCommand = [](UINT id) {
        if (H().host.postCommand) H().host.postCommand(id);
    };
    // The picture under a closed drop-down is shown whole again.
    h.bar.onClosed = [] { Show(true); };
    h.bar.SetModel(h.host.readModel ? h.host.readModel() : std::vector<QmMenuItem>{});
    h.stale = true;
    ScreenSetMenuBarHeight(height);
    ScreenSetMenuBarPainter(Overlay);
}

void QmMenuBarUninstall() {
    Host& h = H();
    if (!h.installed) return;
    h.bar.onClosed = nullptr;
    h.bar.Close();
    h.installed = false;
    h.host = QmMenuBarHost{};
    h.bar.SetModel({});
    h.pixels.clear();
    ScreenSetMenuBarPainter(nullptr);
    ScreenSetMenuBarHeight(0);
}

bool QmMenuBarInstalled() { return H().installed; }

void QmMenuBarModelChanged() {
    Host& h = H();
    if (!h.installed) return;
    h.bar.SetModel(h.host.readModel ? h.host.readModel() : std::vector<QmMenuItem>{});
    Show(false);
}

bool QmMenuBarMouse(UINT message, int x, int y) {
    Host& h = H();
    if (!h.installed) return false;
    // Marks and greying may have changed without a redraw request.
    if (h.host.readModel) h.bar.SetModel(h.host.readModel());
    // In full screen the bar takes input only while it is shown.
    const bool visible = !ScreenIsFullScreen() || ScreenIsMenuBarShown();
    if (h.bar.IsVisible() != visible) h.bar.SetVisible(visible);
    const bool wasOpen = h.bar.IsOpen();
    bool mine;
    switch (message) {
        case WM_MOUSEMOVE: mine = h.bar.OnMouseMove(x, y); break;
        case WM_LBUTTONDOWN: mine = h.bar.OnButtonDown(x, y); break;
        case WM_LBUTTONUP: mine = h.bar.OnButtonUp(x, y); break;
        default:
            // Other buttons and the wheel: the menu's while it is open or over the bar.
            mine = h.bar.IsOpen() || (visible && y >= 0 && y < h.height);
            break;
    }
    // Highlights and drop-downs change with the pointer: show them now (a
    // drop-down that just closed has shown the whole picture already).
    // Leaving the bar takes its highlight away.
    const bool justClosed = wasOpen && !h.bar.IsOpen();
    if ((mine || h.lastMine) && !justClosed) Show(false);
    h.lastMine = mine;
    return mine;
}

bool QmMenuBarCaptureWindow(std::vector<uint32_t>* pixels, int* width, int* height) {
    if (!H().installed) return false;
    return ScreenCaptureWindow(pixels, width, height);
}

void QmMenuBarCloseMenus() { H().bar.Close(); }

QmMenuBar* QmMenuBarGet() { return &H().bar; }

void QmMenuBarLastPaint(std::vector<uint32_t>* pixels, int* width, int* height) {
    Host& h = H();
    if (h.stale || h.pixels.empty()) Redraw(h);
    *pixels = h.pixels;
    *width = h.width;
    *height = h.rows;
}
