// The script object's tables: reading them from the script archive and the
// two lookups.
#include <cstdio>
#include <cstring>
#include <vector>

#include "script/script.h"
#include "script/script_platform.h"
#include "script/script_texts.h"

// Turns the parser's result into the 1 and 0 that LoadVariableCsv tests; any result other than kOk
// counts as failure.
int CScript::ParseVariableData(const char* data, size_t size)
{
    return ParseVariableCsv(m_SaveData.GetVariables(), data, size) == VariableCsvResult::kOk ? 1 : 0;
}

void CScript::ParseEmotionIconData(const char* data, size_t size) { ParseEmotionIconCsv(m_EmotionIcons, data, size); }

void CScript::ParseBatchAnimData(const char* data, size_t size)
{
    // The row count returned here is the limit of the search in FindBatchAnim, so it has to be set
    // together with the rows. The array's capacity is passed along with it.
    m_nBatchRows = ParseBatchAnimCsv(m_BatchRows, kBatchRows, data, size);
}

void CScript::ParseNamePlateData(const char* data, size_t size)
{
    m_nNamePlates = ParseNamePlateCsv(m_NamePlates, kNamePlateRows, data, size);
}

namespace {

// Reads a table from the archive; 0 (after the message) when it is missing.
int ReadTable(CArchive* archive, const char* file, std::vector<char>& data)
{
    // Absent, empty and unreadable files all end in the same message, as only 1 counts as read.
    if (ReadArchiveFile(archive, file, data) != 1) {
        ScriptMessage(script_text::kNoScript, script_text::kError);
        return 0;
    }
    return 1;
}

}  // namespace

// Returns 0 when the table is missing or has too many rows, and 1 otherwise. Without an archive it
// also returns 1, with the variables cleared, so that case is no error to the caller.
int CScript::LoadVariableCsv(const char* file)
{
    m_SaveData.GetVariables().Clear();
    if (!m_pArchive) return 1;  // archives not open yet: no variables
    std::vector<char> data;
    if (!ReadTable(m_pArchive, file, data)) return 0;
    if (!ParseVariableData(data.data(), data.size())) {
        // A table of 2000 rows or more would leave every variable unfindable.
        ScriptLogAndStderr("Variable.csv: 2000 rows or more, no variable can be found");
        return 0;
    }
    return 1;
}

int CScript::LoadEmotionIconCsv(const char* file)
{
    m_EmotionIcons.Clear();
    if (!m_pArchive) return 1;
    std::vector<char> data;
    if (!ReadTable(m_pArchive, file, data)) return 0;
    ParseEmotionIconData(data.data(), data.size());
    return 1;
}

int CScript::LoadBatchAnimCsv(const char* file)
{
    // Emptied before the archive is tested, so rows of an earlier table cannot be found after an
    // early return. The other loaders follow the same order.
    std::memset(m_BatchRows, 0, sizeof(m_BatchRows));
    m_nBatchRows = 0;
    if (!m_pArchive) return 1;
    std::vector<char> data;
    if (!ReadTable(m_pArchive, file, data)) return 0;
    ParseBatchAnimData(data.data(), data.size());
    return 1;
}

int CScript::LoadNamePlateCsv(const char* file)
{
    std::memset(m_NamePlates, 0, sizeof(m_NamePlates));
    m_nNamePlates = 0;
    if (!m_pArchive) return 1;
    std::vector<char> data;
    if (!ReadTable(m_pArchive, file, data)) return 0;
    ParseNamePlateData(data.data(), data.size());
    return 1;
}

// Searches from the first row, so the first of several equal names wins. The comparison stops at
// the width of the name field.
int CScript::FindBatchAnim(const char* name, char* value, int valueSize) const
{
    for (int i = 0; i < m_nBatchRows; ++i) {
        if (std::strncmp(m_BatchRows[i].name, name, sizeof(m_BatchRows[i].name)) == 0) {
            // A value too long for the caller's buffer is cut and still terminated. With a
            // valueSize of 0 nothing is written, and the call only tells whether the name exists.
            if (valueSize > 0) std::snprintf(value, static_cast<size_t>(valueSize), "%s", m_BatchRows[i].value);
            return 1;
        }
    }
    return 0;
}

// The two outputs are written only on a match; after a result of 0 they hold what the caller put
// there.
int CScript::FindNamePlate(const char* name, int32_t* srcX, int32_t* srcY) const
{
    for (int i = 0; i < m_nNamePlates; ++i) {
        if (std::strncmp(m_NamePlates[i].name, name, sizeof(m_NamePlates[i].name)) == 0) {
            *srcX = m_NamePlates[i].srcX;
            *srcY = m_NamePlates[i].srcY;
            return 1;
        }
    }
    return 0;
}
