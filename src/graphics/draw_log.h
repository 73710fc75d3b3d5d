// The display's lines in the debug log.
#pragma once

#include <string>

void DrawLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The last line written (tests).
std::string DrawLogLast();
