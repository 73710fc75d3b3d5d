// The developers' debug settings: whether scripts and tables are read as
// loose files below a data path, and whether the debug window is shown. The
// file "debugdata\debug.ini" holds them as three Shift-JIS lines; it is read
// only in the debug mode, which nothing in the game switches on.
#pragma once

#include <cstdint>
#include <cstdio>

struct CDebugConfig {
    uint32_t looseFiles;   // 1: loose files below the data path; 0: the archives
    uint32_t windowShown;  // read by nothing in this program
    char dataPath[260];

    // Reads "debugdata\debug.ini" below the base directory (a folder name
    // ending in a separator), or writes it with the defaults when absent.
    static void Load(CDebugConfig* config, const char* baseDirectory);
    // The record of a run without the debug mode: archives, no path, hidden.
    static void SetOff(CDebugConfig* config);
};

// Reads one line (LF, CR or CR LF ends it) into buffer, at most size - 1
// bytes of it, always terminated. 1 at the end of a line, also an empty one;
// at the end of the file 1 when something was stored, else 0.
uint32_t ReadTextLine(std::FILE* file, char* buffer, uint32_t size);
