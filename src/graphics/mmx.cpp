#include "graphics/mmx.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

uint32_t g_bMMX = 0;

uint32_t DetectMMX() {
    // The processor does not change: ask it once, not for every picture made.
    static const uint32_t detected = [] {
#if defined(__x86_64__) || defined(__i386__)
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (__get_cpuid(1, &a, &b, &c, &d)) return (d >> 23) & 1u;
#endif
        return 0u;
    }();
    return detected;
}

uint32_t IsMMXAvailable() { return g_bMMX; }
