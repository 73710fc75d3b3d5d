// Shift-JIS (code page 932) character tests shared by the script readers.
#pragma once

#include <cstdint>

inline bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool IsSjisLead(char c) { return IsSjisLead(static_cast<unsigned char>(c)); }
