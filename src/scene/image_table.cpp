/*
 * Keeps a fixed array of image records beside a parallel array of surfaces, one index naming both.
 * A reference count of 0 marks a slot free. Allocation takes the lowest such slot and passes it to
 * the picture loader or the colour filler with one reference; a release that brings the count to 0
 * or below frees the surface and clears the name. Slot numbers from callers are range-checked
 * before either array is touched.
 */
#include "scene/image_table.h"

#include <cstring>

#include "platform/heap_policy.h"
#include "script/fixed_name.h"

namespace {
bool ValidSlot(int slot) { return slot >= 0 && slot < kImageSlotCount; }
}  // namespace

CImageTable::CImageTable() {
    // Freeing a slot resets only its count and name, so the sizes and colours need this clearing
    // of the whole array.
    std::memset(m_Records, 0, sizeof m_Records);
    Clear();
}

CImageTable::~CImageTable() { Clear(); }

ImageRecord* CImageTable::GetEntry(int slot) { return ValidSlot(slot) ? &m_Records[slot] : nullptr; }

CDirectDrawSurface* CImageTable::GetSurface(int slot) {
    return ValidSlot(slot) ? &m_Surfaces[slot] : nullptr;
}

int CImageTable::LoadSlot(int slot, int references, const char* name, CArchive* archive) {
    if (!ValidSlot(slot)) return 0;
    ImageRecord& rec = m_Records[slot];
    char stored[sizeof rec.name] = {};
    // The name goes to a local buffer first: one that does not fit returns 0 with the slot's old
    // record and picture untouched.
    if (!CopyFixedName(stored, name)) return 0;
    rec.references = references;
    std::memcpy(rec.name, stored, sizeof rec.name);
    CDirectDrawSurface& s = m_Surfaces[slot];
    s.Free();
    // A picture that cannot be read leaves the slot taken with an empty surface.
    s.Load(rec.name, archive);
    // A surface that failed to load keeps its old description: no size then.
    rec.width = s.HasPicture() ? s.GetWidth() : 0;
    rec.height = s.HasPicture() ? s.GetHeight() : 0;
    rec.red = rec.green = rec.blue = 0;
    return 1;
}

int CImageTable::CreateColorSlot(int slot, int references, int w, int h, BYTE r, BYTE g, BYTE b) {
    if (!ValidSlot(slot)) return 0;
    ImageRecord& rec = m_Records[slot];
    rec.references = references;
    CopyFixedName(rec.name, kPlainColourName);
    CDirectDrawSurface& s = m_Surfaces[slot];
    s.Free();
    bool made = false;
    if (w > 0 && h > 0) {
        // filled whole at once
        QmWholeWriteScope whole;
        made = s.Create(w, h, 2048) == 0;
    }
    if (made) s.FillRect(0, 0, w, h, r, g, b);
    // The requested size is recorded even when no surface was made, where LoadSlot would store 0
    // by 0.
    rec.width = w;
    rec.height = h;
    rec.red = r;
    rec.green = g;
    rec.blue = b;
    return 1;
}

int CImageTable::FirstFree() const {
    for (int i = 0; i < kImageSlotCount; ++i)
        if (m_Records[i].references == 0) return i;
    return -1;
}

int CImageTable::AllocImage(const char* name, CArchive* archive) {
    const int slot = FirstFree();
    if (slot < 0) return -1;
    return LoadSlot(slot, 1, name, archive) ? slot : -1;
}

int CImageTable::AllocColor(int w, int h, BYTE r, BYTE g, BYTE b) {
    const int slot = FirstFree();
    if (slot < 0) return -1;
    CreateColorSlot(slot, 1, w, h, r, g, b);
    return slot;
}

int CImageTable::AddRef(int slot) {
    if (!ValidSlot(slot)) return 0;
    return ++m_Records[slot].references;
}

int CImageTable::Release(int slot) {
    if (!ValidSlot(slot)) return 0;
    // Releasing a slot already at 0 returns -1, but FreeSlot sets the stored count back to 0, so
    // it cannot drift below.
    const int count = --m_Records[slot].references;
    if (count <= 0) FreeSlot(slot);
    return count;
}

int CImageTable::FreeSlot(int slot) {
    if (!ValidSlot(slot)) return 0;
    m_Surfaces[slot].Free();
    m_Records[slot].references = 0;
    std::memset(m_Records[slot].name, 0, sizeof m_Records[slot].name);
    return 1;
}

int CImageTable::Clear() {
    for (int i = 0; i < kImageSlotCount; ++i) FreeSlot(i);
    return 1;
}
