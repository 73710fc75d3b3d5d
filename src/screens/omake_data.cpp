/*
 * Fills three row tables (pictures, music, scene replays) from text files held in an archive. Load
 * empties the old tables, then takes the files one by one: LoadFile brings the text into m_pFile,
 * a CIniFile parses it, and one reader sizes its table from the "count" key and fills it from
 * numbered keys. The readers cut values into pieces with Split, whose result lives in the shared
 * m_szFields, so the pieces of one value are gone at the next Split. The text buffer is scratch
 * and is freed at the end; the tables stay until Clear.
 */
#include "screens/omake_data.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/archive.h"
#include "engine/ini_file.h"
#include "platform/codepage.h"
#include "platform/user32.h"
#include "script/fixed_field.h"

namespace {

void ShowError(HWND hOwner, const char* pszName, const char* pszUtf8Tail) {
    std::string text = std::string(pszName) + SJ(pszUtf8Tail);
    MessageBoxA(hOwner, text.c_str(), "ERROR", MB_OK);
}

// The decimal value of a field: its leading digits, 0 when there are none.
int32_t Decimal(const char* text) {
    int64_t value = 0;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Capping inside the loop keeps a long run of digits from overflowing the 64-bit value.
        // The cap is one above INT32_MAX so that INT32_MIN can still be reached: "-2147483648"
        // gathers 2147483648 and is negated below, while "99999999999" ends as INT32_MAX.
        if (value > INT32_MAX) value = INT32_MAX + int64_t{1};
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

template <class Row>
Row* AllocRows(int count) {
    // Null stands for an empty table as well as a failed allocation, so the readers also test
    // count > 0 before they report failure. The zero fill makes a skipped row read as empty
    // strings and no images; it needs Row to stay a plain struct.
    if (count <= 0) return nullptr;
    Row* rows = new (std::nothrow) Row[count];
    if (rows) std::memset(rows, 0, sizeof(Row) * count);
    return rows;
}

std::string Key(const char* prefix, int i) { return prefix + std::to_string(i); }

}  // namespace

void COmakeData::FreeFile() {
    delete[] m_pFile;
    m_pFile = nullptr;
    m_dwFileSize = 0;
}

void COmakeData::Clear() {
    FreeFile();
    delete[] m_pMusic;
    m_pMusic = nullptr;
    m_nMusicCount = 0;
    delete[] m_pPictures;
    m_pPictures = nullptr;
    m_nPictureCount = 0;
    delete[] m_pScenes;
    m_pScenes = nullptr;
    m_nSceneCount = 0;
}

int COmakeData::LoadFile(CArchive* pArchive, const char* pszName, HWND hOwner) {
    FreeFile();
    DWORD size = 0;
    if (!pArchive || !pArchive->GetSize(pszName, &size)) {
        ShowError(hOwner, pszName, "のサイズ取得が出来ませんでした。");
        return 0;
    }
    // One spare byte so the text always ends.
    m_pFile = new (std::nothrow) BYTE[static_cast<size_t>(size) + 1];
    if (!m_pFile) {
        ShowError(hOwner, pszName, "の領域確保が出来ませんでした。");
        return 0;
    }
    m_pFile[size] = 0;
    if (!pArchive->Read(pszName, m_pFile)) {
        FreeFile();
        ShowError(hOwner, pszName, "が読み込めませんでした。");
        return 0;
    }
    // Set only after the read has worked, so a failed load leaves a null buffer with size 0.
    m_dwFileSize = size;
    return 1;
}

int COmakeData::Split(const char* pszValue) {
    // Empty pieces count in the result but take no field: "a,,b" returns 3 and leaves "a", "b" and
    // "". Clearing the table first empties the unused fields, and since at most 15 bytes are
    // copied, each field keeps its closing zero.
    std::memset(m_szFields, 0, sizeof m_szFields);
    int count = 1;
    for (const char* p = pszValue; *p; ++p)
        if (*p == ',') ++count;
    int stored = 0;
    const char* p = pszValue;
    while (stored < kMaxFields) {
        const char* end = std::strchr(p, ',');
        size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        // Empty pieces are skipped: the pieces after them move up.
        if (len > 0) {
            if (len > kFieldSize - 1) len = kFieldSize - 1;
            std::memcpy(m_szFields[stored], p, len);
            ++stored;
        }
        if (!end) break;
        p = end + 1;
    }
    m_nFieldCount = count;
    return count;
}

int COmakeData::ReadCount(CIniFile& ini) {
    std::string value = ini.GetString("count");
    // Decimal caps long numbers, so "99999999999" is still refused below. A negative count means
    // an empty table, which the readers treat as success.
    int32_t count = Decimal(value.c_str());
    if (count < 0) return 0;
    if (count > kMaxRows) return -1;
    return count;
}

int COmakeData::ReadPictures(CIniFile& ini) {
    delete[] m_pPictures;
    m_pPictures = nullptr;
    m_nPictureCount = 0;
    const int count = ReadCount(ini);
    if (count < 0) return 0;
    m_pPictures = AllocRows<CgEntry>(count);
    if (count > 0 && !m_pPictures) return 0;
    m_nPictureCount = count;
    for (int i = 0; i < count; ++i) {
        std::string value = ini.GetString(Key("cg", i).c_str());
        if (value.empty()) continue;
        CgEntry& entry = m_pPictures[i];
        const int fields = Split(value.c_str());
        // Field 0 is the entry's label; only the stored fields can be pictures.
        int images = fields - 1;
        // A row of 40 pieces starts as 39 images, drops to 31 by the field limit and ends at 30,
        // the size of entry.images.
        if (images > kMaxFields - 1) images = kMaxFields - 1;
        if (images > kMaxImages) images = kMaxImages;
        if (images < 0) images = 0;
        entry.imageCount = images;
        // The names are copied out before the second loop because Split overwrites m_szFields
        // there.
        for (int k = 0; k < images; ++k) CopyField(entry.images[k].name, m_szFields[k + 1]);
        for (int k = 0; k < images; ++k) {
            CgImage& image = entry.images[k];
            std::string own = ini.GetString(image.name);
            // These zeros stand when the picture's own key does not have six pieces.
            // "1,0,0,0,600,8000" gives kind 1, moving from (0, 0) to (0, 600) in 8000 ms.
            image.kind = image.x = image.y = image.x2 = image.y2 = image.duration = 0;
            if (own.empty()) {
                image.duration = 1000;
            } else if (Split(own.c_str()) == 6) {
                image.kind = Decimal(m_szFields[0]);
                image.x = Decimal(m_szFields[1]);
                image.y = Decimal(m_szFields[2]);
                image.x2 = Decimal(m_szFields[3]);
                image.y2 = Decimal(m_szFields[4]);
                image.duration = Decimal(m_szFields[5]);
            }
        }
    }
    return 1;
}

int COmakeData::ReadMusic(CIniFile& ini) {
    delete[] m_pMusic;
    m_pMusic = nullptr;
    m_nMusicCount = 0;
    const int count = ReadCount(ini);
    if (count < 0) return 0;
    m_pMusic = AllocRows<MusicRow>(count);
    if (count > 0 && !m_pMusic) return 0;
    m_nMusicCount = count;
    for (int i = 0; i < count; ++i) {
        std::string value = ini.GetString(Key("bgm", i).c_str());
        // A missing key leaves its row zeroed, so "bgm3" is row 3 even without a "bgm2".
        if (value.empty()) continue;
        Split(value.c_str());
        CopyField(m_pMusic[i].name, m_szFields[0]);
    }
    return 1;
}

int COmakeData::ReadScenes(CIniFile& ini) {
    delete[] m_pScenes;
    m_pScenes = nullptr;
    m_nSceneCount = 0;
    const int count = ReadCount(ini);
    if (count < 0) return 0;
    m_pScenes = AllocRows<SceneRow>(count);
    if (count > 0 && !m_pScenes) return 0;
    m_nSceneCount = count;
    for (int i = 0; i < count; ++i) {
        std::string value = ini.GetString(Key("mem", i).c_str());
        if (value.empty()) continue;
        Split(value.c_str());
        CopyField(m_pScenes[i].script, m_szFields[0]);
        CopyField(m_pScenes[i].variable, m_szFields[1]);
    }
    return 1;
}

int COmakeData::Load(CArchive* pArchive, HWND hOwner) {
    // Tables filled before a failure stay in place until the next Clear.
    Clear();
    struct {
        const char* name;
        int (COmakeData::*read)(CIniFile&);
    } files[] = {
        {"omake_cg.csv", &COmakeData::ReadPictures},
        {"omake_bgm.csv", &COmakeData::ReadMusic},
        {"omake_mem.csv", &COmakeData::ReadScenes},
    };
    for (auto& f : files) {
        if (!LoadFile(pArchive, f.name, hOwner)) return 0;
        // A new object for each file, as the three files share the key "count" and must not see
        // one another's values.
        CIniFile ini;
        ini.Parse(reinterpret_cast<const char*>(m_pFile), m_dwFileSize);
        if (!(this->*f.read)(ini)) {
            // A count no table can hold.
            FreeFile();
            ShowError(hOwner, f.name, "の領域確保が出来ませんでした。");
            return 0;
        }
    }
    FreeFile();
    return 1;
}
