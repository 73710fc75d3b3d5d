// Menus 115 (the game's menu bar) and 101 (the same with the debug menu).
#include "platform/user32.h"
#include "resources/resource_ids.h"
#include "resources/tables.h"

namespace {

// A flat list read as a tree: MF_POPUP opens a submenu whose items follow, and MF_END marks the
// last item of its level. So after the screen submenu ends at IDM_FULL_SCREEN, IDM_OPTIONS belongs
// to the options menu again and closes it.
const QmMenuTemplateItem kGameMenu[] = {
    {MF_POPUP, 0, "ﾌｧｲﾙ(&F)"},
    {0, IDM_SAVE, "セーブ(&S)"},
    {0, IDM_LOAD, "ロード(&L)"},
    {0, IDM_RETURN_TO_TITLE, "タイトル画面に戻る(&T)"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, IDM_QUIT, "ゲームを終了する(&E)"},
    {MF_POPUP | MF_END, 0, "ｵﾌﾟｼｮﾝ(&O)"},
    {MF_POPUP, 0, "ｽｸﾘｰﾝ設定(&S)"},
    {MF_CHECKED, IDM_WINDOW, "ｳｨﾝﾄﾞｳ"},
    {MF_END, IDM_FULL_SCREEN, "ﾌﾙｽｸﾘｰﾝ"},
    {MF_END, IDM_OPTIONS, "ｵﾌﾟｼｮﾝ設定(&O)"},
};

// The options popup has no MF_END here, unlike in the game's menu, because the debug popup after
// it is now the last of the bar.
const QmMenuTemplateItem kDebugMenu[] = {
    {MF_POPUP, 0, "ﾌｧｲﾙ(&F)"},
    {0, IDM_SAVE, "セーブ(&S)"},
    {0, IDM_LOAD, "ロード(&L)"},
    {0, IDM_RETURN_TO_TITLE, "タイトル画面に戻る(&T)"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, IDM_QUIT, "ゲームを終了する(&E)"},
    {MF_POPUP, 0, "ｵﾌﾟｼｮﾝ(&O)"},
    {MF_POPUP, 0, "ｽｸﾘｰﾝ設定(&S)"},
    {MF_CHECKED, IDM_WINDOW, "ｳｨﾝﾄﾞｳ"},
    {MF_END, IDM_FULL_SCREEN, "ﾌﾙｽｸﾘｰﾝ"},
    {MF_END, IDM_OPTIONS, "ｵﾌﾟｼｮﾝ設定(&O)"},
    {MF_POPUP | MF_END, 0, "ﾃﾞﾊﾞｯｸﾞ(&D)"},
    {0, IDM_SCRIPT_VIEWER, "ｽｸﾘﾌﾟﾄﾋﾞｭｱ"},
    {0, IDM_TASK_VIEWER, "ﾀｽｸﾋﾞｭｱ"},
    {MF_END, IDM_DISPLAY_FORMAT, "ﾃﾞｨｽﾌﾟﾚｲﾌｫｰﾏｯﾄ"},
};

}  // namespace

const QmMenuResource g_aMenus[] = {
    {IDR_MENU_GAME, kGameMenu, sizeof kGameMenu / sizeof kGameMenu[0]},
    {IDR_MENU_DEBUG, kDebugMenu, sizeof kDebugMenu / sizeof kDebugMenu[0]},
};
const size_t g_nMenus = sizeof g_aMenus / sizeof g_aMenus[0];
