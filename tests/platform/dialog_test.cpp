// The layer's dialogs: a modal dialog built from a template runs its own
// loop, takes the owner window's mouse and keys, tells its procedure what
// the player did with the messages a dialog expects, is drawn over the
// picture and gives the picture back when it ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/dialog_driver.h"
#include "platform/dialog.h"
#include "platform/resource_table.h"
#include "platform/screen.h"
#include "platform/user32.h"

namespace {

// The numbers start at 10 to stay clear of IDOK and IDCANCEL, which are 1 and 2 and share the
// dialog with them.
constexpr int kCheck = 10, kEdit = 11, kTrack = 12, kList = 13, kTab = 14, kRadioA = 15, kRadioB = 16;

// The order is the tab order that the keyboard test walks: check box, edit, trackbar, list.
// WS_GROUP on the first radio button opens the group in which one choice clears the other.
// Positions and sizes are in dialog units, not pixels.
const QmDialogItemTemplate kItems[] = {
    {"BUTTON", kCheck, "check", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10, 80, 12},
    {"EDIT", kEdit, "", WS_TABSTOP | ES_NUMBER, 10, 30, 40, 14},
    {"msctls_trackbar32", kTrack, "", WS_TABSTOP, 10, 50, 110, 18},
    {"LISTBOX", kList, "", WS_TABSTOP, 130, 10, 60, 60},
    {"BUTTON", kRadioA, "a", BS_AUTORADIOBUTTON | WS_GROUP, 10, 74, 40, 12},
    {"BUTTON", kRadioB, "b", BS_AUTORADIOBUTTON, 60, 74, 40, 12},
    {"BUTTON", IDOK, "OK", BS_PUSHBUTTON | WS_TABSTOP, 10, 100, 50, 14},
    {"BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 70, 100, 50, 14},
};
const QmDialogItemTemplate kTabItems[] = {
    {"SysTabControl32", kTab, "", WS_TABSTOP, 4, 4, 180, 120},
};
const QmDialogItemTemplate kPageItems[] = {
    {"BUTTON", kCheck, "on page", BS_AUTOCHECKBOX | WS_TABSTOP, 4, 4, 80, 12},
};
const QmDialogResource kDialogs[] = {
    {500, "test", WS_POPUP | WS_CAPTION, 200, 120, kItems, sizeof kItems / sizeof kItems[0]},
    {501, "tabs", WS_POPUP | WS_CAPTION, 190, 130, kTabItems, 1},
    {502, nullptr, DS_CONTROL | WS_CHILD, 170, 90, kPageItems, 1},
};

// TestProc writes here while the dialog runs; the tests read most of it after the loop has ended.
struct Log {
    std::vector<std::pair<int, int>> commands;  // id, code
    std::vector<std::pair<int, int>> scrolls;   // code, position
    std::vector<UINT> notifies;
    int inits = 0;
    HWND page = nullptr;
};
// Set by the fixture before a dialog runs, because TestProc uses it without a check.
Log* g_log = nullptr;

// One procedure serves the test dialog, the dialog with tabs and the page inside it, so their
// messages land in one log. TRUE tells the dialog code that the message was handled.
INT_PTR TestProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            ++g_log->inits;
            // A range up to 10 lets a click at 0.7 of the track mean position 7. In a dialog
            // without a trackbar or list these calls find no control and change nothing.
            SendDlgItemMessageA(dlg, kTrack, TBM_SETRANGEMAX, TRUE, 10);
            SendDlgItemMessageA(dlg, kList, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("one"));
            SendDlgItemMessageA(dlg, kList, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("two"));
            // Only the dialog with tabs gets past here. The page runs this same procedure when it
            // is created below, and having no tab control it does not create a page of its own.
            if (GetDlgItem(dlg, kTab)) {
                TCITEMA item{};
                item.mask = TCIF_TEXT;
                item.pszText = const_cast<char*>("first");
                SendDlgItemMessageA(dlg, kTab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
                item.pszText = const_cast<char*>("second");
                SendDlgItemMessageA(dlg, kTab, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item));
                g_log->page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(502), GetDlgItem(dlg, kTab), TestProc, 0);
                ShowWindow(g_log->page, SW_SHOW);
            }
            return TRUE;
        case WM_COMMAND:
            g_log->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
            // 7 and 3 differ from the button ids, so a test can tell that the result came from
            // EndDialog and not from the id of the button.
            if (LOWORD(wParam) == IDOK) EndDialog(dlg, 7);
            if (LOWORD(wParam) == IDCANCEL) EndDialog(dlg, 3);
            return TRUE;
        case WM_HSCROLL:
            // The position is asked of the trackbar while the message is handled, so the log shows
            // that the control had already moved when it told the dialog.
            g_log->scrolls.emplace_back(LOWORD(wParam), static_cast<int>(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0)));
            return TRUE;
        case WM_NOTIFY:
            g_log->notifies.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
            return TRUE;
        default: return FALSE;
    }
}

LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// Installs the test's dialog table, opens an owner window and paints a known picture before each
// test. Afterwards it puts the former table back and empties the message queue.
class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenReset();
        saved = QmGetResourceTable();
        table = QmResourceTable{nullptr, 0, nullptr, 0, nullptr, 0, kDialogs, sizeof kDialogs / sizeof kDialogs[0]};
        // The table in use is a member of the fixture, so TearDown has to put the saved one back
        // before the fixture goes.
        QmSetResourceTable(&table);
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "QmDialogTestOwner";
        // The result is not checked, since an earlier test may have registered the class already;
        // creating the window is what must succeed.
        RegisterClassA(&wc);
        owner = CreateWindowExA(0, "QmDialogTestOwner", "owner", WS_CAPTION, 0, 0, 800, 620, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        ShowWindow(owner, SW_SHOW);
        // A picture to draw over: every pixel different.
        uint32_t* p = ScreenPixels();
        // Multiplying by an odd number keeps the low 24 bits different for the first 16777216
        // indices, so a pixel moved or lost anywhere shows up in the comparison.
        for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) p[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
        ScreenPresent(RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
        before = ScreenCapturePresented();
        g_log = &log;
    }
    void TearDown() override {
        g_log = nullptr;
        DestroyWindow(owner);
        MSG m;
        // Takes out what a test left in the queue, so that a stray command or quit does not reach
        // the dialog of the next one.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {}
        QmSetResourceTable(saved);
        ScreenReset();
    }
    // Does not return until the dialog has ended. The script has to be complete before the call,
    // and one of its steps has to end the dialog.
    INT_PTR Run(int id = 500) { return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(id), owner, TestProc, 0); }

    const QmResourceTable* saved = nullptr;
    QmResourceTable table{};
    HWND owner = nullptr;
    ScreenCapture before;
    Log log;
};

TEST_F(Dialogs, ClicksReachTheControlsAndTheButtonEndsTheDialogWithItsResult) {
    // The steps run inside the dialog's own loop. Input given in one step is checked in the next,
    // when the loop has had its turn to deal with it.
    DialogScript script;
    bool checkedAfterClick = false;
    script.Then([](HWND d) { DialogClick(GetDlgItem(d, kCheck)); })
        .Then([&](HWND d) {
            checkedAfterClick = IsDlgButtonChecked(d, kCheck) == BST_CHECKED;
            DialogClick(GetDlgItem(d, kRadioB));
        })
        .Then([](HWND d) {
            EXPECT_EQ(IsDlgButtonChecked(d, kRadioB), BST_CHECKED);
            DialogClick(GetDlgItem(d, kRadioA));
        })
        .Then([](HWND d) {
            // One of a group at a time.
            EXPECT_EQ(IsDlgButtonChecked(d, kRadioA), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(d, kRadioB), BST_UNCHECKED);
            DialogClickTrack(GetDlgItem(d, kTrack), 0.7);
        })
        .Then([](HWND d) {
            EXPECT_EQ(SendDlgItemMessageA(d, kTrack, TBM_GETPOS, 0, 0), 7);
            DialogClick(GetDlgItem(d, IDOK));
        });
    // 7 is what TestProc passes to EndDialog for the OK button.
    EXPECT_EQ(Run(), 7);
    EXPECT_EQ(log.inits, 1);
    EXPECT_TRUE(checkedAfterClick);
    // Check box, second radio button, first radio button and OK make four commands at least. The
    // first and the last are then pinned down; code 0 is a plain click.
    ASSERT_GE(log.commands.size(), 4u);
    EXPECT_EQ(log.commands[0], std::make_pair(kCheck, 0));
    EXPECT_EQ(log.commands.back(), std::make_pair(static_cast<int>(IDOK), 0));
    ASSERT_FALSE(log.scrolls.empty());
    // The very first scroll message already finds the trackbar at 7, and the end of tracking comes
    // last.
    EXPECT_EQ(log.scrolls.front(), std::make_pair(static_cast<int>(TB_THUMBTRACK), 7));
    EXPECT_EQ(log.scrolls.back().first, TB_ENDTRACK);
    EXPECT_EQ(QmDialogTop(), nullptr);
}

