// Menus as a model: items with ids, Shift-JIS texts, check and grey states,
// and submenus.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/menu_model.h"
#include "platform/resource_table.h"
#include "platform/user32.h"
#include "platform/user32_internal.h"

// Keeps menus as trees of item vectors: an item carries its flags, id and text, and may hold a
// nested menu that is freed along with its parent. Trees grow through AppendMenuA or from a flat
// resource template. Calls that accept either a position or a command id look the item up through
// FindItem, while removal walks the tree itself because it has to erase from the owning vector.
// Attaching a menu or redrawing a bar bumps a shared counter and notifies the window module. A
// chosen command leaves as a posted WM_COMMAND, handled once the message loop reaches it.
struct MenuItem {
    UINT flags = 0;  // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP
    UINT id = 0;
    std::string text;
    HMENU sub = nullptr;
};

struct HMENU__ {
    std::vector<MenuItem> items;
};

namespace {

// State writes are masked with these bits, so checking or greying an item cannot turn it into a
// separator or a popup.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;
// Bumped by SetMenu and DrawMenuBar on a live window. Changing an item's state or text leaves it
// alone until DrawMenuBar is called.
unsigned g_redraws = 0;

std::map<HWND, HMENU>& SystemMenus() {
    // Made on first use and not destroyed at exit, so the map does not depend on the order of
    // static destruction.
    static auto* s = new std::map<HWND, HMENU>;
    return *s;
}

// The item that flags address: by position, or by command anywhere below.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
    if (!menu) return nullptr;
    // A position addresses this level only. The returned pointer leads into the vector, so it
    // holds only until an item is added to or removed from that menu.
    if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
    for (MenuItem& m : menu->items) {
        // A popup does not match by its own id; the search goes down into it instead. With
        // duplicate ids the first match in depth-first order wins.
        if (!(m.flags & MF_POPUP) && m.id == item) return &m;
        if (m.sub)
            if (MenuItem* found = FindItem(m.sub, item, flags)) return found;
    }
    return nullptr;
}

bool RemoveItem(HMENU menu, UINT item, UINT flags, bool destroy) {
    if (!menu) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return false;
        // Without destroy the submenu outlives its item, and whoever holds its handle has to free
        // it or attach it again.
        if (destroy && menu->items[item].sub) DestroyMenu(menu->items[item].sub);
        menu->items.erase(menu->items.begin() + item);
        return true;
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& m = menu->items[i];
        if (!(m.flags & MF_POPUP) && m.id == item) {
            // Erasing shifts the later items and invalidates m, so the walk stops here; a second
            // item with the same id stays.
            menu->items.erase(menu->items.begin() + static_cast<long>(i));
            return true;
        }
        if (m.sub && RemoveItem(m.sub, item, flags, destroy)) return true;
    }
    return false;
}

// Builds one level from the template; returns the index after it.
size_t BuildLevel(HMENU menu, const QmMenuTemplateItem* items, size_t count, size_t at) {
    // The template is flat and depth first, with MF_END on the last item of a level. For popup A,
    // a1, a2 (end), popup B (end), b1 (end), the outer call reads A at 0, the nested call takes 1
    // and 2 and returns 3, B is read at 3, its level returns 5, and B's own end mark closes the
    // outer level.
    while (at < count) {
        const QmMenuTemplateItem& t = items[at++];
        MenuItem m;
        m.flags = t.flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
        m.id = t.id;
        m.text = t.text ? QmUtf8ToSjis(t.text) : "";
        if (t.flags & MF_POPUP) {
            m.sub = CreatePopupMenu();
            at = BuildLevel(m.sub, items, count, at);
        }
        menu->items.push_back(m);
        if (t.flags & MF_END) break;
    }
    return at;
}

void CopyText(const std::string& text, LPSTR buffer, UINT* cch) {
    // With no buffer or no room, the full length is reported without the terminator. Otherwise one
    // byte is kept for the terminator: a 5-byte text in a 4-byte buffer copies 3 bytes and reports
    // 3.
    if (!buffer || *cch == 0) {
        *cch = static_cast<UINT>(text.size());
        return;
    }
    size_t n = std::min<size_t>(text.size(), *cch - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    *cch = static_cast<UINT>(n);
}

}  // namespace

HMENU CreateMenu() { return new HMENU__; }
HMENU CreatePopupMenu() { return new HMENU__; }

BOOL DestroyMenu(HMENU menu) {
    if (!menu) return FALSE;
    for (MenuItem& m : menu->items)
        if (m.sub) DestroyMenu(m.sub);
    delete menu;
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    if (!menu) return FALSE;
    MenuItem m;
    m.flags = flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
    // For a popup the argument is a handle, which this menu now owns: DestroyMenu on the parent
    // frees it too. Its id stays 0.
    if (flags & MF_POPUP) m.sub = reinterpret_cast<HMENU>(idOrPopup);
    else m.id = static_cast<UINT>(idOrPopup);
    if (text && !(flags & MF_SEPARATOR)) m.text = text;
    menu->items.push_back(m);
    return TRUE;
}

HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
    const QmResourceTable* table = QmGetResourceTable();
    // Only numeric resource ids are looked up; a string name yields null, as does an id that is
    // not in the table.
    if (!table || !IS_INTRESOURCE(name)) return nullptr;
    UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    for (size_t i = 0; i < table->menuCount; ++i) {
        const QmMenuResource& r = table->menus[i];
        if (r.id != id) continue;
        HMENU menu = CreateMenu();
        BuildLevel(menu, r.items, r.count, 0);
        return menu;
    }
    return nullptr;
}

HMENU GetMenu(HWND hwnd) { return qm_user32::IsLiveWindow(hwnd) ? hwnd->menu : nullptr; }

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!qm_user32::IsLiveWindow(hwnd)) return FALSE;
    // The window keeps its rectangle; the client area gives up the bar's rows.
    hwnd->menu = menu;
    // The previous menu is not freed, so the caller still owns it.
    hwnd->invalid = true;
    ++g_redraws;
    qm_user32::NotifyMenuBarChanged(hwnd);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    if (!menu || pos < 0 || static_cast<size_t>(pos) >= menu->items.size()) return nullptr;
    return menu->items[static_cast<size_t>(pos)].sub;
}

int GetMenuItemCount(HMENU menu) { return menu ? static_cast<int>(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int pos) {
    if (!menu || pos < 0 || static_cast<size_t>(pos) >= menu->items.size()) return 0xFFFFFFFF;
    const MenuItem& m = menu->items[static_cast<size_t>(pos)];
    return (m.flags & MF_POPUP) ? 0xFFFFFFFF : m.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* m = FindItem(menu, item, flags);
    if (!m) return 0xFFFFFFFF;
    UINT state = m->flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
    // The submenu's item count goes above the flag byte: a plain popup with 3 items gives 0x300 |
    // MF_POPUP, which is 0x310.
    if (m->sub) state |= static_cast<UINT>(m->sub->items.size()) << 8;
    return state;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    MenuItem* m = FindItem(menu, item, flags);
    if (!m) return 0;
    UINT cch = size > 0 ? static_cast<UINT>(size) : 0;
    CopyText(m->text, buffer, &cch);
    return static_cast<int>(cch);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* m = FindItem(menu, item, flags);
    if (!m) return 0xFFFFFFFF;
    DWORD old = m->flags & MF_CHECKED;
    m->flags = (m->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* m = FindItem(menu, item, flags);
    // -1 means not found, which differs from 0, the answer for an item that was enabled before.
    if (!m) return -1;
    UINT old = m->flags & (MF_GRAYED | MF_DISABLED);
    m->flags = (m->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info) {
    MenuItem* m = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!m || !info) return FALSE;
    if (info->fMask & MIIM_STATE) info->fState = m->flags & kStateBits;
    if (info->fMask & MIIM_ID) info->wID = m->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = m->sub;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = m->flags & MF_SEPARATOR;
    if (info->fMask & (MIIM_TYPE | MIIM_STRING)) CopyText(m->text, info->dwTypeData, &info->cch);
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
    MenuItem* m = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!m || !info) return FALSE;
    if (info->fMask & MIIM_STATE) m->flags = (m->flags & ~kStateBits) | (info->fState & kStateBits);
    if (info->fMask & MIIM_ID) m->id = info->wID;
    if (info->fMask & MIIM_SUBMENU) {
        m->sub = info->hSubMenu;
        // The popup flag follows the handle, since FindItem uses it to decide whether the id may
        // match. A replaced submenu is not freed.
        m->flags = (m->flags & ~MF_POPUP) | (m->sub ? MF_POPUP : 0);
    }
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        m->flags = (m->flags & ~MF_SEPARATOR) | (info->fType & MF_SEPARATOR);
    // Tested after the type was written, so an item that has just become a separator keeps its old
    // text.
    if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) && !(m->flags & MF_SEPARATOR))
        m->text = info->dwTypeData ? info->dwTypeData : "";
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!qm_user32::IsLiveWindow(hwnd)) return FALSE;
    ++g_redraws;
    qm_user32::NotifyMenuBarChanged(hwnd);
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    auto& menus = SystemMenus();
    auto it = menus.find(hwnd);
    if (revert) {
        // Reverting frees the customised copy, so handles fetched earlier become invalid; the next
        // plain call builds a fresh default menu.
        if (it != menus.end()) {
            DestroyMenu(it->second);
            menus.erase(it);
        }
        return nullptr;
    }
    if (it != menus.end()) return it->second;
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, SC_MOVE, "Move");
    AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Minimize");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, SC_CLOSE, "Close");
    menus[hwnd] = menu;
    return menu;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return RemoveItem(menu, item, flags, true) ? TRUE : FALSE; }
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return RemoveItem(menu, item, flags, false) ? TRUE : FALSE; }

bool QmChooseMenuItem(HWND hwnd, UINT id) {
    // A dead window has no menu here, so the lookup fails and nothing is posted.
    MenuItem* m = FindItem(GetMenu(hwnd), id, MF_BYCOMMAND);
    if (!m || (m->flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) return false;
    return PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

unsigned QmMenuBarRedrawCount() { return g_redraws; }
