// What remains of the save dialog: two queries about the save files.
#pragma once

#include <cstdint>

class CSaveDialog {
public:
    // Whether the "data\" folder of the game directory holds any "*.sav" entry
    // that is not a directory.
    static bool ExistsAny(const char* gameDir);
    // Whether "<game dir>\data\File<n>.sav" can be opened for reading. No save
    // file has that name (saves are "save<n>.sav"), so it finds nothing.
    static bool Exists(const char* gameDir, int n);

private:
    int32_t m_nWords[3] = {};
};
