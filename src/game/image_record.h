// The record of one image slot; the hundred records are copied into the
// save state, so this is a save-file record.
#pragma once

#include <cstdint>

struct ImageRecord {
    int32_t references;  // 0 = slot free
    char name[32];       // picture file name, or the plain-colour name
    uint8_t r, g, b;     // colour of a plain-colour slot
    uint8_t unused;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(ImageRecord) == 48, "ImageRecord is a save-file record");

constexpr int kImageSlotCount = 100;
// The record name of a plain-colour slot ("指定無し" in Shift-JIS).
inline constexpr char kPlainColourName[] = "\x8E\x77\x92\xE8\x96\xB3\x82\xB5";
