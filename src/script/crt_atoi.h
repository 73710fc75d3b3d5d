// The C runtime's decimal conversion as the tables and the script rely on it:
// optional white space, an optional sign, then digits; anything after is
// ignored; a value out of range gives the nearest 32-bit limit.
#pragma once

#include <cstdint>

int32_t CrtAtoi(const char* text);
