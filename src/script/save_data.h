// The game-state store: the current state and the header of the next save, the
// settings record, the variables and the read-text log, with their files
// ("data\save%d.sav", "system\system.dat", "system\meslog.dat").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/script_state.h"
#include "script/system_settings.h"
#include "script/variable.h"

class CArchive;
class CDirectDrawSurface;
class CScript;
class CScriptTokens;

class CSaveData {
public:
    static constexpr size_t kBlockSize = sizeof(ScriptState) + CVariable::kRows * 4;  // 76,396
    static constexpr size_t kFileSize = sizeof(SaveHeader) + kBlockSize;             // 113,608
    static constexpr size_t kReadLogSpare = 100000;

    CSaveData();
    ~CSaveData();
    CSaveData(const CSaveData&) = delete;
    CSaveData& operator=(const CSaveData&) = delete;

    // Where the "data\" and "system\" folders are: the game directory, ending
    // with a path separator.
    void SetGameDir(const char* dir) { m_strGameDir = dir; }
    const std::string& GetGameDir() const { return m_strGameDir; }
    // The tokens of the loaded script, walked by the page numbering.
    void SetTokens(const CScriptTokens* tokens) { m_pTokens = tokens; }
    // The script archive: read-log building and the wait-key counts.
    void SetArchive(CArchive* archive) { m_pArchive = archive; }

    int Alloc();
    void Free();
    ScriptState* GetState() { return m_pState; }
    SaveHeader* GetHeader() { return m_pHeader; }
    SystemSettings& GetSettings() { return m_Settings; }
    const SystemSettings& GetSettings() const { return m_Settings; }
    CVariable& GetVariables() { return m_Variables; }
    const CVariable& GetVariables() const { return m_Variables; }

    // Save files. With useSurface 1 the thumbnail is made from surface first;
    // with 0 the header's thumbnail is written as it stands (the scene makes it
    // from the state's layers and windows, MakeThumbnail, before saving).
    int WriteSaveFile(const char* path, const ScriptState* state, SaveHeader* header, CDirectDrawSurface* surface,
                      int useSurface);
    int WriteSaveFile(const char* path, const ScriptState* state, const SaveHeader* header);
    int Save(const char* path, CDirectDrawSurface* surface) { return WriteSaveFile(path, m_pState, m_pHeader, surface, 0); }
    int ReadSaveFile(const char* path, ScriptState* state, SaveHeader* header, int restore);
    static int ReadHeader(const char* path, SaveHeader* header);
    // What a slot's file holds. The header is filled whenever its plain part
    // is there whole (headerRead 1), a damaged file's included.
    enum { kSaveMissing = 0, kSaveGood = 1, kSaveDamaged = 2 };
    static int InspectSaveFile(const char* path, SaveHeader* header, int* headerRead);
    // Reads a save into the own state and reloads its script at the saved line;
    // the scene rebuilds its picture from the state afterwards. 0, with
    // nothing changed, when the file is not a good save or its script is not
    // in the script archive.
    int Load(const char* path, CScript& script);
    // Path of slot n: "<game dir>data\save<n>.sav".
    std::string SlotPath(int slot) const;
    static constexpr int kSlots = 100;
    // Removes what a write cut short left beside the store's own files (the
    // slots, system.dat, meslog.dat); returns how many there were.
    int RemoveStaleTemporaries() const;

    static void Scramble(int mode, const char* key, uint8_t* buffer, size_t length);
    // The thumbnail of a surface: stretched to 640x480, then each 5x5 block averaged.
    static void MakeThumbnail(SaveHeader* header, CDirectDrawSurface* surface);
    // Draws the header's thumbnail into a 128x96 surface.
    static void DrawThumbnail(const SaveHeader* header, CDirectDrawSurface* surface);
    // The 128x96 thumbnail from a 24-bit picture (blue, green, red), of which
    // the top-left 640x480 holds the screen reduced to four fifths.
    static void ReduceThumbnail(SaveHeader* header, const uint8_t* picture, int stride);
    // Checks what a save file brings before it replaces the running state.
    static bool IsValidState(const ScriptState& state);

    // System data.
    static int SetDefaultSettings(SystemSettings* settings, int keep);
    int WriteSystemData(SystemSettings* settings);
    int ReadSystemData(SystemSettings* settings);
    int SaveSystem() { return WriteSystemData(&m_Settings); }
    int LoadSystem() { return ReadSystemData(&m_Settings); }

    // Read-text log.
    bool CreateReadLog();
    bool LoadReadLog();
    bool WriteReadLog();
    int FindReadFile(const char* scriptName);
    bool GetReadFlag(int file, int page, int* flag);
    bool SetReadFlag(int file, int page, int value);
    int CountWaitKey(const char* fileName);
    static int CountWaitKeyInText(const char* data, size_t size);
    int GetPageIndex(int lineIndex) const;
    // Builds a new log image from the script archive's names in index order.
    bool BuildReadLog(const std::vector<std::string>& names, const std::vector<int>& pageCounts);
    // Takes a log file's bytes; false when its count does not fit its size or
    // its names and first pages do not keep the log's layout.
    bool AdoptReadLog(std::vector<uint8_t> image);
    const std::vector<uint8_t>& GetReadLogImage() const { return m_vReadLog; }

    int32_t m_nReadPage = 0;   // current read-log page
    int32_t m_nReadFile = 0;   // current read-log file index
    int32_t m_nPageRead = 0;   // 1 when the page that just ended had been read before

private:
    std::string SystemPath(const char* file) const;
    void RestoreVariables(const uint8_t* values);
    void ScrambleNames();
    void UnscrambleNames();

    ScriptState* m_pState = nullptr;
    SaveHeader* m_pHeader = nullptr;
    SystemSettings m_Settings = {};
    CVariable m_Variables;
    std::vector<uint8_t> m_vReadLog;  // the log image, names plain in memory
    int32_t m_nFileCount = 0;
    std::string m_strGameDir;
    const CScriptTokens* m_pTokens = nullptr;
    CArchive* m_pArchive = nullptr;
};
