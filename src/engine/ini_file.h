// A key=value text file held as a map of strings ordered by byte order.
// Lines end at CR (CR LF counts as one end); blanks and tabs are dropped
// everywhere; "//" lines, lines without "=" and lines with nothing after the
// first "=" are skipped; the first occurrence of a key counts.
#pragma once

#include <map>
#include <string>

#include "platform/win_types.h"

class CArchive;

class CIniFile {
public:
    CIniFile() = default;
    virtual ~CIniFile() = default;

    UINT Parse(const char* text, size_t size);
    // From the archive when one is given, else from the file on disk.
    UINT Load(const char* path, CArchive* archive);
    std::string GetString(const char* key);
    UINT SetString(const char* key, const char* value);
    UINT Save(const char* path) const;
    void Clear() { m_Map.clear(); }

    const std::map<std::string, std::string>& GetMap() const { return m_Map; }

private:
    std::map<std::string, std::string> m_Map;
};
