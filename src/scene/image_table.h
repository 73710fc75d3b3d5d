// The scene's hundred numbered, reference-counted image slots: a record and a
// surface each. Scene pictures land in the lowest free slot.
#pragma once

#include "graphics/direct_draw_surface.h"
#include "script/state_records.h"

class CArchive;

constexpr int kImageSlotCount = 100;
// The record name of a plain-colour slot, "指定無し" in Shift-JIS.
inline constexpr char kPlainColourName[] = "\x8E\x77\x92\xE8\x96\xB3\x82\xB5";

class CImageTable {
public:
    CImageTable();
    ~CImageTable();
    CImageTable(const CImageTable&) = delete;
    CImageTable& operator=(const CImageTable&) = delete;

    // Null for a slot outside 0..99: a layer without a slot (-1) yields nothing.
    ImageRecord* GetEntry(int slot);
    CDirectDrawSurface* GetSurface(int slot);

    // 1, or 0 for a slot outside 0..99 or a name that does not fit the record.
    int LoadSlot(int slot, int references, const char* name, CArchive* archive);
    int CreateColorSlot(int slot, int references, int w, int h, BYTE r, BYTE g, BYTE b);
    // The lowest free slot, loaded or filled with 1 reference; -1 when all
    // are taken.
    int AllocImage(const char* name, CArchive* archive);
    int AllocColor(int w, int h, BYTE r, BYTE g, BYTE b);
    // New count; 0 for a slot outside 0..99.
    int AddRef(int slot);
    int Release(int slot);
    int FreeSlot(int slot);
    int Clear();

private:
    int FirstFree() const;

    ImageRecord m_Records[kImageSlotCount];
    CDirectDrawSurface m_Surfaces[kImageSlotCount];
};
