// Copying text into the fixed-width name fields of the stored records: the
// text is cut to leave room for the terminator and the rest of the field is 0.
#pragma once

#include <cstring>

template <size_t N>
void CopyField(char (&field)[N], const char* text)
{
    size_t n = strnlen(text, N - 1);
    std::memcpy(field, text, n);
    std::memset(field + n, 0, N - n);
}
