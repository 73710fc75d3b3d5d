// Copying names into the fixed-size fields of stored records. A name that
// does not fit is refused rather than cut, so a stored name never runs past
// its field and never names another file than the one asked for.
#pragma once

#include <cstddef>

// Copies src (NUL-terminated) into dst[size] when it fits with its NUL;
// otherwise leaves dst unchanged and returns false. A null src is refused.
bool CopyFixedName(char* dst, size_t size, const char* src);

template <size_t N>
bool CopyFixedName(char (&dst)[N], const char* src) {
    return CopyFixedName(dst, N, src);
}

// Whether a picture, sound or movie name is a plain file name: not empty,
// shorter than maxLength, and without drive or folder separators or "..";
// Shift-JIS trail bytes that equal a backslash are not separators.
bool IsPlainFileName(const char* name, size_t maxLength);
