/*
 * Formats a line into a fixed buffer, cutting it at 1023 characters, and keeps just the latest for
 * DrawLogLast.
 */
#include "graphics/draw_log.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::string& Last() {
    static std::string last;
    return last;
}
}  // namespace

void DrawLog(const char* format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    Last() = buf;
}

std::string DrawLogLast() { return Last(); }
