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
