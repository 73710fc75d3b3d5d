// The save and load screen's knowledge of the slot files: what each slot's
// file holds, read once per opening and again only after the screen changed
// it, and the file operations of the row buttons.
#include <cstdio>
#include <cstring>

#include "platform/kernel32.h"
#include "screens/save_load.h"
#include "screens/save_load_host.h"
#include "script/save_data.h"

CSaveLoad::SlotInfo::~SlotInfo() { delete header; }

CSaveLoad::SlotInfo& CSaveLoad::Slot(int slot) {
    if (!m_pSlots) m_pSlots = std::make_unique<SlotInfo[]>(kSlotCount);
    static SlotInfo s_none;
    if (slot < 0 || slot >= kSlotCount) return s_none;
    SlotInfo& info = m_pSlots[slot];
    if (info.known) return info;
    info.known = 1;
    if (!info.header) info.header = new SaveHeader;
    *info.header = SaveHeader{};
    int headerRead = 0;
    info.condition = static_cast<int8_t>(CSaveData::InspectSaveFile(m_pHost->GetSlotPath(slot), info.header, &headerRead));
    info.headerRead = headerRead ? 1 : 0;
    // A damaged file is a used slot: saving over it asks as over any other.
    info.exists = info.condition != CSaveData::kSaveMissing ? 1 : 0;
    info.readable = info.condition == CSaveData::kSaveGood ? 1 : 0;
    if (!info.readable) return info;
    if (!info.thumb.HasPicture()) info.thumb.Create(128, 96, 0x800);
    CSaveData::DrawThumbnail(info.header, &info.thumb);
    return info;
}

void CSaveLoad::ForgetSlot(int slot) {
    if (m_pSlots && slot >= 0 && slot < kSlotCount) m_pSlots[slot].known = 0;
}

void CSaveLoad::ForgetSlots() {
    for (int n = 0; n < kSlotCount; ++n) ForgetSlot(n);
}

bool CSaveLoad::SlotExists(int slot) { return Slot(slot).exists != 0; }

bool CSaveLoad::SlotProtected(int slot) {
    const SlotInfo& info = Slot(slot);
    return info.exists && info.readable && info.header->protect != 0;
}

bool CSaveLoad::SlotUnchanged(int slot) {
    const SlotInfo& info = Slot(slot);
    if (!info.exists || !info.readable) return true;
    SaveHeader now;
    if (!CSaveData::ReadHeader(m_pHost->GetSlotPath(slot), &now)) return false;
    return std::memcmp(&now, info.header, sizeof now) == 0;
}

int CSaveLoad::SlotFileOp(int op, const char* path) {
    if (!path) return 0;
    FILE* f = QmFopen(path, "rb");
    if (!f) return (op == kSlotOp_IsProtected || op == kSlotOp_Exists) ? 0 : 1;
    std::fclose(f);
    if (op == kSlotOp_Exists) return 1;
    // The whole save is read into a store of its own: the game being played
    // is never touched.
    CSaveData store;
    if (!store.Alloc()) return 0;
    SaveHeader* header = store.GetHeader();
    // A damaged file is left as it is: nothing is deleted or rewritten from it.
    if (!store.ReadSaveFile(path, store.GetState(), header, 0)) return op == kSlotOp_IsProtected ? 0 : 1;
    if (op == kSlotOp_Delete) {
        if (!header->protect) DeleteFileA(path);
    } else if (op == kSlotOp_Protect) {
        // Only the protect field changes; the saved game's state and flags
        // stay byte for byte as they were.
        const int32_t flipped = header->protect ? 0 : 1;
        if (FILE* rw = QmFopen(path, "r+b")) {
            if (std::fseek(rw, static_cast<long>(offsetof(SaveHeader, protect)), SEEK_SET) == 0)
                std::fwrite(&flipped, sizeof flipped, 1, rw);
            std::fclose(rw);
        }
    } else if (op == kSlotOp_IsProtected) {
        return header->protect ? 1 : 0;
    }
    return 1;
}
