// The debug mode's dialogs open from their templates with their controls
// and texts, though no code of the program shows them.
#include <gtest/gtest.h>

#include "option_dialog_fixture.h"
#include "platform/codepage.h"
#include "resources/resource_ids.h"

namespace {

using DebugDialogs = OptionDialogFixture;

INT_PTR Quiet(HWND, UINT, WPARAM, LPARAM) { return 0; }

std::string Text(HWND dialog, int id) {
    char buffer[128] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

std::string Caption(HWND dialog) {
    char buffer[128] = {};
    // A dialog's caption is its window text.
    SendMessageA(dialog, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

TEST_F(DebugDialogs, EachOpensWithItsControls) {
    HWND debug = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_DEBUG_WINDOW), host.window, Quiet, 0);
    ASSERT_NE(debug, nullptr);
    EXPECT_NE(GetDlgItem(debug, 1001), nullptr);
    HWND tab = GetDlgItem(debug, 1001);
    HWND variables = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_DEBUG_VARIABLES), tab, Quiet, 0);
    HWND scripts = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_DEBUG_SCRIPTS), tab, Quiet, 0);
    ASSERT_NE(variables, nullptr);
    ASSERT_NE(scripts, nullptr);
    EXPECT_EQ(Text(variables, 1004), SJ("更新"));
    EXPECT_EQ(Text(scripts, 1007), SJ("ﾘﾛｰﾄﾞ"));
    EXPECT_EQ(Text(scripts, 1010), SJ("選択中スクリプトコピー"));
    HWND tasks = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_TASK_VIEWER), host.window, Quiet, 0);
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(Text(tasks, 1014), SJ("ﾚｲﾔｰ再描画"));
    EXPECT_EQ(Text(tasks, 1020), SJ("レンダー状態を表示"));
    HWND surface = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_SURFACE), host.window, Quiet, 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(Caption(debug), SJ("ﾃﾞﾊﾞｯｸﾞｳｨﾝﾄﾞｳ"));
    EXPECT_EQ(Caption(tasks), SJ("ﾀｽｸﾋﾞｭｱ"));
    EXPECT_EQ(Caption(surface), SJ("サーフェイス"));
    // Modeless dialogs leave the picture as it was when they go.
    DestroyWindow(debug);
    DestroyWindow(tasks);
    DestroyWindow(surface);
    EXPECT_EQ(QmDialogTop(), nullptr);
}

}  // namespace
