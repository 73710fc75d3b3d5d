/*
 * Keeps key and value texts in a fixed array filled from the front, with m_nCount as the next free
 * row. Find turns a key into a row index, which GetValue turns into the value.
 */
#include "script/emotion_icon_table.h"

#include <cstdio>
#include <cstring>

int CEmotionIconTable::Clear()
{
    std::memset(m_Rows, 0, sizeof(m_Rows));
    m_nCount = 0;
    return 1;
}

int CEmotionIconTable::Add(const char* key, const char* value)
{
    if (m_nCount >= kMaxFilled) return 0;
    EmotionIconRow& row = m_Rows[m_nCount];
    // Texts are cut to 31 bytes, so a longer key passed to Find cannot match its own row.
    std::snprintf(row.key, sizeof(row.key), "%s", key);
    std::snprintf(row.value, sizeof(row.value), "%s", value);
    ++m_nCount;
    return 1;
}

int CEmotionIconTable::Find(const char* key) const
{
    for (int i = 0; i < m_nCount; ++i) {
        // An empty key (from a line holding only CR) ends the search.
        if (m_Rows[i].key[0] == 0) return -1;
        if (std::strcmp(m_Rows[i].key, key) == 0) return i;
    }
    return -1;
}

int CEmotionIconTable::GetValue(int row, char* value, int valueSize) const
{
    // The count is not consulted: unfilled rows are refused because Clear left their keys empty.
    if (row < 0 || row >= kMaxFilled || m_Rows[row].key[0] == 0 || valueSize <= 0) return 0;
    std::snprintf(value, static_cast<size_t>(valueSize), "%s", m_Rows[row].value);
    return 1;
}
