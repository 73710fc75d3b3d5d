// The tables of this folder, gathered by resources.cpp.
#pragma once

#include <cstddef>

#include "platform/resource_table.h"

extern const QmStringResource g_aStrings[];
extern const size_t g_nStrings;
extern const QmMenuResource g_aMenus[];
extern const size_t g_nMenus;
extern const QmIconResource g_aIcons[];
extern const size_t g_nIcons;
extern const QmDialogResource g_aDialogs[];
extern const size_t g_nDialogs;
