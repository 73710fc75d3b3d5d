#include "engine/archive.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "platform/kernel32.h"
#include "platform/user32.h"

namespace {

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
    return ReadFile(h, buffer, size, &read, nullptr) && read == size;
}

// The most an LZSS stream of n bytes can decode to: a flag byte and eight
// 2-byte references of 18 bytes each per 17 bytes.
uint64_t MaxLzssOutput(uint64_t n) { return (n / 17 + 1) * 144; }

}  // namespace

CArchive::CArchive() = default;

CArchive::~CArchive() = default;

UINT CArchive::SetKey(const char* key) {
    m_strKey = key ? key : "";
    if (m_strKey.size() > 255) m_strKey.resize(255);
    return 0;
}

std::string CArchive::LowerName(const char* name) {
    std::string s(name ? name : "");
    if (s.size() > 255) s.resize(255);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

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
        std::memcpy(e.name, key.c_str(), key.size() + 1);
        m_Directory[key] = e;  // a later record of the same name wins
    }
    m_uCount = count;
    m_uCompressed = compressed;
    m_uFileSize = fileSize;
    m_strPath = p;
    return 1;
}

bool CArchive::Usable(const ArchiveEntry& e) const {
    if (e.storedSize == 0) return false;
    if (static_cast<uint64_t>(e.offset) + e.storedSize > m_uFileSize) return false;
    if (m_uCompressed) return e.decodedSize <= MaxLzssOutput(e.storedSize);
    return e.storedSize >= e.decodedSize;
}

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

UINT CArchive::Read(const char* name, void* destination) {
    const ArchiveEntry* e = Find(name);
    if (!e || !destination) return 0;
    HANDLE h = OpenArchiveFile(m_strPath);
    if (h == INVALID_HANDLE_VALUE) return 0;
    UINT ok = 0;
    if (SetFilePointer(h, static_cast<LONG>(e->offset), nullptr, FILE_BEGIN) == e->offset) {
        if (!m_uCompressed) {
            // Only the decoded size fits the caller's buffer, whatever is stored.
            ok = ReadExactly(h, destination, e->decodedSize) ? 1 : 0;
        } else {
            // A cached file needs no read of its stored bytes.
            const std::string key = e->name;
            if (UINT index = m_Cache.FindIndex(key.c_str())) {
                m_Cache.CopyOut(index, destination, e->decodedSize);
                ok = 1;
            } else {
                std::vector<BYTE> stored(e->storedSize);
                if (ReadExactly(h, stored.data(), e->storedSize) &&
                    DecodeLzss(stored.data(), e->storedSize, static_cast<BYTE*>(destination), e->decodedSize) ==
                        e->decodedSize) {
                    m_Cache.Add(key.c_str(), destination, e->decodedSize);
                    ok = 1;
                }
            }
        }
    }
    CloseHandle(h);
    return ok;
}

namespace {

static_assert(std::endian::native == std::endian::little, "the short-period copy stores little-endian words");

// The multiplier that repeats a period of p bytes over eight, and the whole
// number of periods, at most eight bytes, between its stores.
constexpr uint64_t Repeat(UINT p) {
    uint64_t m = 0;
    for (UINT shift = 0; shift < 64; shift += 8 * p) m |= uint64_t(1) << shift;
    return m;
}
constexpr uint64_t kRepeat[8] = {0, Repeat(1), Repeat(2), Repeat(3), Repeat(4), Repeat(5), Repeat(6), Repeat(7)};
constexpr BYTE kRepeatStep[8] = {0, 8, 8, 6, 8, 5, 6, 7};

}  // namespace

// The 4096-byte ring is never kept: output byte j sat at ring slot
// (0xFEE + j) & 0xFFF, so a reference to a slot is a copy from `distance`
// bytes back in the output (4096 for the slot being written), and a slot not
// yet written holds the ring's initial zero.
UINT CArchive::DecodeLzss(const BYTE* source, UINT sourceSize, BYTE* destination, UINT destinationSize) {
    UINT flags = 0;
    UINT in = 0, out = 0;
    while (out < destinationSize) {
        flags >>= 1;
        if (!(flags & 0x100)) {
            if (in >= sourceSize) break;
            if (source[in] == 0xFF && sourceSize - in >= 9 && destinationSize - out >= 8) {
                // eight literals in a row
                std::memcpy(destination + out, source + in + 1, 8);
                in += 9;
                out += 8;
                flags = 0;
                continue;
            }
            flags = source[in++] | 0xFF00;
        }
        if (flags & 1) {
            if (in >= sourceSize) break;
            destination[out++] = source[in++];
            continue;
        }
        if (in + 2 > sourceSize) break;
        const UINT b0 = source[in], b1 = source[in + 1];
        in += 2;
        const UINT position = b0 | ((b1 & 0xF0) << 4);
        UINT length = (b1 & 0x0F) + 3;
        UINT distance = (0xFEE + out - position) & 0xFFF;
        if (distance == 0) distance = 0x1000;
        BYTE* d = destination + out;
        if (distance <= out && destinationSize - out >= 24) {
            if (distance >= 18) {
                // apart by at least the longest reference: one fixed-size copy
                // (bytes past the length are rewritten by what follows)
                std::memcpy(d, d - distance, 18);
            } else if (distance >= 8) {
                // eight bytes at a time never read what the same step writes
                // (up to 24 bytes are written; the same rewriting holds)
                for (UINT k = 0; k < length; k += 8) std::memcpy(d + k, d + k - distance, 8);
            } else {
                // A short period (a repeated pixel): its bytes spread over
                // eight in one multiply, stored three times a whole number
                // of periods apart (18 bytes or more in all).
                uint64_t period;
                std::memcpy(&period, d - distance, 8);
                period &= ~uint64_t(0) >> (64 - 8 * distance);
                const uint64_t eight = period * kRepeat[distance];
                const UINT step = kRepeatStep[distance];
                std::memcpy(d, &eight, 8);
                std::memcpy(d + step, &eight, 8);
                std::memcpy(d + 2 * step, &eight, 8);
            }
        } else {
            if (length > destinationSize - out) length = destinationSize - out;
            for (UINT k = 0; k < length; ++k) d[k] = out + k >= distance ? destination[out + k - distance] : 0;
        }
        out += length;
    }
    return out;
}
