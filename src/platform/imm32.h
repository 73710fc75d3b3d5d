// The input-method editor, switched off: the game takes no text input.
#pragma once

#include "platform/win_types.h"

struct HIMC__;
using HIMC = HIMC__*;

HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
HIMC ImmAssociateContext(HWND hwnd, HIMC context);
