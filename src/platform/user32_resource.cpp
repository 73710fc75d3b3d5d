// Strings and icons from the registered resource table.
#include <SDL.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/codepage.h"
#include "platform/resource_table.h"
#include "platform/user32.h"

// Looks up strings and icons by numeric id in one registered table, scanning it linearly and
// taking the first match. An icon handle is a small object pointing into that table, which
// QmIconSurface later turns into an SDL surface.
struct HICON__ {
    const QmIconResource* resource;
};

namespace {
const QmResourceTable* g_table = nullptr;
}

// The pointer is kept as given, and icon handles point into the table too, so it must outlive
// both.
void QmSetResourceTable(const QmResourceTable* table) { g_table = table; }
const QmResourceTable* QmGetResourceTable() { return g_table; }

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size) {
    if (!g_table || !buffer || size <= 0) return 0;
    for (size_t i = 0; i < g_table->stringCount; ++i) {
        if (g_table->strings[i].id != id) continue;
        std::string s = QmUtf8ToSjis(g_table->strings[i].text);
        // The limit counts converted bytes and leaves room for the terminator: with size 5, an
        // 8-byte string gives 4 bytes plus a zero and returns 4.
        size_t n = std::min<size_t>(s.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, s.data(), n);
        buffer[n] = 0;
        return static_cast<int>(n);
    }
    buffer[0] = 0;
    return 0;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
    if (!g_table || !IS_INTRESOURCE(name)) return nullptr;
    UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    // Resource icons are shared: every load of one answers the same handle.
    static auto* s_loaded = new std::map<const QmIconResource*, HICON__>;
    for (size_t i = 0; i < g_table->iconCount; ++i) {
        const QmIconResource* r = &g_table->icons[i];
        if (r->id != id) continue;
        // Map nodes stay put when others are inserted, so this address remains a valid handle.
        HICON__& icon = (*s_loaded)[r];
        icon.resource = r;
        return &icon;
    }
    return nullptr;
}

BOOL DestroyIcon(HICON) { return TRUE; }

// For the window module: the icon as an SDL surface (the caller frees it).
SDL_Surface* QmIconSurface(HICON icon) {
    if (!icon || !icon->resource) return nullptr;
    const QmIconResource* r = icon->resource;
    // The surface borrows the table's pixels without copying them. A row is size * 4 bytes, so a
    // 32-pixel icon has a pitch of 128.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(r->pixels), r->size, r->size, 32, r->size * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}
