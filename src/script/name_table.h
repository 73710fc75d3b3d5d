// A list of texts with one integer each, kept in insertion order: the stored
// lines of a script (text, source line) and its labels (name, stored-line index).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNameTable {
public:
    CNameTable() = default;
    ~CNameTable() = default;

    // Stores name without its first and last byte ("[start]" is kept as "start").
    // The duplicate test looks at the unchanged name, which is never stored, so a
    // repeated label is stored again and lookups find the first one.
    int Add(const char* name, int32_t value);
    // Stores name as it stands (the stored lines of a script).
    void Append(const char* name, int32_t value);
    int Contains(const char* name) const;
    int32_t Find(const char* name) const;
    int GetAt(int index, std::string& text, int32_t& value) const;
    // The text of entry index without a copy, or null outside the table.
    const std::string* TextAt(int index) const;
    int Count() const { return static_cast<int>(m_vNames.size()); }
    void Clear();

private:
    std::vector<std::string> m_vNames;
    std::vector<int32_t> m_vValues;
};
