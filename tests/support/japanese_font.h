// The Japanese face the install script brings. A machine without it fails the
// tests that need it rather than passing them on a stand-in face.
#pragma once

#include <cstring>

#include "platform/gdi.h"

constexpr const char* kNoJapaneseFont = "no Japanese font: scripts/install-deps.sh installs fonts-ipafont-gothic";

inline HFONT CreateJapaneseFont(int height) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    std::strcpy(lf.lfFaceName, "IPAGothic");
    return CreateFontIndirectA(&lf);
}
