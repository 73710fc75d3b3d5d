// Helpers shared by the effect blitters' loops: pixel sizes, the colour key
// and the product tables.
#include "graphics/effect_blit.h"

#include <array>

int EffectBytesPerPixel(DWORD format) {
    switch (format) {
        case 0:
        case 888:
            return 3;
        case 8888:
            return 4;
        case 565:
        case 555:
            return 2;
        case kPlaneFormat:
            return 1;
        default:
            return 0;
    }
}

// Full green is 63 << 5 = 0x07E0 with the six green bits of 565 and 31 << 5 = 0x03E0 with the five
// of 555. The fourth byte of 8888 is ignored, and a byte plane has no key.
bool EffectIsKey(const BYTE* p, DWORD format) {
    switch (format) {
        case 0:
        case 888:
            return p[0] == 0 && p[1] == 255 && p[2] == 0;
        case 8888:
            return p[0] == 0 && p[1] == 255 && p[2] == 0;
        case 565:
            return (p[0] | (p[1] << 8)) == 0x07E0;
        case 555:
            return (p[0] | (p[1] << 8)) == 0x03E0;
        default:
            return false;
    }
}

namespace {
struct ProductTables {
    std::array<BYTE, 65536> mul{};
    std::array<BYTE, 65536> inv{};
    ProductTables() {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                mul[a * 256 + b] = static_cast<BYTE>(a * b / 255);
                // Subtracts the same truncated product, so the two entries add up to a: for 200
                // and 100 they are 78 and 122.
                inv[a * 256 + b] = static_cast<BYTE>(a - a * b / 255);
            }
        }
    }
};
const ProductTables& Tables() {
    // Built on the first call and only read afterwards.
    static const ProductTables tables;
    return tables;
}
}  // namespace

// The argument must be 0 to 255; the other factor indexes the returned row.
const BYTE* EffectMulRow(int a) { return Tables().mul.data() + a * 256; }
const BYTE* EffectInvRow(int c) { return Tables().inv.data() + c * 256; }
