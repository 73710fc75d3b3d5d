/*
 * Keeps decoded files in a vector of owned pointers. Add and CopyOut both sort the items and trim
 * from the back, so an index from FindIndex is good only until the next such call.
 */
#include "engine/file_cache.h"

#include <cstring>
#include <utility>

#include "engine/time_source.h"

namespace {
bool SameNameNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
}  // namespace

// The high bit tells the first item from a miss: item 0 gives 0x80000000, item 3 gives 0x80000003.
UINT CFileCache::FindIndex(const char* name) const {
    if (!name) return 0;
    for (size_t i = 0; i < m_vItems.size(); ++i)
        if (SameNameNoCase(m_vItems[i]->name, name)) return 0x80000000u + static_cast<UINT>(i);
    return 0;
}

// Returns 1 when the name is already cached, keeping the old data, and 0 both after adding and
// when nothing can be added.
UINT CFileCache::Add(const char* name, const void* data, UINT size) {
    if (m_uCapacity == 0 || !name) return 0;
    if (Contains(name)) return 1;
    // Counted before Trim so that room is made for the new item, which joins the list afterwards
    // and cannot be dropped by this pass.
    m_uTotal += size;
    Sort();
    Trim();
    auto* item = new CacheItem;
    item->name = name;
    item->size = size;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    item->data.assign(bytes, bytes + size);
    item->stamp = CTimeSource::GetTime();
    m_vItems.push_back(item);
    return 0;
}

void CFileCache::CopyOut(UINT index, void* destination, UINT size) {
    if (m_uCapacity == 0) return;
    size_t i = index & 0x7FFFFFFF;
    if (i >= m_vItems.size()) return;
    CacheItem* item = m_vItems[i];
    // Must precede Sort and Trim, which may move or delete this item.
    std::memcpy(destination, item->data.data(), size < item->size ? size : item->size);
    ++item->hits;
    Sort();
    Trim();
}

void CFileCache::Sort() {
    size_t n = m_vItems.size();
    if (n < 2) return;
    // Two exchange sorts: newest first, then most hits first (not stable, so
    // the first only prepares the order the second decides).
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i; j < n; ++j)
            if (m_vItems[i]->stamp < m_vItems[j]->stamp) std::swap(m_vItems[i], m_vItems[j]);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i; j < n; ++j)
            if (m_vItems[i]->hits < m_vItems[j]->hits) std::swap(m_vItems[i], m_vItems[j]);
}

// Expects sorted items, so the least used go first. Sizes 30, 50 and 40 with a capacity of 100
// lose the last, leaving 80.
void CFileCache::Trim() {
    while (m_uTotal > m_uCapacity && !m_vItems.empty()) {
        CacheItem* last = m_vItems.back();
        m_uTotal -= last->size;
        delete last;
        m_vItems.pop_back();
    }
}

void CFileCache::Clear() {
    for (CacheItem* item : m_vItems) delete item;
    m_vItems.clear();
    m_uTotal = 0;
}