TEST_F(Dialogs, KeysMoveTheFocusWithTabAndWorkTheFocusedControl) {
    DialogScript script;
    std::string typed;
    // Keys are sent to the owner window throughout, and the open dialog has to take them from
    // there.
    script.Then([&](HWND) { DialogKey(owner, VK_SPACE); })  // the first tab stop: the check box
        .Then([&](HWND d) {
            EXPECT_EQ(IsDlgButtonChecked(d, kCheck), BST_CHECKED);
            DialogKey(owner, VK_TAB);  // the edit
            DialogKey(owner, '4');
            DialogKey(owner, '2');
            DialogKey(owner, 'X');  // a number field takes no letters
            DialogKey(owner, VK_TAB);  // the trackbar
            // Each press moves the trackbar by one, from 0 to 2.
            DialogKey(owner, VK_RIGHT);
            DialogKey(owner, VK_RIGHT);
            DialogKey(owner, VK_TAB);  // the list
            // The list starts without a selection, so the first press selects entry 0 and the
            // second entry 1. That makes two selection changes.
            DialogKey(owner, VK_DOWN);
            DialogKey(owner, VK_DOWN);
        })
        .Then([&](HWND d) {
            BOOL ok = FALSE;
            EXPECT_EQ(GetDlgItemInt(d, kEdit, &ok, FALSE), 42u);
            EXPECT_TRUE(ok);
            EXPECT_EQ(SendDlgItemMessageA(d, kTrack, TBM_GETPOS, 0, 0), 2);
            EXPECT_EQ(SendDlgItemMessageA(d, kList, LB_GETCURSEL, 0, 0), 1);
            // Escape is the dialog's cancel.
            DialogKey(owner, VK_ESCAPE);
        });
    // Escape reaches TestProc as the command of the Cancel button, which ends the dialog with 3.
    EXPECT_EQ(Run(), 3);
    int changes = 0, selections = 0;
    for (auto [id, code] : log.commands) {
        if (id == kEdit && code == EN_CHANGE) ++changes;
        if (id == kList && code == LBN_SELCHANGE) ++selections;
    }
    // One change each for 4 and 2; the refused letter must not report one.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(selections, 2);
}

TEST_F(Dialogs, IsDrawnOverThePictureWhileOpenAndGivesItBackWhenItEnds) {
    DialogScript script;
    int changedInside = 0, changedOutside = 0;
    script.Then([&](HWND d) {
        RECT r{};
        QmDialogWindowRect(d, &r);
        EXPECT_EQ(r.right - r.left, QmDialogUnitsX(200));
        EXPECT_EQ(r.bottom - r.top, QmDialogUnitsY(120));
        const ScreenCapture now = ScreenCapturePresented();
        // One pixel in nine is looked at, every third in both directions, which is plenty to find
        // a stray mark of any size.
        for (int y = 0; y < SCREEN_HEIGHT; y += 3)
            for (int x = 0; x < SCREEN_WIDTH; x += 3) {
                // The rectangle is widened by one pixel on each side for the frame and by 21 rows
                // at the top for the caption, which lie outside what QmDialogWindowRect gives.
                const bool inside = x >= r.left - 1 && x <= r.right && y >= r.top - 21 && y <= r.bottom;
                if (now.At(x, y) != before.At(x, y)) ++(inside ? changedInside : changedOutside);
            }
        EndDialog(d, 1);
    });
    Run();
    EXPECT_GT(changedInside, 1000);
    EXPECT_EQ(changedOutside, 0);
    // Here the whole picture is compared, not a sample: ending the dialog must bring back every
    // pixel it covered.
    EXPECT_EQ(ScreenCapturePresented().pixels, before.pixels);
}

