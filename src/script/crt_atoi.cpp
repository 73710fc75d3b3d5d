/*
 * Gathers digits in 64 bits and clamps to the 32-bit range at the end.
 */
#include "script/crt_atoi.h"

#include <cstdint>

int32_t CrtAtoi(const char* text)
{
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        // Capping here keeps long digit runs from overflowing v, while 2^31 can still negate to
        // INT32_MIN.
        if (v > INT64_C(0x80000000)) v = INT64_C(0x80000000);
    }
    if (negative) v = -v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}
