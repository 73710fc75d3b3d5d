// The game's menu on a real (headless) window: the bar comes with SetMenu,
// a click on it opens a drop-down and never reaches the window procedure,
// choosing an item posts WM_COMMAND, and run-time changes show.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input_inject.h"
#include "platform/menu_bar_window.h"
#include "platform/screen.h"
#include "platform/user32.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"

namespace {

std::vector<UINT>* g_clientMouse = nullptr;
std::vector<POINT>* g_clientMoves = nullptr;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_clientMouse && msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK) g_clientMouse->push_back(msg);
    if (g_clientMoves && msg == WM_MOUSEMOVE) g_clientMoves->push_back(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class MenuBarHooks : public ::testing::Test {
protected:
    void SetUp() override {
        g_clientMouse = &clientMouse;
        g_clientMoves = &clientMoves;
        QmSetResourceTable(&GetGameResources());
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = "QM_MENU_BAR_TEST";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, "QM_MENU_BAR_TEST", "bar", WS_CAPTION | WS_SYSMENU, 0, 0, 800, 640, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_MENU_GAME));
        ASSERT_NE(menu, nullptr);
        SetMenu(hwnd, menu);
        Drain();
    }
    void TearDown() override {
        SetMenu(hwnd, nullptr);
        DestroyWindow(hwnd);
        DestroyMenu(menu);
        Drain();
        g_clientMouse = nullptr;
        g_clientMoves = nullptr;
        QmSetResourceTable(nullptr);
    }
    std::vector<UINT> Drain() {
        std::vector<UINT> commands;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) break;
            if (m.message == WM_COMMAND) commands.push_back(LOWORD(m.wParam));
            DispatchMessageA(&m);
        }
        return commands;
    }
    // A click at bar coordinates (the bar's top-left is 0, 0).
    void ClickBar(int x, int y) {
        const int barTop = -QmMenuBarGet()->Height();
        QmInjectMouseButton(hwnd, 1, true, x, y + barTop);
        QmInjectMouseButton(hwnd, 1, false, x, y + barTop);
    }
    void ClickBox(const QmMenuBar::Box& b) { ClickBar((b.left + b.right) / 2, (b.top + b.bottom) / 2); }
    HWND hwnd = nullptr;
    HMENU menu = nullptr;
    std::vector<UINT> clientMouse;
    std::vector<POINT> clientMoves;
};

TEST_F(MenuBarHooks, TheGameMenuIsOnTheBar) {
    ASSERT_TRUE(QmMenuBarInstalled());
    const auto& model = QmMenuBarGet()->Model();
    ASSERT_EQ(model.size(), 2u);
    EXPECT_EQ(model[0].children.size(), 5u);
    EXPECT_TRUE(model[0].children[3].separator);
    EXPECT_EQ(model[0].children[4].id, IDM_QUIT);
    ASSERT_EQ(model[1].children.size(), 2u);
    EXPECT_TRUE(model[1].children[0].popup);
    EXPECT_TRUE(model[1].children[0].children[0].checked);  // the window mode, as the resource marks it
    EXPECT_EQ(model[1].children[1].id, IDM_OPTIONS);
    EXPECT_EQ(QmMenuBarGet()->Height(), GetSystemMetrics(SM_CYMENU));
}

