// The layer's menu bar: which clicks it keeps from the client area, how
// drop-downs open, switch and close, which items can be chosen, and what it
// paints (texts, check marks, greyed items) from the menu model.
#include <gtest/gtest.h>

#include <vector>

#include "platform/menu_bar.h"

namespace {

const char kFile[] = "\xCC" "\xA7" "\xB2" "\xD9" "(&F)";                                          // ﾌｧｲﾙ(&F)
const char kSave[] = "\x83\x5A" "\x81\x5B" "\x83\x75" "(&S)";                                     // セーブ(&S)
const char kLoad[] = "\x83\x8D" "\x81\x5B" "\x83\x68" "(&L)";                                     // ロード(&L)
const char kTitle[] = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x89\xE6\x96\xCA\x82\xC9\x96\xDF\x82\xE9" "(&T)";  // タイトル画面に戻る(&T)
const char kMenuBack[] = "\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xC9\x96\xDF\x82\xE9" "(&T)";        // メニューに戻る(&T)
const char kQuit[] = "\x83\x51\x81\x5B\x83\x80\x82\xF0\x8F\x49\x97\xB9\x82\xB7\x82\xE9" "(&E)";     // ゲームを終了する(&E)
const char kOptions[] = "\xB5\xCC\xDF\xBC\xAE\xDD" "(&O)";                                        // ｵﾌﾟｼｮﾝ(&O)
const char kScreen[] = "\xBD\xB8\xD8\xB0\xDD\x90\xDD\x92\xE8" "(&S)";                             // ｽｸﾘｰﾝ設定(&S)
const char kWindow[] = "\xB3\xA8\xDD\xC4\xDE\xB3";                                                // ｳｨﾝﾄﾞｳ
const char kFull[] = "\xCC\xD9\xBD\xB8\xD8\xB0\xDD";                                              // ﾌﾙｽｸﾘｰﾝ
const char kOptionSettings[] = "\xB5\xCC\xDF\xBC\xAE\xDD\x90\xDD\x92\xE8" "(&O)";                 // ｵﾌﾟｼｮﾝ設定(&O)

QmMenuItem Item(const char* text, UINT id, bool grayed = false, bool checked = false) {
    QmMenuItem i;
    i.text = text;
    i.id = id;
    i.grayed = grayed;
    i.checked = checked;
    return i;
}

QmMenuItem Separator() {
    QmMenuItem i;
    i.separator = true;
    return i;
}

QmMenuItem Popup(const char* text, std::vector<QmMenuItem> children) {
    QmMenuItem i;
    i.text = text;
    i.popup = true;
    i.children = std::move(children);
    return i;
}

// The game's menu bar: File and Options.
std::vector<QmMenuItem> GameMenu(const char* titleText = kTitle, bool loadGrayed = false,
                                 bool windowChecked = true) {
    return {
        Popup(kFile, {Item(kSave, 40102), Item(kLoad, 40103, loadGrayed), Item(titleText, 40088),
                      Separator(), Item(kQuit, 40047)}),
        Popup(kOptions, {Popup(kScreen, {Item(kWindow, 40015, false, windowChecked),
                                         Item(kFull, 40016, false, !windowChecked)}),
                         Item(kOptionSettings, 40147)}),
    };
}

class MenuBar : public ::testing::Test {
protected:
    void SetUp() override {
        bar.SetGeometry(800, 20);
        bar.SetModel(GameMenu());
        bar.onCommand = [this](UINT id) { commands.push_back(id); };
        bar.onClosed = [this] { ++closed; };
    }
    // Centre of a box.
    static int Cx(const QmMenuBar::Box& b) { return (b.left + b.right) / 2; }
    static int Cy(const QmMenuBar::Box& b) { return (b.top + b.bottom) / 2; }
    void Click(const QmMenuBar::Box& b) {
        EXPECT_TRUE(bar.OnButtonDown(Cx(b), Cy(b)));
        EXPECT_TRUE(bar.OnButtonUp(Cx(b), Cy(b)));
    }
    void Hover(const QmMenuBar::Box& b) { EXPECT_TRUE(bar.OnMouseMove(Cx(b), Cy(b))); }

