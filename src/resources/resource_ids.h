// Ids of the program's resources and menu commands.
#pragma once

#include "platform/win_types.h"

constexpr UINT IDS_WINDOW_TITLE = 1;
constexpr UINT IDS_WINDOW_CLASS = 2;
constexpr WORD IDI_GAME = 103;

constexpr UINT IDR_MENU_GAME = 115;
// The game's menu with the developers' debug menu added.
constexpr UINT IDR_MENU_DEBUG = 101;

// Menu commands
constexpr UINT IDM_SAVE = 40102;
constexpr UINT IDM_LOAD = 40103;
constexpr UINT IDM_RETURN_TO_TITLE = 40088;
constexpr UINT IDM_QUIT = 40047;
constexpr UINT IDM_WINDOW = 40015;
constexpr UINT IDM_FULL_SCREEN = 40016;
constexpr UINT IDM_OPTIONS = 40147;
constexpr UINT IDM_SCRIPT_VIEWER = 40019;
constexpr UINT IDM_TASK_VIEWER = 40021;
constexpr UINT IDM_DISPLAY_FORMAT = 40049;

// Dialogs: the options dialog and its pages, and the debug windows.
constexpr UINT IDD_DEBUG_WINDOW = 104;
constexpr UINT IDD_DEBUG_VARIABLES = 105;
constexpr UINT IDD_DEBUG_SCRIPTS = 106;
constexpr UINT IDD_TASK_VIEWER = 107;
constexpr UINT IDD_SURFACE = 108;
constexpr UINT IDD_OPTIONS = 109;
constexpr UINT IDD_OPTIONS_FONT = 110;
constexpr UINT IDD_OPTIONS_MESSAGE = 111;
constexpr UINT IDD_OPTIONS_SOUND = 112;
constexpr UINT IDD_OPTIONS_EMPTY = 113;

// Commands that open the options dialog at a page (no menu item sends them).
constexpr UINT IDM_OPTIONS_MESSAGE = 40032;
constexpr UINT IDM_OPTIONS_WINDOW = 40033;
constexpr UINT IDM_OPTIONS_FONT = 40034;
constexpr UINT IDM_OPTIONS_SOUND = 40035;