TEST_F(MenuBarHooks, ChoosingPostsTheCommandAndTheWindowSeesNoClick) {
    ClickBox(QmMenuBarGet()->TitleBox(0));
    Drain();
    ASSERT_TRUE(QmMenuBarGet()->IsOpen());
    ClickBox(QmMenuBarGet()->RowBox(0, 0));
    EXPECT_EQ(Drain(), std::vector<UINT>{IDM_SAVE});
    EXPECT_FALSE(QmMenuBarGet()->IsOpen());
    EXPECT_TRUE(clientMouse.empty());
    // Below the bar the window has the mouse again.
    QmInjectMouseButton(hwnd, 1, true, 100, 100);
    QmInjectMouseButton(hwnd, 1, false, 100, 100);
    Drain();
    EXPECT_EQ(clientMouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(MenuBarHooks, APointerLeavingUpOntoTheBarLeavesTheClientArea) {
    // The window's last move must not be the point inside it the pointer
    // left from, or whatever was under it stays hovered.
    // (Moves still queued merge into one, so each is taken before the next.)
    for (POINT p : {POINT{300, 40}, POINT{300, 2}, POINT{300, -QmMenuBarGet()->Height() / 2},
                    POINT{320, -QmMenuBarGet()->Height() / 2}}) {
        QmInjectMouseMove(hwnd, p.x, p.y);
        Drain();
    }
    ASSERT_EQ(clientMoves.size(), 3u) << "one move more when the pointer leaves, none while it stays on the bar";
    EXPECT_EQ(clientMoves[1].y, 2);
    EXPECT_LT(clientMoves[2].y, 0);
    EXPECT_EQ(clientMoves[2].x, 300);
    // Back in the window the moves go on as before.
    QmInjectMouseMove(hwnd, 300, 50);
    Drain();
    ASSERT_EQ(clientMoves.size(), 4u);
    EXPECT_EQ(clientMoves[3].y, 50);
}

TEST_F(MenuBarHooks, GreyingAndTextsChangedAtRunTime) {
    EnableMenuItem(menu, IDM_LOAD, MF_BYCOMMAND | MF_GRAYED);
    const char back[] = "\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xC9\x96\xDF\x82\xE9" "(&T)";  // メニューに戻る(&T)
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<char*>(back);
    SetMenuItemInfoA(menu, IDM_RETURN_TO_TITLE, FALSE, &info);
    DrawMenuBar(hwnd);
    const auto& file = QmMenuBarGet()->Model()[0].children;
    EXPECT_TRUE(file[1].grayed);
    EXPECT_EQ(file[2].text, back);
    ClickBox(QmMenuBarGet()->TitleBox(0));
    Drain();
    ClickBox(QmMenuBarGet()->RowBox(0, 1));  // greyed: nothing
    EXPECT_TRUE(Drain().empty());
    ClickBox(QmMenuBarGet()->RowBox(0, 2));
    EXPECT_EQ(Drain(), std::vector<UINT>{IDM_RETURN_TO_TITLE});
    // A check mark moved without DrawMenuBar shows the next time the menu opens.
    CheckMenuItem(menu, IDM_WINDOW, MF_BYCOMMAND | MF_UNCHECKED);
    CheckMenuItem(menu, IDM_FULL_SCREEN, MF_BYCOMMAND | MF_CHECKED);
    ClickBox(QmMenuBarGet()->TitleBox(1));
    Drain();
    const auto& screen = QmMenuBarGet()->Model()[1].children[0].children;
    EXPECT_FALSE(screen[0].checked);
    EXPECT_TRUE(screen[1].checked);
    QmMenuBarCloseMenus();
}

// What the window shows: the bar with its Japanese titles above the
// picture, a drop-down over the picture while open, the picture after.
TEST_F(MenuBarHooks, TheWindowShowsTheBarAndItsDropDown) {
    ScreenAttachWindow(hwnd);
    uint32_t* picture = ScreenPixels();
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) picture[i] = 0x204080;
    ScreenPresent(RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(QmMenuBarCaptureWindow(&shown, &w, &h));
    const int bar = QmMenuBarGet()->Height();
    ASSERT_EQ(w, SCREEN_WIDTH);
    ASSERT_EQ(h, SCREEN_HEIGHT + bar);
    auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * w + x]; };
    EXPECT_EQ(at(799, 5), 0xF0F0F0u);
    EXPECT_EQ(at(799, bar), 0x204080u);
    auto ink = [&](const QmMenuBar::Box& b) {
        int n = 0;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) n += at(x, y) == 0;
        return n;
    };
    EXPECT_GT(ink(QmMenuBarGet()->TitleBox(0)), 30);  // ﾌｧｲﾙ(&F)
    EXPECT_GT(ink(QmMenuBarGet()->TitleBox(1)), 30);  // ｵﾌﾟｼｮﾝ(&O)
    ClickBox(QmMenuBarGet()->TitleBox(0));
    Drain();
    const auto row = QmMenuBarGet()->RowBox(0, 4);
    ASSERT_TRUE(QmMenuBarCaptureWindow(&shown, &w, &h));
    EXPECT_NE(at(row.left + 2, row.top + 2), 0x204080u);  // the drop-down covers the picture
    EXPECT_GT(ink(row), 30);                               // ゲームを終了する(&E)
    ClickBox(QmMenuBarGet()->TitleBox(0));                 // closes it
    Drain();
    ASSERT_TRUE(QmMenuBarCaptureWindow(&shown, &w, &h));
    EXPECT_EQ(at(row.left + 2, row.top + 2), 0x204080u);
    ScreenAttachWindow(nullptr);
}