TEST_F(Dialogs, APageLiesInsideItsTabControlAndTheTabsNotifyTheDialog) {
    DialogScript script;
    script.Then([&](HWND d) {
        // A failed assertion leaves this step only; the next one still ends the dialog, so Run
        // returns.
        ASSERT_NE(log.page, nullptr);
        EXPECT_EQ(GetParent(log.page), GetDlgItem(d, kTab));
        RECT tab{}, page{}, box{};
        QmDialogWindowRect(GetDlgItem(d, kTab), &tab);
        QmDialogWindowRect(log.page, &page);
        QmDialogWindowRect(GetDlgItem(log.page, kCheck), &box);
        EXPECT_GT(page.top, tab.top);
        // The template puts the check box 4 units from the left. It counts from the page's edge,
        // not from that of the dialog or the tab control.
        EXPECT_EQ(box.left, page.left + QmDialogUnitsX(4));
        DialogClick(GetDlgItem(log.page, kCheck));
        // The second tab's label, right of the first.
        DialogClickAt(owner, tab.left + 80, tab.top + 10);
    });
    script.Then([&](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(log.page, kCheck), BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessageA(d, kTab, TCM_GETCURSEL, 0, 0), 1);
        EndDialog(d, 5);
    });
    EXPECT_EQ(Run(501), 5);
    // Exactly one: inserting the tabs and creating the page must not notify, only the click on the
    // second label.
    ASSERT_EQ(log.notifies.size(), 1u);
    EXPECT_EQ(log.notifies[0], TCN_SELCHANGE);
    // The page's command went to the page's own procedure.
    ASSERT_FALSE(log.commands.empty());
    EXPECT_EQ(log.commands[0], std::make_pair(kCheck, 0));
}

TEST_F(Dialogs, TheOwnersMenuCommandsWaitNotAndAQuitEndsTheLoopAndIsPostedAgain) {
    DialogScript script;
    script.Then([&](HWND) {
        // Posted before the quit, so the dialog's loop meets the command first and has to deal
        // with it before it ends.
        PostMessageA(owner, WM_COMMAND, 40047, 0);
        PostQuitMessage(4);
    });
    // No step calls EndDialog here; the quit alone has to end the loop.
    Run();
    EXPECT_EQ(QmDialogTop(), nullptr);
    // The command was dropped; the quit is there for the program's own loop.
    MSG m;
    bool command = false, quit = false;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_COMMAND) command = true;
        // PeekMessage returns true for a quit as for any other message, so the loop has to look
        // for it and leave by itself.
        if (m.message == WM_QUIT) {
            quit = true;
            // The exit code has to survive being taken out by the dialog's loop and posted again.
            EXPECT_EQ(m.wParam, 4u);
            break;
        }
    }
    EXPECT_FALSE(command);
    EXPECT_TRUE(quit);
}

TEST(DialogItemInt, ReadsSignedAndUnsignedNumbersAndRefusesOtherText) {
    struct Case {
        const char* text;
        BOOL isSigned;
        bool ok;
        // The text as a whole has to be a number: spaces around it are accepted, a letter behind
        // it is not. A minus sign counts only when signed numbers are asked for. Refused text
        // gives 0.
        int value;
    } cases[] = {{"300", FALSE, true, 300}, {"-5", TRUE, true, -5}, {"-5", FALSE, false, 0},
                 {"12a", TRUE, false, 0},   {"", TRUE, false, 0},   {" 7 ", TRUE, true, 7}};
    // The edit has no ES_NUMBER style, as the texts put into it include a letter and minus signs.
    const QmDialogItemTemplate items[] = {{"EDIT", 1, "", 0, 0, 0, 40, 14}};
    const QmDialogResource dialogs[] = {{600, nullptr, DS_CONTROL | WS_CHILD, 50, 20, items, 1}};
    const QmResourceTable* saved = QmGetResourceTable();
    QmResourceTable table{nullptr, 0, nullptr, 0, nullptr, 0, dialogs, 1};
    // The table and its arrays are locals of this test, so the saved table must be back in place
    // before it returns.
    QmSetResourceTable(&table);
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "QmDialogTestOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "QmDialogTestOwner", "owner", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // A modeless page is enough here: the control is set and read directly, without a message
    // loop.
    HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(600), owner, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SetDlgItemTextA(page, 1, c.text);
        // Starts as TRUE for each case, so a refusal has to clear it actively to pass.
        BOOL ok = TRUE;
        const int v = static_cast<int>(GetDlgItemInt(page, 1, &ok, c.isSigned));
        EXPECT_EQ(ok != FALSE, c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    DestroyWindow(owner);
    // Destroying the owner has to take its page along.
    EXPECT_FALSE(IsWindow(page));
    QmSetResourceTable(saved);
}

}  // namespace
