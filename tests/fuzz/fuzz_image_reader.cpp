// Any bytes as an image file: the reader must refuse what it cannot read and
// never touch memory outside the file or the picture.
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader patches the buffer it is given, so it gets a copy.
    std::vector<uint8_t> file(data, data + size);
    CDIB image;
    if (image.CreateFromBmp(file.data(), 0, static_cast<uint32_t>(file.size())) == 0) {
        // Touch every row and the alpha plane of what was read.
        volatile uint32_t sum = 0;
        for (int32_t y = 0; y < image.m_nHeight; ++y) {
            sum = sum + image.m_ppLines[y][image.m_nWidth * 3 - 1];
            sum = sum + image.GetAlphaMask()->GetLine(y)[image.m_nWidth - 1];
        }
    }
    return 0;
}
