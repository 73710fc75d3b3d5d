// Which paths the movie players open: a bounded path (it is kept in a
// 260-byte field) with no step up a folder, whatever the caller checked.
#pragma once

#include <cstdio>
#include <cstring>

#include "platform/kernel32.h"

inline bool IsPlayableMoviePath(const char* pszPath) {
    if (!pszPath || !*pszPath) return false;
    size_t uLen = std::strlen(pszPath);
    if (uLen >= 260) return false;
    for (const char* p = pszPath; (p = std::strstr(p, "..")) != nullptr; p += 2) {
        bool bStart = p == pszPath || p[-1] == '\\' || p[-1] == '/';
        bool bEnd = p[2] == '\0' || p[2] == '\\' || p[2] == '/';
        if (bStart && bEnd) return false;
    }
    return true;
}

// A playable path whose file is there to be read.
inline bool IsPlayableMovieFile(const char* pszPath) {
    FILE* pFile = IsPlayableMoviePath(pszPath) ? QmFopen(pszPath, "r") : nullptr;
    if (!pFile) return false;
    std::fclose(pFile);
    return true;
}
