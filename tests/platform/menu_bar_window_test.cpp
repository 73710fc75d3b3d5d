// The menu bar on the main window: mouse messages it keeps, commands it
// posts, what it paints through the presenter (in a window and in full
// screen), and the whole picture shown again when a drop-down closes.
#include <gtest/gtest.h>

#include "platform/menu_bar_window.h"
#include "platform/screen.h"
#include "platform/user32.h"

namespace {

const char kFile[] = "\xCC\xA7\xB2\xD9" "(&F)";                          // ﾌｧｲﾙ(&F)
const char kSave[] = "\x83\x5A\x81\x5B\x83\x75" "(&S)";                  // セーブ(&S)
const char kQuit[] = "\x83\x51\x81\x5B\x83\x80\x82\xF0\x8F\x49\x97\xB9\x82\xB7\x82\xE9" "(&E)";  // ゲームを終了する(&E)

std::vector<QmMenuItem> Model() {
    QmMenuItem file;
    file.text = kFile;
    file.popup = true;
    QmMenuItem save;
    save.text = kSave;
    save.id = 40102;
    QmMenuItem quit;
    quit.text = kQuit;
    quit.id = 40047;
    file.children = {save, quit};
    return {file};
}

class MenuBarWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenReset();
        QmMenuBarHost host;
        host.readModel = [] { return Model(); };
        host.postCommand = [this](UINT id) { posted.push_back(id); };
        host.repaint = [this] { ++repaints; };
        QmMenuBarInstall(host, 20);
    }
    void TearDown() override {
        QmMenuBarUninstall();
        ScreenAttachWindow(nullptr);
        ScreenReset();
    }
    void Click(int x, int y) {
        QmMenuBarMouse(WM_LBUTTONDOWN, x, y);
        QmMenuBarMouse(WM_LBUTTONUP, x, y);
    }
    std::vector<UINT> posted;
    int repaints = 0;
};

TEST_F(MenuBarWindow, ChoosingPostsTheCommandAndAsksForAWholeRepaint) {
    EXPECT_TRUE(QmMenuBarMouse(WM_LBUTTONDOWN, 10, 10));
    EXPECT_TRUE(QmMenuBarMouse(WM_LBUTTONUP, 10, 10));
    ASSERT_TRUE(QmMenuBarGet()->IsOpen());
    const auto row = QmMenuBarGet()->RowBox(0, 1);
    // Everything is the menu's while it is open, even far below it.
    EXPECT_TRUE(QmMenuBarMouse(WM_MOUSEMOVE, 600, 500));
    EXPECT_TRUE(QmMenuBarMouse(WM_RBUTTONDOWN, 600, 500));
    Click((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    EXPECT_EQ(posted, std::vector<UINT>{40047});
    EXPECT_FALSE(QmMenuBarGet()->IsOpen());
    EXPECT_EQ(repaints, 1);  // the window repaints its whole picture
    // Below the bar, a closed menu lets the game have the mouse.
    EXPECT_FALSE(QmMenuBarMouse(WM_LBUTTONDOWN, 10, 30));
    EXPECT_FALSE(QmMenuBarMouse(WM_MOUSEMOVE, 10, 30));
}

TEST_F(MenuBarWindow, FullScreenBarTakesInputOnlyWhileShown) {
    ScreenSetFullScreen(true);
    ScreenSetMenuBarShown(false);
    EXPECT_FALSE(QmMenuBarMouse(WM_LBUTTONDOWN, 10, 5));
    EXPECT_FALSE(QmMenuBarGet()->IsOpen());
    ScreenSetMenuBarShown(true);
    EXPECT_TRUE(QmMenuBarMouse(WM_LBUTTONDOWN, 10, 5));
    EXPECT_TRUE(QmMenuBarGet()->IsOpen());
    QmMenuBarCloseMenus();
    ScreenSetFullScreen(false);
}

TEST_F(MenuBarWindow, PaintsTheBarAndItsDropDown) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    QmMenuBarLastPaint(&px, &w, &h);
    ASSERT_EQ(w, SCREEN_WIDTH);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
    EXPECT_EQ(at(799, 0) >> 24, 0xFFu);   // the bar is opaque
    EXPECT_EQ(at(10, 30) >> 24, 0u);      // the picture shows below it
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) ink += (at(x, y) & 0xFFFFFF) == 0;
    EXPECT_GT(ink, 20);  // the title's text
    Click(10, 10);
    QmMenuBarLastPaint(&px, &w, &h);
    const RECT drop = QmMenuBarGet()->DropDownBounds();
    EXPECT_EQ(at(drop.left + 2, drop.top + 2) >> 24, 0xFFu);
    EXPECT_EQ(at(drop.right + 2, drop.top + 2) >> 24, 0u);
    QmMenuBarCloseMenus();
}

}  // namespace
