// The layout rows of the screens: where each button, slider and text field is
// drawn and where its picture lies in the screen's parts sheet.
#pragma once

#include <cstddef>
#include <cstdint>

struct LayoutRect {
    int32_t x;
    int32_t y;
    int32_t srcX;
    int32_t srcY;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(LayoutRect) == 24);

class CArchive;

class CLayoutTable {
public:
    static constexpr int kHelpRows = 52;
    static constexpr int kHistoryRows = 42;
    static constexpr int kSaveLoadRows = 79;
    static constexpr int kEtcRows = 8;
    static constexpr int kConfigRows = 50;
    static constexpr int kOmakeRows = 48;
    static constexpr int kTitleRows = 25;

    CLayoutTable();

    // Where the tables are read from; without an archive (data not ready) every
    // load leaves its table empty and succeeds.
    void SetArchive(CArchive* archive) { m_pArchive = archive; }

    int LoadHelp(const char* file) { return Load(m_Help, kHelpRows, file); }
    int LoadHistory(const char* file) { return Load(m_History, kHistoryRows, file); }
    int LoadSaveLoad(const char* file) { return Load(m_SaveLoad, kSaveLoadRows, file); }
    int LoadEtc(const char* file) { return Load(m_Etc, kEtcRows, file); }
    int LoadConfig(const char* file) { return Load(m_Config, kConfigRows, file); }
    int LoadOmake(const char* file) { return Load(m_Omake, kOmakeRows, file); }
    int LoadTitle(const char* file) { return Load(m_Title, kTitleRows, file); }

    LayoutRect GetHelp(int i) const { return Get(m_Help, kHelpRows, i); }
    LayoutRect GetHistory(int i) const { return Get(m_History, kHistoryRows, i); }
    LayoutRect GetSaveLoad(int i) const { return Get(m_SaveLoad, kSaveLoadRows, i); }
    LayoutRect GetEtc(int i) const { return Get(m_Etc, kEtcRows, i); }
    LayoutRect GetConfig(int i) const { return Get(m_Config, kConfigRows, i); }
    LayoutRect GetOmake(int i) const { return Get(m_Omake, kOmakeRows, i); }
    LayoutRect GetTitle(int i) const { return Get(m_Title, kTitleRows, i); }

    int HitSaveLoad(int i, int x, int y) const { return Hit(GetSaveLoad(i), x, y); }
    int HitOmake(int i, int x, int y) const { return Hit(GetOmake(i), x, y); }
    int HitTitle(int i, int x, int y) const { return Hit(GetTitle(i), x, y); }

    // Reads one comma table from memory into rows (header line skipped).
    static void ParseCsv(LayoutRect* rows, int rowCount, const char* data, size_t size);
    // Reads file from the archive into rows; 0 when the file is missing.
    int LoadCsv(LayoutRect* rows, int rowCount, const char* file);

private:
    int Load(LayoutRect* rows, int rowCount, const char* file);
    static LayoutRect Get(const LayoutRect* rows, int rowCount, int i) { return (i < 0 || i >= rowCount) ? rows[0] : rows[i]; }
    static int Hit(const LayoutRect& r, int x, int y)
    {
        // Edges included: a row is width + 1 pixels wide for hits.
        return (x >= r.x && y >= r.y && x <= r.x + r.width && y <= r.y + r.height) ? 1 : 0;
    }

    CArchive* m_pArchive = nullptr;
    LayoutRect m_Help[kHelpRows];
    LayoutRect m_History[kHistoryRows];
    LayoutRect m_SaveLoad[kSaveLoadRows];
    LayoutRect m_Etc[kEtcRows];
    LayoutRect m_Config[kConfigRows];
    LayoutRect m_Omake[kOmakeRows];
    LayoutRect m_Title[kTitleRows];
};
