// What the player sees of the options dialog in the game's window: its
// first page drawn over the picture with legible Japanese labels, the
// caption, the tabs and the font sample. The window's own output is read
// back through the layer; with QM_DIALOG_PICTURE set it is also written
// there as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "graphics/font_draw.h"
#include "option_dialog_fixture.h"
#include "platform/menu_bar_window.h"
#include "platform/scenario.h"

#include "resources/resource_ids.h"
#include "support/japanese_font.h"

namespace {

using OptionDialogPicture = OptionDialogFixture;

TEST_F(OptionDialogPicture, TheFirstPageShowsItsJapaneseLabelsInTheWindow) {
    HFONT probe = CreateJapaneseFont(12);
    ASSERT_NE(probe, nullptr) << kNoJapaneseFont;
    DeleteObject(probe);
    // The game's window: its menu bar above the picture.
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_MENU_GAME));
    SetWindowPos(host.window, nullptr, 0, 0, 800, 640, SWP_NOMOVE | SWP_NOZORDER);
    SetMenu(host.window, menu);
    ScreenAttachWindow(host.window);
    uint32_t* picture = ScreenPixels();
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) picture[i] = 0x305070;
    ScreenPresent(RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});

    CFontDraw font;
    ASSERT_TRUE(font.CreateWorkDIB());
    host.font = &font;
    host.settings.windowColour[0] = 40;
    host.settings.windowColour[1] = 40;
    host.settings.windowColour[2] = 90;
    host.settings.antiAlias = 1;

    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    RECT labels{}, box{}, sample{}, tabs{};
    DialogScript script;
    script.Then([&](HWND d) {
        ASSERT_TRUE(QmMenuBarCaptureWindow(&shown, &w, &h));
        QmDialogWindowRect(GetDlgItem(d, 1032), &tabs);
        QmDialogWindowRect(Item(1, 1034), &box);
        QmDialogWindowRect(Item(1, 1053), &sample);
        // "フォント種類": the first static text of the page.
        HWND first = nullptr;
        for (HWND c = GetDlgItem(dialog.GetPage(1), -1); c; c = nullptr) first = c;
        QmDialogWindowRect(first, &labels);
        EndDialog(d, 0);
    });
    dialog.DoModal(1);
    ASSERT_EQ(w, SCREEN_WIDTH);
    const int bar = h - SCREEN_HEIGHT;
    auto at = [&](int x, int y) { return shown[static_cast<size_t>(y + bar) * w + x]; };
    auto ink = [&](const RECT& r, auto pred) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += pred(at(x, y));
        return n;
    };
    auto dark = [](uint32_t p) { return (p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60; };
    if (const char* out = std::getenv("QM_DIALOG_PICTURE")) QmWritePng(out, shown.data(), w, h);
    // The label of a check box, the static text and the tab labels carry ink.
    EXPECT_GT(ink(RECT{box.left + 18, box.top, box.right, box.bottom}, dark), 40);  // ｱﾝﾁｴｲﾘｱｽ
    EXPECT_GT(ink(labels, dark), 40);                                              // フォント種類
    EXPECT_GT(ink(RECT{tabs.left, tabs.top, tabs.right, tabs.top + 20}, dark), 100);
    // The sample: the window colour with white glyphs on it.
    EXPECT_EQ(at(sample.left + 3, sample.top + 3), 0x28285Au);
    EXPECT_GT(ink(sample, [](uint32_t p) { return p == 0xFFFFFF; }), 200);
    // The picture outside the dialog is untouched.
    EXPECT_EQ(at(5, 5), 0x305070u);
    SetMenu(host.window, nullptr);
    DestroyMenu(menu);
    ScreenAttachWindow(nullptr);
}

}  // namespace
