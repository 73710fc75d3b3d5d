// The extras catalogue: the picture entries, music rows and scene-replay rows
// the extras screens show, read once at start-up from three key=value files
// of the script archive ("omake_cg.csv", "omake_bgm.csv", "omake_mem.csv").
#pragma once

#include <cstdint>
#include <cstddef>

#include "platform/win_types.h"

class CArchive;
class CIniFile;

struct MusicRow {
    char name[33];  // base name of a music file; ".ogg" is added
};

struct CgImage {
    char name[36];  // base name of a picture; ".bmp" is added
    int32_t kind;   // 0 faded in; 1 faded in, then scrolled from (x, y) to (x2, y2)
    int32_t x, y, x2, y2;
    int32_t duration;  // ms
};

struct CgEntry {
    int32_t imageCount;
    CgImage images[30];
};

struct SceneRow {
    char script[33];    // base name of a script; ".txt" is added
    char variable[17];  // the variable whose value 1 unlocks the scene
};

class COmakeData {
public:
    static constexpr int kMaxImages = 30;
    static constexpr int kMaxFields = 32;
    static constexpr int kFieldSize = 16;
    // A count beyond this is a damaged file, not a table to allocate.
    static constexpr int kMaxRows = 4096;

    COmakeData() = default;
    ~COmakeData() { Clear(); }
    COmakeData(const COmakeData&) = delete;
    COmakeData& operator=(const COmakeData&) = delete;

    // Reads the three files from the archive; 1 when all three were read.
    // A failure has shown its message box on hOwner.
    int Load(CArchive* pArchive, HWND hOwner);
    // Reads one file into the file buffer; 1 or 0 (with its message box).
    int LoadFile(CArchive* pArchive, const char* pszName, HWND hOwner);
    // The three readers over parsed text; 0 when a table cannot be allocated.
    int ReadPictures(CIniFile& ini);
    int ReadMusic(CIniFile& ini);
    int ReadScenes(CIniFile& ini);
    // Splits at commas into the fields; returns commas + 1.
    int Split(const char* pszValue);
    void Clear();

    int GetFieldCount() const { return m_nFieldCount; }
    const char* GetField(int i) const { return i >= 0 && i < kMaxFields ? m_szFields[i] : ""; }
    int GetMusicCount() const { return m_nMusicCount; }
    int GetPictureCount() const { return m_nPictureCount; }
    int GetSceneCount() const { return m_nSceneCount; }
    // Null outside the table.
    const MusicRow* GetMusic(int i) const { return i >= 0 && i < m_nMusicCount ? &m_pMusic[i] : nullptr; }
    const CgEntry* GetPicture(int i) const {
        return i >= 0 && i < m_nPictureCount ? &m_pPictures[i] : nullptr;
    }
    const SceneRow* GetScene(int i) const { return i >= 0 && i < m_nSceneCount ? &m_pScenes[i] : nullptr; }
    const BYTE* GetFileBuffer() const { return m_pFile; }
    DWORD GetFileSize() const { return m_dwFileSize; }

private:
    // The "count" key: its leading digits, 0 when absent; -1 when too large.
    static int ReadCount(CIniFile& ini);
    void FreeFile();

    BYTE* m_pFile = nullptr;
    DWORD m_dwFileSize = 0;
    int32_t m_nFieldCount = 0;
    char m_szFields[kMaxFields][kFieldSize] = {};
    int32_t m_nMusicCount = 0;
    MusicRow* m_pMusic = nullptr;
    int32_t m_nPictureCount = 0;
    CgEntry* m_pPictures = nullptr;
    int32_t m_nSceneCount = 0;
    SceneRow* m_pScenes = nullptr;
};
