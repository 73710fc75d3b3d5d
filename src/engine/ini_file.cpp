/*
 * Turns key=value text into a map of strings and writes it back out. Load fetches the bytes from
 * the archive or the disk and hands them to Parse, which adds to the map without clearing it. A
 * value already held therefore wins over one parsed later, while SetString always replaces.
 */
#include "engine/ini_file.h"

#include <cstdio>
#include <vector>

#include "engine/archive.h"
#include "platform/kernel32.h"

UINT CIniFile::Parse(const char* text, size_t size) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t') continue;
        if (c == '\r') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
            if (i + 1 < size && text[i + 1] == '\n') ++i;
            continue;
        }
        line += c;
    }
    if (!line.empty()) lines.push_back(line);

    for (const std::string& l : lines) {
        if (l.compare(0, 2, "//") == 0) continue;
        size_t eq = l.find('=');
        // "a=" has its "=" at 1 and a size of 2, so it is skipped; "=b" passes and is stored under
        // the empty key.
        if (eq == std::string::npos || eq + 1 >= l.size()) continue;
        m_Map.emplace(l.substr(0, eq), l.substr(eq + 1));  // keeps an earlier value
    }
    return 1;
}

UINT CIniFile::Load(const char* path, CArchive* archive) {
    if (!path) return 0;
    if (archive) {
        DWORD size = 0;
        if (!archive->GetSize(path, &size)) return 0;
        std::vector<char> data(size);
        if (!archive->Read(path, data.data())) return 0;
        return Parse(data.data(), data.size());
    }
    FILE* f = QmFopen(path, "rb");
    if (!f) return 0;
    std::vector<char> data;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    return Parse(data.data(), data.size());
}

// Looking up an absent key adds it with an empty value, so this cannot be const; Save then writes
// it as "key=", which Parse skips.
std::string CIniFile::GetString(const char* key) { return m_Map[key ? key : ""]; }

UINT CIniFile::SetString(const char* key, const char* value) {
    m_Map[key ? key : ""] = value ? value : "";
    return 1;
}

UINT CIniFile::Save(const char* path) const {
    FILE* f = path ? QmFopen(path, "wb") : nullptr;
    if (!f) return 0;
    for (const auto& [key, value] : m_Map) {
        std::fwrite(key.data(), 1, key.size(), f);
        std::fputc('=', f);
        std::fwrite(value.data(), 1, value.size(), f);
        std::fputs("\r\n", f);
    }
    std::fclose(f);
    return 1;
}
