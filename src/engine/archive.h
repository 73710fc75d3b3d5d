// A resource archive (.exm): a count, a compressed flag, a directory of
// 44-byte records scrambled with a key, and the stored bytes of each file,
// raw or LZSS-compressed. Files are read by name, case-insensitively in the
// ASCII letters, into the caller's buffer of the decoded size.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/file_cache.h"
#include "platform/win_types.h"

struct ArchiveEntry {
    char name[32];
    UINT decodedSize;
    UINT storedSize;
    UINT offset;
    UINT position;  // index of the record in the directory
};

class CArchive {
public:
    static constexpr UINT kRecordSize = 44;
    static constexpr UINT kHeaderSize = 8;

    CArchive();
    virtual ~CArchive();

    UINT SetKey(const char* key);
    UINT Open(const char* path);
    // The entry, or null when the name is absent, stores nothing, or its
    // stored bytes cannot give its decoded size (a damaged record).
    const ArchiveEntry* Find(const char* name) const;
    UINT GetSize(const char* name, DWORD* size) const;
    UINT Read(const char* name, void* destination);
    // The file's decoded bytes handed to the sink in order, in pieces, so a
    // compressed file is never held whole; 1 when all came out, 0 when the
    // file is absent or damaged, or the sink answered false (it stops there).
    UINT ReadPieces(const char* name, const std::function<bool(const BYTE*, UINT)>& sink);
    CFileCache* GetCache() { return &m_Cache; }

    UINT GetCount() const { return m_uCount; }
    UINT IsCompressed() const { return m_uCompressed; }
    const std::map<std::string, ArchiveEntry>& GetDirectory() const { return m_Directory; }

    // Decodes until the destination holds destinationSize bytes or the source
    // is used up; returns the bytes written.
    static UINT DecodeLzss(const BYTE* source, UINT sourceSize, BYTE* destination, UINT destinationSize);
    void DescrambleDirectory(UINT count, BYTE* records) const;

    // Lower-cases the ASCII letters only, as the lookup does.
    static std::string LowerName(const char* name);

private:
    bool Usable(const ArchiveEntry& e) const;
    // size bytes of the archive from the entry's offset.
    bool ReadStoredBytes(const ArchiveEntry& e, void* buffer, DWORD size) const;

    std::string m_strPath;
    std::string m_strKey;
    UINT m_uCompressed = 0;
    UINT m_uCount = 0;
    uint64_t m_uFileSize = 0;
    std::map<std::string, ArchiveEntry> m_Directory;
    CFileCache m_Cache;
};
