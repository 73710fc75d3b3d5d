/*
 * Reads named files out of an archive. Open loads the header and directory, descrambles the
 * records and builds a map keyed by lower-cased name, then closes the file; later reads open it
 * again by its path. Read and ReadPieces look the entry up with Find, fetch its stored bytes and,
 * when the archive's single compressed flag is set, decode them. SetKey must come before Open,
 * since the key is applied while the directory loads.
 */
#include "engine/archive.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/lzss_stream.h"
#include "platform/codepage.h"
#include "platform/kernel32.h"
#include "platform/user32.h"

namespace {

// Builds a little-endian value byte by byte, so p needs no alignment: 2C 00 00 00 gives 44.
DWORD LoadU32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

HANDLE OpenArchiveFile(const std::string& path) {
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, &sa, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        char text[1024];
        std::snprintf(text, sizeof text, SJ("%sファイルが見当たりません\n"), path.c_str());
        MessageBoxA(nullptr, text, nullptr, MB_OK);
    }
    return h;
}

bool ReadExactly(HANDLE h, void* buffer, DWORD size) {
    DWORD read = 0;
    // ReadFile also succeeds when the file ends early, so the count has to be compared as well.
    return ReadFile(h, buffer, size, &read, nullptr) && read == size;
}

// The most an LZSS stream of n bytes can decode to: a flag byte and eight
// 2-byte references of 18 bytes each per 17 bytes.
uint64_t MaxLzssOutput(uint64_t n) { return (n / 17 + 1) * 144; }

}  // namespace

CArchive::CArchive() = default;

CArchive::~CArchive() = default;

// A null key becomes an empty one, which leaves directories as they are stored. Changing the key
// does not touch a directory already loaded.
UINT CArchive::SetKey(const char* key) {
    m_strKey = key ? key : "";
    if (m_strKey.size() > 255) m_strKey.resize(255);
    return 0;
}