// Frames presented a small changed part at a time (and some not at all,
// their pixels being as shown) leave the window showing exactly the whole
// picture, under its bar, also across a new renderer.
TEST_F(MenuBarHooks, PartialPresentsShowTheWholePicture) {
    ScreenAttachWindow(hwnd);
    uint32_t* picture = ScreenPixels();
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) picture[i] = 0x102030;
    ScreenPresent(RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    uint32_t seed = 7;
    auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 8; };
    const uint64_t uploadedBefore = ScreenGetStats().uploadedPixels;
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 20) {
            ScreenAttachWindow(nullptr);  // the next present makes a new renderer
            ScreenAttachWindow(hwnd);
        }
        const LONG x = next() % 760, y = next() % 560, w = 1 + next() % 40, h = 1 + next() % 40;
        if (frame % 3 != 0)  // every third frame asks for a present of unchanged pixels
            for (LONG yy = y; yy < y + h; ++yy)
                for (LONG xx = x; xx < x + w; ++xx) picture[yy * SCREEN_WIDTH + xx] = next() & 0xFFFFFF;
        ScreenPresent(RECT{x, y, x + w, y + h});
    }
    EXPECT_LT(ScreenGetStats().uploadedPixels - uploadedBefore, uint64_t{SCREEN_WIDTH} * SCREEN_HEIGHT * 2)
        << "small changes upload small rectangles";
    EXPECT_GE(ScreenGetStats().unchanged, 10u);
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(QmMenuBarCaptureWindow(&shown, &w, &h));
    const int bar = QmMenuBarGet()->Height();
    ASSERT_EQ(h, SCREEN_HEIGHT + bar);
    EXPECT_EQ(shown[static_cast<size_t>(5) * w + 799], 0xF0F0F0u) << "the bar";
    int wrong = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            wrong += shown[static_cast<size_t>(y + bar) * w + x] != (picture[y * SCREEN_WIDTH + x] & 0xFFFFFF);
    EXPECT_EQ(wrong, 0);
    ScreenAttachWindow(nullptr);
}

TEST_F(MenuBarHooks, NoMenuNoBar) {
    SetMenu(hwnd, nullptr);
    EXPECT_FALSE(QmMenuBarInstalled());
    SetMenu(hwnd, menu);
    EXPECT_TRUE(QmMenuBarInstalled());
}

// A window destroyed with its menu takes its bar with it.
TEST_F(MenuBarHooks, DestroyedWindowTakesItsBar) {
    HMENU own = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_MENU_GAME));
    HWND other = CreateWindowExA(0, "QM_MENU_BAR_TEST", "other", WS_CAPTION | WS_SYSMENU, 0, 0, 800, 640, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetMenu(other, own);
    ASSERT_TRUE(QmMenuBarInstalled());
    DestroyWindow(other);
    EXPECT_FALSE(QmMenuBarInstalled());
}

}  // namespace
