// The program's icon: a white quill on a deep blue moor, drawn at start-up.
#include <array>
#include <cstdint>

#include "resources/resource_ids.h"
#include "resources/tables.h"

namespace {

constexpr int kSize = 32;

constexpr std::array<uint32_t, kSize * kSize> DrawIcon() {
    std::array<uint32_t, kSize * kSize> px{};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            uint32_t c = 0;
            bool inside = x >= 1 && x <= 30 && y >= 1 && y <= 30 &&
                          !((x < 4 || x > 27) && (y < 4 || y > 27) &&
                            ((x < 4 ? 4 - x : x - 27) + (y < 4 ? 4 - y : y - 27)) > 3);
            if (inside) {
                // Sky fading to the moor's dark green below.
                uint32_t g = y < 22 ? static_cast<uint32_t>(40 + y * 2) : 70u;
                uint32_t b = y < 22 ? static_cast<uint32_t>(150 - y * 2) : 40u;
                c = 0xFF000000u | (20u << 16) | (g << 8) | b;
                // The quill: a stroke from the lower left to the upper right.
                int d = (x + y) - 33;
                if (d >= -1 && d <= 1 && x >= 7 && x <= 26) c = 0xFFFFFFFFu;
                if (d >= -3 && d <= 3 && x >= 17 && x <= 26 && (x - 17) > -d) c = 0xFFE8E8F0u;
            }
            px[static_cast<size_t>(y * kSize + x)] = c;
        }
    }
    return px;
}

constexpr std::array<uint32_t, kSize * kSize> kIconPixels = DrawIcon();

}  // namespace

const QmIconResource g_aIcons[] = {{IDI_GAME, kSize, kIconPixels.data()}};
const size_t g_nIcons = 1;
