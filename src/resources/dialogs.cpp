// Dialogs 104 to 113: the options dialog (109) with its pages (110 to 113)
// and the debug windows (104 to 108). Places and sizes in dialog units.
#include "platform/dialog.h"
#include "resources/resource_ids.h"
#include "resources/tables.h"

namespace {

// DS_CONTROL lets a page act as part of the dialog that holds it, so that Tab runs through the
// controls of both.
constexpr DWORD kPage = DS_CONTROL | WS_CHILD;
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroup = BS_GROUPBOX;
constexpr DWORD kTrack = TBS_AUTOTICKS | WS_TABSTOP;
constexpr DWORD kField = WS_TABSTOP | WS_BORDER;

// Works on true arrays alone: a pointer would give its own size divided by an item's, hence the
// plain 0 beside the null item list of dialog 113.
#define N(a) (sizeof a / sizeof a[0])

// The tab control leaves room for a page of 248 by 194: 254 - 248 = 6 across and 216 - 194 = 22
// down, the latter for the row of tabs. The last button ends at 205 + 56 = 261, flush with the tab
// control's right edge at 7 + 254.
const QmDialogItemTemplate kOptions[] = {
    {WC_TABCONTROLA, 1032, "", WS_TABSTOP, 7, 7, 254, 216},
    {"BUTTON", 1031, "初期値", kPush, 7, 230, 56, 15},
    {"BUTTON", 1029, "更新", kPush, 143, 230, 56, 15},
    {"BUTTON", 1030, "取り消し", kPush, 205, 230, 56, 15},
};

// Control ids are unique within a page, not across pages: 1037 is a check box here and a trackbar
// on the message page, and 1053 is a static box here, a trackbar there and a check box on the
// sound page. Look a control up through its own page's window.
const QmDialogItemTemplate kFontPage[] = {
    {"STATIC", -1, "フォント種類", 0, 6, 4, 100, 10},
    {"LISTBOX", 1033, "", kField, 6, 16, 120, 96},
    {"STATIC", -1, "スタイル", 0, 136, 4, 100, 10},
    {"BUTTON", 1034, "ｱﾝﾁｴｲﾘｱｽ", kCheck, 136, 16, 100, 12},
    {"BUTTON", 1035, "影付き", kCheck, 136, 32, 100, 12},
    {"BUTTON", 1036, "太字", kCheck, 136, 48, 100, 12},
    {"BUTTON", 1037, "縁付き", kCheck, 136, 64, 100, 12},
    {"STATIC", 1053, "", WS_BORDER, 6, 118, 236, 72},
};

// ES_NUMBER keeps typed letters and signs out of edit box 1054 but sets no upper limit on the
// number.
const QmDialogItemTemplate kMessagePage[] = {
    {"BUTTON", -1, "メッセージ設定", kGroup, 6, 2, 236, 96},
    {"STATIC", -1, "テキスト速度", 0, 14, 18, 80, 10},
    {"STATIC", -1, "速", 0, 96, 18, 10, 10},
    {"msctls_trackbar32", 1037, "", kTrack, 106, 14, 110, 18},
    {"STATIC", -1, "遅", 0, 220, 18, 10, 10},
    {"STATIC", -1, "オートモード待ち時間", 0, 14, 42, 80, 10},
    {"STATIC", -1, "短", 0, 96, 42, 10, 10},
    {"msctls_trackbar32", 1038, "", kTrack, 106, 38, 110, 18},
    {"STATIC", -1, "長", 0, 220, 42, 10, 10},
    {"BUTTON", 1042, "既読文章の色を変更", kCheck, 14, 70, 140, 12},
    {"BUTTON", -1, "ウィンドウ設定", kGroup, 6, 104, 236, 80},
    {"BUTTON", 1062, "ウィンドウ枠を非表示", kCheck, 14, 120, 140, 12},
    {"STATIC", -1, "ウィンドウ透過率", 0, 14, 146, 80, 10},
    {"msctls_trackbar32", 1053, "", kTrack, 96, 142, 110, 18},
    {"EDIT", 1054, "", kField | ES_NUMBER, 210, 144, 26, 14},
};

// The three channel rows repeat one layout 32 units apart (16, 48, 80): the trackbar lies 10 below
// its frame's top and the mute box 13, and their ids run in pairs, 1045 with 1046 up to 1049 with
// 1050. Keep the offsets when moving a row.
const QmDialogItemTemplate kSoundPage[] = {
    {"STATIC", -1, "サウンド設定", 0, 6, 4, 80, 10},
    {"BUTTON", 1051, "全ｻｳﾝﾄﾞﾐｭｰﾄ", kCheck, 150, 2, 90, 12},
    {"BUTTON", -1, "BGM", kGroup, 6, 16, 236, 30},
    {"STATIC", -1, "小", 0, 14, 30, 10, 10},
    {"msctls_trackbar32", 1045, "", kTrack, 24, 26, 130, 18},
    {"STATIC", -1, "大", 0, 156, 30, 10, 10},
    {"BUTTON", 1046, "ﾐｭｰﾄ", kCheck, 184, 29, 50, 12},
    {"BUTTON", -1, "SE", kGroup, 6, 48, 236, 30},
    {"STATIC", -1, "小", 0, 14, 62, 10, 10},
    {"msctls_trackbar32", 1047, "", kTrack, 24, 58, 130, 18},
    {"STATIC", -1, "大", 0, 156, 62, 10, 10},
    {"BUTTON", 1048, "ﾐｭｰﾄ", kCheck, 184, 61, 50, 12},
    {"BUTTON", -1, "VOICE", kGroup, 6, 80, 236, 30},
    {"STATIC", -1, "小", 0, 14, 94, 10, 10},
    {"msctls_trackbar32", 1049, "", kTrack, 24, 90, 130, 18},
    {"STATIC", -1, "大", 0, 156, 94, 10, 10},
    {"BUTTON", 1050, "ﾐｭｰﾄ", kCheck, 184, 93, 50, 12},
    {"BUTTON", 1052, "音声再生中にBGM音量を下げる", kCheck, 6, 116, 200, 12},
    {"STATIC", -1, "小", 0, 14, 134, 10, 10},
    {"msctls_trackbar32", 1054, "", kTrack, 24, 130, 130, 18},
    {"STATIC", -1, "大", 0, 156, 134, 10, 10},
    {"BUTTON", 1053, "音声リピート時、ループ再生する", kCheck, 6, 156, 200, 12},
};

// The debug pages are 280 by 180, which leaves 6 across and 20 down inside the 286 by 200 tab
// control.
const QmDialogItemTemplate kDebugWindow[] = {
    {WC_TABCONTROLA, 1001, "", WS_TABSTOP, 7, 7, 286, 200},
    {"STATIC", -1, "g_ で始まる変数はシステム全体で共通です。", 0, 7, 212, 286, 10},
    {"STATIC", -1, "g_ で始まる変数はセーブデータには保存されません。", 0, 7, 224, 286, 10},
};

const QmDialogItemTemplate kDebugVariables[] = {
    {"LISTBOX", 1002, "", kField, 4, 4, 270, 150},
    {"EDIT", 1003, "", kField, 4, 160, 200, 14},
    {"BUTTON", 1004, "更新", kPush, 214, 160, 60, 14},
};

const QmDialogItemTemplate kDebugScripts[] = {
    {"LISTBOX", 1005, "", kField, 4, 4, 130, 130},
    {"LISTBOX", 1006, "", kField, 140, 4, 134, 40},
    {"BUTTON", 1007, "ﾘﾛｰﾄﾞ", kPush, 140, 50, 60, 14},
    {"EDIT", 1008, "", kField, 4, 140, 270, 14},
    {"EDIT", 1009, "", kField, 4, 158, 270, 14},
    {"BUTTON", 1010, "選択中スクリプトコピー", kPush, 140, 70, 134, 14},
};

const QmDialogItemTemplate kTaskViewer[] = {
    {"LISTBOX", 1011, "", kField, 7, 7, 140, 150},
    {"LISTBOX", 1012, "", kField, 153, 7, 140, 150},
    {"STATIC", 1013, "", 0, 7, 162, 286, 30},
    {"BUTTON", 1014, "ﾚｲﾔｰ再描画", kPush, 7, 198, 68, 14},
    {"BUTTON", 1015, "ｻｰﾌｪｲｽ表示", kPush, 79, 198, 68, 14},
    {"BUTTON", 1016, "ﾚﾝﾀﾞｰ表示", kPush, 151, 198, 68, 14},
    {"BUTTON", 1017, "更新", kPush, 223, 198, 34, 14},
    {"BUTTON", 1018, "閉じる", kPush, 259, 198, 34, 14},
    {"BUTTON", 1019, "タスク状態を表示", kCheck, 7, 216, 120, 12},
    {"BUTTON", 1020, "レンダー状態を表示", kCheck, 153, 216, 120, 12},
};

// The one static control covers the whole 200 by 150 of the dialog, so both sizes must change
// together.
const QmDialogItemTemplate kSurface[] = {
    {"STATIC", 1021, "", 0, 0, 0, 200, 150},
};

}  // namespace