// Works on single bytes, so the second byte of a double-byte character may change too. Lookups
// still match because stored and requested names both pass through here.
std::string CArchive::LowerName(const char* name) {
    std::string s(name ? name : "");
    if (s.size() > 255) s.resize(255);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Adds key bytes modulo 256. The key position runs on across records instead of restarting: with a
// key of 6 bytes, the second record (byte 44) starts at key byte 2. The buffer must hold count *
// kRecordSize bytes.
void CArchive::DescrambleDirectory(UINT count, BYTE* records) const {
    if (m_strKey.empty()) return;
    size_t size = static_cast<size_t>(count) * kRecordSize;
    size_t keyLength = m_strKey.size();
    for (size_t i = 0; i < size; ++i)
        records[i] = static_cast<BYTE>(records[i] + static_cast<BYTE>(m_strKey[i % keyLength]));
}

UINT CArchive::Open(const char* path) {
    std::string p = path ? path : "";
    HANDLE h = OpenArchiveFile(p);
    if (h == INVALID_HANDLE_VALUE) return 0;
    // An archive file that cannot be opened leaves the previous directory in place; from here on a
    // failure leaves an empty one.
    m_Directory.clear();
    m_uCount = 0;
    m_uCompressed = 0;

    DWORD high = 0;
    DWORD low = GetFileSize(h, &high);
    uint64_t fileSize = (static_cast<uint64_t>(high) << 32) | low;
    BYTE header[kHeaderSize];
    // The header and the whole directory must lie inside the file.
    if (low == INVALID_FILE_SIZE || fileSize < kHeaderSize || !ReadExactly(h, header, kHeaderSize)) {
        CloseHandle(h);
        return 0;
    }
    UINT count = LoadU32(header);
    UINT compressed = LoadU32(header + 4);
    // Checked in 64 bits before the allocation, so a damaged count cannot demand a huge buffer.
    // 100 records need 4400 bytes after the header, a file of at least 4408.
    if (static_cast<uint64_t>(count) * kRecordSize > fileSize - kHeaderSize) {
        CloseHandle(h);
        return 0;
    }
    std::vector<BYTE> records(static_cast<size_t>(count) * kRecordSize);
    if (!records.empty() && !ReadExactly(h, records.data(), static_cast<DWORD>(records.size()))) {
        CloseHandle(h);
        return 0;
    }
    CloseHandle(h);
    DescrambleDirectory(count, records.data());

    for (UINT i = 0; i < count; ++i) {
        const BYTE* r = records.data() + static_cast<size_t>(i) * kRecordSize;
        ArchiveEntry e{};
        // A name without its terminator is cut to the field.
        std::memcpy(e.name, r, 31);
        e.name[31] = 0;
        e.decodedSize = LoadU32(r + 32);
        e.storedSize = LoadU32(r + 36);
        e.offset = LoadU32(r + 40);
        e.position = i;
        std::string key = LowerName(e.name);
        // The name was cut to 31 characters, so the lower-cased copy and its terminator fit the
        // field.
        std::memcpy(e.name, key.c_str(), key.size() + 1);
        m_Directory[key] = e;  // a later record of the same name wins
    }
    // Counts records, so duplicate names can make it larger than the map.
    m_uCount = count;
    m_uCompressed = compressed;
    m_uFileSize = fileSize;
    m_strPath = p;
    return 1;
}

// Sums offset and size in 64 bits so they cannot wrap past the file size check. For compressed
// entries the decoded size is held to what the stream could yield: 17 stored bytes allow at most
// 288. Raw entries may store more than they decode to, but not less.
bool CArchive::Usable(const ArchiveEntry& e) const {
    if (e.storedSize == 0) return false;
    if (static_cast<uint64_t>(e.offset) + e.storedSize > m_uFileSize) return false;
    if (m_uCompressed) return e.decodedSize <= MaxLzssOutput(e.storedSize);
    return e.storedSize >= e.decodedSize;
}

// The pointer refers into the directory map, so it must not be kept across another Open.
const ArchiveEntry* CArchive::Find(const char* name) const {
    auto it = m_Directory.find(LowerName(name));
    if (it == m_Directory.end() || !Usable(it->second)) return nullptr;
    return &it->second;
}

UINT CArchive::GetSize(const char* name, DWORD* size) const {
    const ArchiveEntry* e = Find(name);
    if (size) *size = e ? e->decodedSize : 0;
    return e ? 1 : 0;
}

bool CArchive::ReadStoredBytes(const ArchiveEntry& e, void* buffer, DWORD size) const {
    HANDLE h = OpenArchiveFile(m_strPath);
    if (h == INVALID_HANDLE_VALUE) return false;
    // The seek must report the requested offset, or the bytes read would belong to another place.
    const bool ok = SetFilePointer(h, static_cast<LONG>(e.offset), nullptr, FILE_BEGIN) == e.offset &&
                    ReadExactly(h, buffer, size);
    CloseHandle(h);
    return ok;
}

UINT CArchive::Read(const char* name, void* destination) {
    const ArchiveEntry* e = Find(name);
    if (!e || !destination) return 0;
    // Only the decoded size fits the caller's buffer, whatever is stored.
    if (!m_uCompressed) return ReadStoredBytes(*e, destination, e->decodedSize) ? 1 : 0;
    // A cached file needs no read of its stored bytes.
    const std::string key = e->name;
    if (UINT index = m_Cache.FindIndex(key.c_str())) {
        m_Cache.CopyOut(index, destination, e->decodedSize);
        return 1;
    }
    // the read fills it whole: not zeroed first
    auto stored = std::make_unique_for_overwrite<BYTE[]>(e->storedSize);
    if (!ReadStoredBytes(*e, stored.get(), e->storedSize) ||
        DecodeLzss(stored.get(), e->storedSize, static_cast<BYTE*>(destination), e->decodedSize) != e->decodedSize)
        return 0;
    // Reached only after a full decode, so a damaged file is not cached. After a short decode the
    // destination may already hold part of the data.
    m_Cache.Add(key.c_str(), destination, e->decodedSize);
    return 1;
}

UINT CArchive::ReadPieces(const char* name, const std::function<bool(const BYTE*, UINT)>& sink) {
    const ArchiveEntry* e = Find(name);
    if (!e) return 0;
    if (!m_uCompressed || m_Cache.GetCapacity() != 0) {
        // Raw files, and files the cache may keep, are read whole.
        auto whole = std::make_unique_for_overwrite<BYTE[]>(e->decodedSize);
        // Here the sink gets the whole file as one piece.
        return Read(name, whole.get()) == 1 && sink(whole.get(), e->decodedSize) ? 1 : 0;
    }
    auto stored = std::make_unique_for_overwrite<BYTE[]>(e->storedSize);
    if (!ReadStoredBytes(*e, stored.get(), e->storedSize)) return 0;
    CLzssStream stream(stored.get(), e->storedSize, e->decodedSize);
    const BYTE* piece = nullptr;
    while (UINT n = stream.Next(&piece))
        if (!sink(piece, n)) return 0;
    // A stream that ends early shows up only now, after its pieces went to the sink, so a caller
    // must discard them when this returns 0.
    return stream.Made() == e->decodedSize ? 1 : 0;
}

UINT CArchive::DecodeLzss(const BYTE* source, UINT sourceSize, BYTE* destination, UINT destinationSize) {
    LzssState state;
    return LzssDecodeSpan(source, sourceSize, &state, destination, 0, destinationSize, destinationSize);
}
