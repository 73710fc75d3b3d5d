/*
 * Guards names kept in fixed-size fields: one function copies a name whole or not at all, the
 * other refuses names containing path syntax.
 */
#include "script/fixed_name.h"

#include <cstring>

bool CopyFixedName(char* dst, size_t size, const char* src) {
    if (!dst || !src || size == 0) return false;
    const size_t n = strnlen(src, size);
    // n equal to size means no terminator was found in range, so a 32-byte field takes at most 31
    // bytes.
    if (n >= size) return false;
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, size - n);
    return true;
}

namespace {
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
}  // namespace

bool IsPlainFileName(const char* name, size_t maxLength) {
    if (!name || !*name) return false;
    const size_t n = strnlen(name, maxLength);
    if (n >= maxLength) return false;
    // The length test above has already shown that name is terminated, which strstr needs.
    if (std::strstr(name, "..")) return false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsLeadByte(c) && i + 1 < n) {
            ++i;  // the trail byte may be 0x5C and is part of the character
            continue;
        }
        if (c == '/' || c == '\\' || c == ':' || c < 0x20) return false;
    }
    return true;
}