// tables.h declares this array extern; without that include a const array would be local to this
// file and resources.cpp could not link to it. The child pages have no title bar and so no
// caption, and the four options pages share one size so that any of them fills the same tab area.
const QmDialogResource g_aDialogs[] = {
    {IDD_DEBUG_WINDOW, "ﾃﾞﾊﾞｯｸﾞｳｨﾝﾄﾞｳ", kPopup, 300, 238, kDebugWindow, N(kDebugWindow)},
    {IDD_DEBUG_VARIABLES, nullptr, kPage, 280, 180, kDebugVariables, N(kDebugVariables)},
    {IDD_DEBUG_SCRIPTS, nullptr, kPage, 280, 180, kDebugScripts, N(kDebugScripts)},
    {IDD_TASK_VIEWER, "ﾀｽｸﾋﾞｭｱ", kPopup, 300, 234, kTaskViewer, N(kTaskViewer)},
    {IDD_SURFACE, "サーフェイス", kPopup, 200, 150, kSurface, N(kSurface)},
    {IDD_OPTIONS, "オプション設定", kPopup, 268, 252, kOptions, N(kOptions)},
    {IDD_OPTIONS_FONT, nullptr, kPage, 248, 194, kFontPage, N(kFontPage)},
    {IDD_OPTIONS_MESSAGE, nullptr, kPage, 248, 194, kMessagePage, N(kMessagePage)},
    {IDD_OPTIONS_SOUND, nullptr, kPage, 248, 194, kSoundPage, N(kSoundPage)},
    {IDD_OPTIONS_EMPTY, nullptr, kPage, 248, 194, nullptr, 0},
};
const size_t g_nDialogs = sizeof g_aDialogs / sizeof g_aDialogs[0];
