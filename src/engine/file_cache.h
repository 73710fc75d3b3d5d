// Decoded files of an archive, kept by hits and age up to a byte capacity
// (0 switches caching off).
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

struct CacheItem {
    std::string name;
    UINT size = 0;
    UINT hits = 0;
    std::vector<BYTE> data;
    DWORD stamp = 0;
};

class CFileCache {
public:
    static constexpr UINT kDefaultCapacity = 20000000;

    CFileCache() = default;
    virtual ~CFileCache() { Clear(); }

    void SetCapacity(UINT bytes) { m_uCapacity = bytes; }
    UINT GetCapacity() const { return m_uCapacity; }
    UINT GetTotal() const { return m_uTotal; }
    size_t GetCount() const { return m_vItems.size(); }
    const CacheItem* GetItem(size_t i) const { return m_vItems[i]; }

    bool Contains(const char* name) const { return FindIndex(name) != 0; }
    // 0x80000000 + the item's index, or 0 when the name is not cached.
    UINT FindIndex(const char* name) const;
    UINT Add(const char* name, const void* data, UINT size);
    void CopyOut(UINT index, void* destination, UINT size);
    void Sort();
    void Trim();
    void Clear();

private:
    UINT m_uCapacity = kDefaultCapacity;
    UINT m_uTotal = 0;
    std::vector<CacheItem*> m_vItems;
};
