/*
 * Loads the game and debug menus from the resource table and checks their texts, ids, check and
 * grey states, and the commands they post. The fixture puts the table in before each test and
 * takes it out after the menu is destroyed, so no test inherits another's changes to the items.
 * Texts pass through one helper that turns the Shift-JIS bytes of the ANSI calls into UTF-8, so
 * the expected strings can be written as they are shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/menu_model.h"
#include "platform/user32.h"
#include "resources/resources.h"

namespace {

// GetMenuStringA returns the bytes copied without the terminator, so a separator, or an item that
// isn't found, comes back as an empty string. The buffer holds 63 bytes and the terminator; a
// longer text would be compared cut short.
std::string Text(HMENU menu, UINT item, UINT flags) {
    char buf[64];
    int n = GetMenuStringA(menu, item, buf, sizeof buf, flags);
    return QmSjisToUtf8(std::string(buf, static_cast<size_t>(n)));
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table must be in place before LoadMenuA looks the id up. If the load fails, the
        // assertion skips the test body, but TearDown still runs.
        QmSetResourceTable(&GetGameResources());
        menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_MENU_GAME));
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        DestroyMenu(menu);
        QmSetResourceTable(nullptr);
    }
    HMENU menu = nullptr;
};

}  // namespace

TEST_F(MenuTest, GameMenuHasItsItemsIdsAndTexts) {
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(Text(menu, 0, MF_BYPOSITION), "ﾌｧｲﾙ(&F)");
    EXPECT_EQ(Text(menu, 1, MF_BYPOSITION), "ｵﾌﾟｼｮﾝ(&O)");
    HMENU file = GetSubMenu(menu, 0);
    struct {
        UINT id;
        const char* text;
    } items[] = {{40102, "セーブ(&S)"}, {40103, "ロード(&L)"}, {40088, "タイトル画面に戻る(&T)"}, {0, ""},
                 {40047, "ゲームを終了する(&E)"}};
    ASSERT_EQ(GetMenuItemCount(file), 5);
    // Positions count the separator too, so the five rows match the menu's order one to one. Id 0
    // marks the separator's row, where only the empty text is compared.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(file, static_cast<UINT>(i), MF_BYPOSITION), items[i].text);
        if (items[i].id) {
            EXPECT_EQ(GetMenuItemID(file, i), items[i].id);
        }
    }
    EXPECT_TRUE(GetMenuState(file, 3, MF_BYPOSITION) & MF_SEPARATOR);
    HMENU options = GetSubMenu(menu, 1);
    HMENU screen = GetSubMenu(options, 0);
    EXPECT_EQ(Text(options, 0, MF_BYPOSITION), "ｽｸﾘｰﾝ設定(&S)");
    EXPECT_EQ(Text(options, 40147, MF_BYCOMMAND), "ｵﾌﾟｼｮﾝ設定(&O)");
    EXPECT_EQ(Text(screen, 40015, MF_BYCOMMAND), "ｳｨﾝﾄﾞｳ");
    EXPECT_EQ(Text(screen, 40016, MF_BYCOMMAND), "ﾌﾙｽｸﾘｰﾝ");
    // Asked of the top menu, though the item sits two levels down under the options menu: a lookup
    // by command has to search the submenus as well.
    EXPECT_EQ(GetMenuState(menu, 40015, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED) << "marked in the resource";
    EXPECT_EQ(GetMenuState(menu, 40016, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(MenuTest, DebugMenuAddsItsThirdMenu) {
    HMENU debug = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_MENU_DEBUG));
    ASSERT_EQ(GetMenuItemCount(debug), 3);
    EXPECT_EQ(Text(debug, 2, MF_BYPOSITION), "ﾃﾞﾊﾞｯｸﾞ(&D)");
    EXPECT_EQ(Text(debug, 40019, MF_BYCOMMAND), "ｽｸﾘﾌﾟﾄﾋﾞｭｱ");
    EXPECT_EQ(Text(debug, 40021, MF_BYCOMMAND), "ﾀｽｸﾋﾞｭｱ");
    EXPECT_EQ(Text(debug, 40049, MF_BYCOMMAND), "ﾃﾞｨｽﾌﾟﾚｲﾌｫｰﾏｯﾄ");
    EXPECT_EQ(Text(debug, 40147, MF_BYCOMMAND), "ｵﾌﾟｼｮﾝ設定(&O)");
    // The fixture owns only the game menu, so this one is destroyed here.
    DestroyMenu(debug);
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(999)), nullptr);
}

TEST_F(MenuTest, ChecksGreysAndTextsChangeByCommandAcrossSubmenus) {
    // CheckMenuItem returns the state before the call: 40015 was marked by the resource and 40016
    // was not. An unknown id gives -1, seen as 0xFFFFFFFF in a DWORD.
    EXPECT_EQ(CheckMenuItem(menu, 40015, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 40016, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(menu, 40016, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(menu, 12345, MF_BYCOMMAND), 0xFFFFFFFF);

    EnableMenuItem(menu, 40103, MF_BYCOMMAND | MF_GRAYED);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 40103, FALSE, &info));
    EXPECT_TRUE(info.fState & MFS_GRAYED);
    EnableMenuItem(menu, 40103, MF_BYCOMMAND | MF_ENABLED);
    ASSERT_TRUE(GetMenuItemInfoA(menu, 40103, FALSE, &info));
    EXPECT_FALSE(info.fState & MFS_GRAYED);

    // The A functions take Shift-JIS, so the new text is converted first. Reading it back through
    // Text proves both directions.
    std::string replay = QmUtf8ToSjis("メニューに戻る(&T)");
    MENUITEMINFOA set{};
    set.cbSize = sizeof set;
    set.fMask = MIIM_TYPE;
    set.fType = MFT_STRING;
    set.dwTypeData = replay.data();
    ASSERT_TRUE(SetMenuItemInfoA(menu, 40088, FALSE, &set));
    EXPECT_EQ(Text(menu, 40088, MF_BYCOMMAND), "メニューに戻る(&T)");
    // On the way in cch is the buffer size with the terminator, on the way out the bytes copied
    // without it. The first two characters take two bytes each, so they fill four bytes and leave
    // the fifth for the zero.
    char small[5];
    MENUITEMINFOA get{};
    get.cbSize = sizeof get;
    get.fMask = MIIM_STRING;
    get.dwTypeData = small;
    get.cch = sizeof small;
    ASSERT_TRUE(GetMenuItemInfoA(menu, 40088, FALSE, &get));
    EXPECT_EQ(get.cch, 4u) << "a short buffer gets what fits, terminated";
    EXPECT_EQ(small[4], '\0');
}

TEST_F(MenuTest, ChoosingAnItemPostsItsCommandUnlessGreyed) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "QM_MENU_TEST";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "QM_MENU_TEST", "m", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // The redraw count runs on across tests, so only its rise from here is compared.
    unsigned redraws = QmMenuBarRedrawCount();
    SetMenu(hwnd, menu);
    EnableMenuItem(menu, 40102, MF_BYCOMMAND | MF_GRAYED);
    DrawMenuBar(hwnd);
    EXPECT_EQ(QmMenuBarRedrawCount(), redraws + 2);
    EXPECT_FALSE(QmChooseMenuItem(hwnd, 40102));
    EXPECT_TRUE(QmChooseMenuItem(hwnd, 40047));
    MSG m;
    // The greyed item was chosen first, so if it had posted anything, this would fetch its command
    // instead of 40047. The second peek shows that nothing else is queued.
    ASSERT_TRUE(PeekMessageA(&m, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(m.wParam), 40047);
    EXPECT_FALSE(PeekMessageA(&m, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // DestroyWindow also destroys a menu still attached to the window. Detaching it first leaves
    // it for TearDown to destroy once.
    SetMenu(hwnd, nullptr);
    DestroyWindow(hwnd);
}
