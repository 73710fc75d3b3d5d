// The objects behind kernel handles (layer-internal).
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

struct HANDLE__ {
    enum Kind { kFile, kMutex, kFind };
    explicit HANDLE__(Kind k) : kind(k) {}
    Kind kind;
    int fd = -1;                      // file or lock file
    std::vector<std::string> names;   // find: the matches still to report
    std::string folder;               // find: the folder they are in
    size_t next = 0;
};
