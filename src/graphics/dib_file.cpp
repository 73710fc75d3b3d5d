/*
 * Reads a whole image file into one block, from a loose file or the archive, and reports failure
 * by returning false.
 */
#include "graphics/dib_file.h"

#include <cstdio>
#include <string>

#include "engine/archive.h"
#include "engine/error_log.h"
#include "platform/codepage.h"

void DibFileBytes::Allocate(uint32_t n) {
    bytes = std::make_unique_for_overwrite<uint8_t[]>(n);
    size = n;
}

bool DibReadLooseFile(const char* name, DibFileBytes* out) {
    std::string path(name);
    // Names may use backslashes, which fopen takes as separators only on Windows.
    for (char& c : path)
        if (c == '\\') c = '/';
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    // A failed seek or tell skips the read but still reaches fclose. An empty loose file succeeds
    // with size 0, while the archive reader refuses one.
    ok = ok && size >= 0 && size <= long{UINT32_MAX} && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out->Allocate(static_cast<uint32_t>(size));
        ok = std::fread(out->data(), 1, out->size, f) == out->size;
    }
    std::fclose(f);
    return ok;
}

bool DibReadArchiveFile(CArchive* archive, const char* name, DibFileBytes* out) {
    DWORD size = 0;
    if (!archive->GetSize(name, &size) || size == 0) return false;
    out->Allocate(size);
    // A failed read leaves nothing worth parsing.
    return archive->Read(name, out->data()) == 1;
}

void DibLogBadFormat(const char* name) { g_ErrorLog.Printf(SJ("CDIB::Readで無効なフォーマットのファイル %s"), name); }
