/*
 * Keeps a fixed table of named integers whose rows are filled by index and looked up by name with
 * a linear scan. SetCount bounds that scan, so a defined row is found by name only once the count
 * covers it, while access by index ignores the count. Writes through Set and SetAt are clamped to
 * the row's range, but Define stores its values as given.
 */
#include "script/variable.h"

#include <cstring>

int CVariable::Clear()
{
    std::memset(m_Rows, 0, sizeof(m_Rows));
    m_nCount = 0;
    return 1;
}

int CVariable::SetCount(int n)
{
    if (n >= kRows || n < 0) return 0;
    m_nCount = n;
    return 1;
}

int CVariable::Define(int index, const char* name, int32_t value, int32_t minimum, int32_t maximum)
{
    if (index >= kRows || index < 0) return 0;
    VariableRow& row = m_Rows[index];
    // Clearing first leaves the last byte zero, so a name cut by strncpy still has its terminator.
    std::memset(row.name, 0, sizeof(row.name));
    // The row holds 19 bytes of name; a longer one is cut.
    std::strncpy(row.name, name, sizeof(row.name) - 1);
    row.value = value;
    row.initial = value;
    row.minimum = minimum;
    row.maximum = maximum;
    return 1;
}

int CVariable::FindLast(const char* name) const
{
    // There is no early exit: among duplicate names the highest index wins.
    int found = -1;
    for (int i = 0; i < m_nCount; ++i)
        if (std::strcmp(m_Rows[i].name, name) == 0) found = i;
    return found;
}

int32_t CVariable::Get(const char* name) const
{
    if (m_nCount < 1) return -1;
    int i = FindLast(name);
    return i < 0 ? -1 : m_Rows[i].value;
}

int32_t CVariable::Clamp(const VariableRow& row, int32_t v)
{
    // Both tests look at v itself: with minimum > maximum a value between them
    // becomes the maximum.
    int32_t out = v;
    if (v < row.minimum) out = row.minimum;
    if (v > row.maximum) out = row.maximum;
    return out;
}

int CVariable::Set(const char* name, int32_t value)
{
    if (m_nCount < 1) return 0;
    int i = FindLast(name);
    if (i < 0) return 0;
    m_Rows[i].value = Clamp(m_Rows[i], value);
    return 1;
}

int CVariable::SetAt(int index, int32_t value)
{
    if (index >= kRows || index < 0) return 0;
    m_Rows[index].value = Clamp(m_Rows[index], value);
    return 1;
}

bool CVariable::IsSystemWide(const char* name)
{
    return (name[0] == 'G' || name[0] == 'g') && name[1] == '_';
}

int CVariable::ResetGameVariables()
{
    // Covers the whole table, whatever the count says.
    for (VariableRow& row : m_Rows)
        if (!IsSystemWide(row.name)) row.value = row.initial;
    return 1;
}