    QmMenuBar bar;
    std::vector<UINT> commands;
    int closed = 0;
};

TEST_F(MenuBar, ClicksOnTheBarNeverReachTheClientArea) {
    struct {
        int x, y;
        bool mine;
    } rows[] = {{1, 1, true}, {799, 19, true}, {700, 10, true}, {10, 20, false}, {400, 300, false}, {10, -1, false}};
    for (auto r : rows) {
        EXPECT_EQ(bar.OnMouseMove(r.x, r.y), r.mine) << r.x << "," << r.y;
        EXPECT_EQ(bar.OnButtonDown(r.x, r.y), r.mine) << r.x << "," << r.y;
        EXPECT_EQ(bar.OnButtonUp(r.x, r.y), r.mine) << r.x << "," << r.y;
        bar.Close();
    }
    // A bar hidden in full screen lets everything through.
    bar.SetVisible(false);
    EXPECT_FALSE(bar.OnButtonDown(5, 5));
    EXPECT_FALSE(bar.IsOpen());
    EXPECT_TRUE(commands.empty());
}

TEST_F(MenuBar, ChoosingAnItemPostsItsCommandAndClosesTheDropDown) {
    Click(bar.TitleBox(0));
    ASSERT_TRUE(bar.IsOpen());
    EXPECT_EQ(closed, 0);
    Click(bar.RowBox(0, 0));
    EXPECT_EQ(commands, std::vector<UINT>{40102});
    EXPECT_FALSE(bar.IsOpen());
    EXPECT_EQ(closed, 1);  // the picture under the drop-down is repainted
    // Press on the title, drag down to an item and release there.
    const auto title = bar.TitleBox(0);
    EXPECT_TRUE(bar.OnButtonDown(Cx(title), Cy(title)));
    const auto quit = bar.RowBox(0, 4);
    Hover(quit);
    EXPECT_TRUE(bar.OnButtonUp(Cx(quit), Cy(quit)));
    EXPECT_EQ(commands, (std::vector<UINT>{40102, 40047}));
}

TEST_F(MenuBar, GreyedItemsAndSeparatorsCannotBeChosen) {
    bar.SetModel(GameMenu(kTitle, /*loadGrayed=*/true));
    Click(bar.TitleBox(0));
    Click(bar.RowBox(0, 1));  // the greyed load
    Click(bar.RowBox(0, 3));  // the separator
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(bar.IsOpen());
    Click(bar.RowBox(0, 2));
    EXPECT_EQ(commands, std::vector<UINT>{40088});
}

TEST_F(MenuBar, SubmenuOpensFromItsRow) {
    Click(bar.TitleBox(1));
    Hover(bar.RowBox(0, 0));  // ｽｸﾘｰﾝ設定
    const auto full = bar.RowBox(1, 1);
    ASSERT_GT(full.right, full.left);
    EXPECT_GE(full.left, bar.RowBox(0, 0).right - 8);  // beside the drop-down
    Hover(full);
    Click(full);
    EXPECT_EQ(commands, std::vector<UINT>{40016});
    // A click on the submenu's own row opens it as well.
    Click(bar.TitleBox(1));
    Click(bar.RowBox(0, 0));
    EXPECT_TRUE(bar.IsOpen());
    Click(bar.RowBox(1, 0));
    EXPECT_EQ(commands, (std::vector<UINT>{40016, 40015}));
}

TEST_F(MenuBar, DropDownsSwitchAndClose) {
    Click(bar.TitleBox(0));
    Hover(bar.TitleBox(1));  // moving along the bar while open switches menus
    const auto optionRow = bar.RowBox(0, 1);
    EXPECT_GE(optionRow.left, bar.TitleBox(1).left);
    // Clicking the open title closes it.
    Click(bar.TitleBox(1));
    EXPECT_FALSE(bar.IsOpen());
    EXPECT_EQ(closed, 1);
    // A click in the client area while open only closes the menu, and is kept from the game.
    Click(bar.TitleBox(0));
    EXPECT_TRUE(bar.OnButtonDown(700, 500));
    EXPECT_FALSE(bar.IsOpen());
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(commands.empty());
    // While open every move is the menu's.
    Click(bar.TitleBox(0));
    EXPECT_TRUE(bar.OnMouseMove(700, 500));
    // The model shrinking under an open menu closes it safely.
    bar.SetModel({});
    EXPECT_FALSE(bar.IsOpen());
    EXPECT_EQ(closed, 3);
}

struct Frame {
    std::vector<uint8_t> pixels;
    QmTextTarget target;
    Frame(int w, int h) : pixels(static_cast<size_t>(w) * 4 * h, 0x80) {
        target.bits = pixels.data();
        target.width = w;
        target.height = h;
        target.pitch = w * 4;
        target.format = 8888;
    }
    uint32_t At(int x, int y) const {
        const uint8_t* p = pixels.data() + static_cast<size_t>(y) * target.pitch + x * 4;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    // Pixels of a box (in frame coordinates) darker than the given level.
    int Dark(const QmMenuBar::Box& b, int dy, int level = 0x40) const {
        int n = 0;
        for (int y = b.top + dy; y < b.bottom + dy; ++y)
            for (int x = b.left; x < b.right; ++x) n += static_cast<int>(At(x, y) & 0xFF) < level;
        return n;
    }
    int Exactly(const QmMenuBar::Box& b, int dy, uint32_t rgb) const {
        int n = 0;
        for (int y = b.top + dy; y < b.bottom + dy; ++y)
            for (int x = b.left; x < b.right; ++x) n += At(x, y) == rgb;
        return n;
    }
};

TEST_F(MenuBar, PaintsTextsMarksAndGreyedItems) {
    Frame f(800, 200);
    bar.Paint(f.target, 0);
    // The bar covers its rows; the Japanese titles leave black ink.
    EXPECT_GT(f.Dark(bar.TitleBox(0), 0), 20);
    EXPECT_GT(f.Dark(bar.TitleBox(1), 0), 20);
    EXPECT_EQ(f.At(799, 19), 0xF0F0F0u);
    EXPECT_EQ(f.At(799, 20), 0x808080u);  // below the bar nothing is drawn while closed
    // The screen-mode submenu: a check mark beside the window item only.
    Click(bar.TitleBox(1));
    Hover(bar.RowBox(0, 0));
    Frame g(800, 200);
    bar.Paint(g.target, 0);
    auto markArea = [](QmMenuBar::Box r) { return QmMenuBar::Box{r.left, r.top, r.left + 20, r.bottom}; };
    EXPECT_GT(g.Dark(markArea(bar.RowBox(1, 0)), 0), 8);
    EXPECT_EQ(g.Dark(markArea(bar.RowBox(1, 1)), 0), 0);
    EXPECT_GT(g.Dark(bar.RowBox(1, 1), 0), 20);  // its text is there
    // The drop-down's bounds cover both panels.
    const RECT drop = bar.DropDownBounds();
    EXPECT_EQ(drop.top, 20);
    EXPECT_GE(drop.right, bar.RowBox(1, 0).right);
    bar.Close();
    EXPECT_EQ(bar.DropDownBounds().right, 0);
    // A greyed item is drawn in grey, never in black.
    bar.SetModel(GameMenu(kTitle, /*loadGrayed=*/true));
    Click(bar.TitleBox(0));
    Frame h(800, 200);
    bar.Paint(h.target, 0);
    EXPECT_GT(h.Exactly(bar.RowBox(0, 1), 0, 0x6D6D6D), 20);
    EXPECT_EQ(h.Exactly(bar.RowBox(0, 1), 0, 0x000000), 0);
    EXPECT_GT(h.Exactly(bar.RowBox(0, 0), 0, 0x000000), 20);
}

// The same menu item can change its text while the game runs.
TEST_F(MenuBar, TextsChangedAtRunTimeAreShown) {
    Click(bar.TitleBox(0));
    Frame before(800, 200);
    bar.Paint(before.target, 0);
    bar.SetModel(GameMenu(kMenuBack));
    EXPECT_TRUE(bar.IsOpen());
    Frame after(800, 200);
    bar.Paint(after.target, 0);
    const auto row = bar.RowBox(0, 2);
    int differing = 0;
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = row.left; x < row.right; ++x) differing += before.At(x, y) != after.At(x, y);
    EXPECT_GT(differing, 20);
    // The other rows are as they were.
    const auto save = bar.RowBox(0, 0);
    for (int y = save.top; y < save.bottom; ++y)
        for (int x = save.left; x < save.right; ++x) ASSERT_EQ(before.At(x, y), after.At(x, y));
    Click(row);
    EXPECT_EQ(commands, std::vector<UINT>{40088});
}

// In full screen the bar is painted over the picture's top rows.
TEST_F(MenuBar, PaintsAtTheGivenTopRow) {
    Frame f(800, 100);
    bar.Paint(f.target, 30);
    EXPECT_EQ(f.At(799, 29), 0x808080u);
    EXPECT_EQ(f.At(799, 30), 0xF0F0F0u);
    EXPECT_EQ(f.At(799, 49), 0xF0F0F0u);
    EXPECT_EQ(f.At(799, 50), 0x808080u);
    EXPECT_GT(f.Dark(bar.TitleBox(0), 30), 20);
}

}  // namespace
