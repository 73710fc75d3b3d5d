// The read-text log "meslog.dat": one flag byte per page of every script, and
// the page numbering that addresses it.
#include <cstring>

#include "script/game_files.h"
#include "script/save_data.h"
#include "script/script_platform.h"
#include "script/script_texts.h"
#include "script/script_tokens.h"

namespace {

constexpr size_t kNameSize = 32;
constexpr size_t kMaxLogFile = 64u << 20;

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void WriteU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

bool EqualsNoCase(const char* a, size_t alen, const char* b)
{
    size_t blen = std::strlen(b);
    if (alen != blen) return false;
    for (size_t i = 0; i < alen; ++i) {
        char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] + 32) : a[i];
        char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

// ".csv" tables have no pages.
bool IsTable(const std::string& name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    return name.compare(dot, 4, ".csv") == 0;
}

void ApplyNameKey(uint8_t* image, size_t n, bool scramble)
{
    const char* key = ReadLogKey();
    const size_t keyLen = std::strlen(key);
    for (size_t j = 0; j < n * kNameSize; ++j) {
        uint8_t k = static_cast<uint8_t>(key[j % keyLen]);
        image[4 + j] = static_cast<uint8_t>(scramble ? image[4 + j] + k : image[4 + j] - k);
    }
}

}  // namespace

int CSaveData::CountWaitKeyInText(const char* data, size_t size)
{
    int count = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '<') continue;
        size_t j = i + 1;
        while (j < size && data[j] != '>') ++j;
        if (j >= size) break;
        if (j - i - 1 == 8 && std::memcmp(data + i + 1, "WAIT-KEY", 8) == 0) ++count;
    }
    return count;
}

int CSaveData::CountWaitKey(const char* fileName)
{
    if (IsTable(fileName)) return 0;
    std::vector<char> text;
    if (ReadArchiveFile(m_pArchive, fileName, text) != 1) return 0;
    return CountWaitKeyInText(text.data(), text.size());
}

int CSaveData::GetPageIndex(int lineIndex) const { return m_pTokens ? m_pTokens->PageIndex(lineIndex) : 0; }

bool CSaveData::BuildReadLog(const std::vector<std::string>& names, const std::vector<int>& pageCounts)
{
    size_t n = names.size();
    uint64_t pages = 0;
    for (size_t i = 0; i < n; ++i) pages += static_cast<uint64_t>(pageCounts[i] > 0 ? pageCounts[i] : 0);
    // One size, allocated and recorded alike: the pages of every file, the
    // tables and index, and the spare room.
    uint64_t size = pages + 36 * static_cast<uint64_t>(n) + 4 + kReadLogSpare;
    if (size > kMaxLogFile) {
        ScriptMessage(script_text::kNoLogMemory, script_text::kError);
        return false;
    }
    std::vector<uint8_t> image(static_cast<size_t>(size), 0);
    WriteU32(image.data(), static_cast<uint32_t>(n));
    uint32_t first = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t len = names[i].size() < 28 ? names[i].size() : 28;
        std::memcpy(image.data() + 4 + i * kNameSize, names[i].data(), len);
        WriteU32(image.data() + 4 + n * kNameSize + i * 4, first);
        first += static_cast<uint32_t>(pageCounts[i] > 0 ? pageCounts[i] : 0);
    }
    m_vReadLog = std::move(image);
    m_nFileCount = static_cast<int32_t>(n);
    return true;
}

namespace {

// What a log's own layout promises: every name ends inside its field, the
// first page of file 0 is 0 and no later file starts before an earlier one,
// and every start lies in the flag area. A log whose count is off does not
// keep these, since its names and starts are then read from the wrong place.
bool LayoutHolds(const std::vector<uint8_t>& image, size_t n)
{
    const uint8_t* names = image.data() + 4;
    const uint8_t* firsts = names + n * kNameSize;
    const uint64_t flagArea = image.size() - 4 - 36 * static_cast<uint64_t>(n);
    uint32_t previous = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!std::memchr(names + i * kNameSize, 0, kNameSize)) return false;
        uint32_t first = ReadU32(firsts + i * 4);
        if ((i == 0 && first != 0) || first < previous || first > flagArea) return false;
        previous = first;
    }
    return true;
}

}  // namespace

