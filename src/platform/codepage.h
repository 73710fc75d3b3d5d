// Text encodings. The engine's strings are Shift-JIS bytes (code page 932),
// as in the game's files; sources are UTF-8, so Japanese literals of the
// program are written SJ("…") and converted once.
#pragma once

#include <string>
#include <string_view>

std::string QmUtf8ToSjis(std::string_view utf8);
std::string QmSjisToUtf8(std::string_view sjis);

// The Shift-JIS form of a UTF-8 literal, converted once and kept for the
// program's life (safe from any thread).
const char* SJ(const char* utf8);
