/*
 * Holds the layout rectangles of the screens and fills them from comma tables in the archive. Load
 * clears the rows, LoadCsv fetches the file's bytes and ParseCsv turns them into rectangles.
 */
#include "script/layout_table.h"

#include <cstring>
#include <vector>

#include "script/csv_readers.h"
#include "script/script_platform.h"
#include "script/script_texts.h"

CLayoutTable::CLayoutTable()
{
    // LayoutRect has no default values, so without this the getters would return indeterminate
    // numbers before a load.
    std::memset(m_Help, 0, sizeof(m_Help));
    std::memset(m_History, 0, sizeof(m_History));
    std::memset(m_SaveLoad, 0, sizeof(m_SaveLoad));
    std::memset(m_Etc, 0, sizeof(m_Etc));
    std::memset(m_Config, 0, sizeof(m_Config));
    std::memset(m_Omake, 0, sizeof(m_Omake));
    std::memset(m_Title, 0, sizeof(m_Title));
}

void CLayoutTable::ParseCsv(LayoutRect* rows, int rowCount, const char* data, size_t size)
{
    ParseLayoutCsv(rows, rowCount, data, size);
}

int CLayoutTable::LoadCsv(LayoutRect* rows, int rowCount, const char* file)
{
    if (!m_pArchive) return 1;
    std::vector<char> data;
    if (ReadArchiveFile(m_pArchive, file, data) != 1) {
        ScriptMessage(script_text::kNoCsv, file);
        return 0;
    }
    ParseCsv(rows, rowCount, data.data(), data.size());
    return 1;
}

int CLayoutTable::Load(LayoutRect* rows, int rowCount, const char* file)
{
    // Needed because LoadCsv returns without touching rows when there is no archive or the file
    // cannot be read.
    std::memset(rows, 0, sizeof(LayoutRect) * static_cast<size_t>(rowCount));
    return LoadCsv(rows, rowCount, file);
}