bool CSaveData::AdoptReadLog(std::vector<uint8_t> image)
{
    if (image.size() < 4) return false;
    uint64_t n = ReadU32(image.data());
    if (4 + 36 * n > image.size()) return false;
    ApplyNameKey(image.data(), static_cast<size_t>(n), false);
    if (!LayoutHolds(image, static_cast<size_t>(n))) return false;
    m_vReadLog = std::move(image);
    m_nFileCount = static_cast<int32_t>(n);
    return true;
}

bool CSaveData::CreateReadLog()
{
    if (!EnsureFolder(m_strGameDir + "system")) return false;
    std::vector<std::string> names;
    ListArchiveNames(m_pArchive, names);
    std::vector<int> counts;
    counts.reserve(names.size());
    for (const std::string& name : names) counts.push_back(CountWaitKey(name.c_str()));
    if (!BuildReadLog(names, counts)) return false;
    return WriteReadLog();
}

bool CSaveData::LoadReadLog()
{
    std::vector<uint8_t> file;
    // A missing log, or one whose count or layout does not hold, is built
    // anew; every page then counts as unread.
    if (!ReadWholeFile(SystemPath("meslog.dat"), file, kMaxLogFile) || !AdoptReadLog(std::move(file))) CreateReadLog();
    return true;
}

bool CSaveData::WriteReadLog()
{
    if (m_vReadLog.empty()) return false;
    EnsureFolder(m_strGameDir + "system");
    std::vector<uint8_t> out = m_vReadLog;
    ApplyNameKey(out.data(), static_cast<size_t>(m_nFileCount), true);
    FilePart part = {out.data(), out.size()};
    return WriteFileReplacing(SystemPath("meslog.dat"), &part, 1);
}

int CSaveData::FindReadFile(const char* scriptName)
{
    if (m_vReadLog.empty()) {
        ScriptMessage(script_text::kNoLog, script_text::kError);
        return 0;
    }
    for (int i = 0; i < m_nFileCount; ++i) {
        const char* name = reinterpret_cast<const char*>(m_vReadLog.data() + 4 + static_cast<size_t>(i) * kNameSize);
        if (EqualsNoCase(name, strnlen(name, kNameSize), scriptName)) return i;
    }
    ScriptMessage(script_text::kLogFileNotFound, script_text::kError);
    return -1;
}

namespace {

// The flag byte of (file, page), or null when it lies outside the image.
template <typename Image>
auto FlagAt(Image& image, int32_t fileCount, int file, int page) -> decltype(image.data())
{
    if (file < 0 || file >= fileCount || page < 0) return nullptr;
    size_t n = static_cast<size_t>(fileCount);
    uint64_t first = ReadU32(image.data() + 4 + n * kNameSize + static_cast<size_t>(file) * 4);
    uint64_t at = 4 + 36 * static_cast<uint64_t>(n) + first + static_cast<uint64_t>(page);
    if (at >= image.size()) return nullptr;
    return image.data() + at;
}

}  // namespace

bool CSaveData::GetReadFlag(int file, int page, int* flag)
{
    if (m_vReadLog.empty()) {
        ScriptMessage(script_text::kNoLog, script_text::kError);
        return false;
    }
    const uint8_t* p = FlagAt(m_vReadLog, m_nFileCount, file, page);
    if (!p) return false;
    *flag = static_cast<int8_t>(*p);
    return true;
}

bool CSaveData::SetReadFlag(int file, int page, int value)
{
    if (m_vReadLog.empty()) return false;
    uint8_t* p = FlagAt(m_vReadLog, m_nFileCount, file, page);
    if (!p) return false;
    *p = static_cast<uint8_t>(value);
    return true;
}
