// Splits a script's text once into stored lines and labels. The numbering of the
// stored lines is part of the save-file format (a save records the index of the
// next stored line), so every quirk of the split below is deliberate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "script/name_table.h"

class CScriptTokens {
public:
    // Longest stored line or label; longer ones are cut (at a character boundary).
    static constexpr size_t kMaxToken = 1023;

    // text is NUL-terminated Shift-JIS. 0 for an empty text (tables untouched).
    int Tokenize(const char* text);
    void AddToken(const char* text, int32_t line);
    // Adds a label written with its brackets; it points at the next stored line.
    void AddLabel(const char* text);
    const CNameTable& GetLabels() const { return m_Labels; }
    const CNameTable& GetLines() const { return m_Lines; }
    // Copies the one- or two-byte character at pos into buf (cleared first);
    // returns its length, 0 past the end.
    static int ReadChar(const char* text, char* buf, size_t bufSize, size_t pos, size_t len);
    // The read-log page of a line index: the "<WAI" lines among stored lines
    // 0 to line (lines past the end are empty), or -1 once a "#" line is among
    // them. Kept as running counts, so a page end does not walk the script.
    int32_t PageIndex(int line) const;

private:
    CNameTable m_Lines;
    CNameTable m_Labels;
    mutable std::vector<int32_t> m_vPageAt;  // PageIndex of each stored line
};
