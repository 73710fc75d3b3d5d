/*
 * Keeps texts and integers in two parallel vectors, where the same index belongs to the same
 * entry, so additions and clearing must change both. Searches run from the front and match case
 * exactly.
 */
#include "script/name_table.h"

#include <cstring>

int CNameTable::Add(const char* name, int32_t value)
{
    if (Contains(name)) return 0;
    size_t len = std::strlen(name);
    // The length test keeps len - 2 from wrapping around; "[]" and shorter names are stored as
    // empty text.
    m_vNames.emplace_back(len >= 2 ? std::string(name + 1, len - 2) : std::string());
    m_vValues.push_back(value);
    return 1;
}

void CNameTable::Append(const char* name, int32_t value)
{
    m_vNames.emplace_back(name);
    m_vValues.push_back(value);
}

int CNameTable::Contains(const char* name) const
{
    for (const std::string& s : m_vNames)
        if (s == name) return 1;
    return 0;
}

int32_t CNameTable::Find(const char* name) const
{
    for (size_t i = 0; i < m_vNames.size(); ++i)
        if (m_vNames[i] == name) return m_vValues[i];
    // A stored value of -1 would look the same as a missing name.
    return -1;
}

int CNameTable::GetAt(int index, std::string& text, int32_t& value) const
{
    if (m_vNames.empty() || index < 0 || index >= Count()) return 0;
    text = m_vNames[static_cast<size_t>(index)];
    value = m_vValues[static_cast<size_t>(index)];
    return 1;
}

const std::string* CNameTable::TextAt(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    // The pointer holds only until the table is next added to or cleared, since the vector may
    // move its strings.
    return &m_vNames[static_cast<size_t>(index)];
}

void CNameTable::Clear()
{
    m_vNames.clear();
    m_vValues.clear();
}
