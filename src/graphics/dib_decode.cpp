/*
 * Checks the headers of a BMP file and moves its pixels into a caller's surface while the bytes
 * are still arriving. Take gathers the 54 header bytes, Headers has them checked and asks the
 * callback for a target, and from then on whole rows go to PutRow, directly or by way of m_Carry.
 * The running position m_uPos alone decides whether the next byte is header, gap, pixel or alpha.
 * Rows are stored bottom-up and written top-down. Finish gives the verdict and belongs after the
 * last Take.
 */
#include "graphics/dib_decode.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "graphics/alpha_mask.h"
#include "graphics/dib_file.h"
#include "platform/pixel_rows.h"

namespace {

// Built byte by byte, so the address needs no alignment. The top byte is widened to unsigned
// first, because shifting 128 or more left by 24 doesn't fit a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Pictures are at most a few screens wide; anything larger is damage.
constexpr int32_t kMaxSide = 16384;

// Clears the fourth byte, which holds alpha in the file but must be 0 in an 8888 surface; PutRow
// copies the alpha separately.
void Row32To8888(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, s + i * 4, 4);
        v &= 0x00FFFFFFu;
        std::memcpy(d + i * 4, &v, 4);
    }
}

void Row32To888(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        d[i * 3] = s[i * 4];
        d[i * 3 + 1] = s[i * 4 + 1];
        d[i * 3 + 2] = s[i * 4 + 2];
    }
}

}  // namespace

// The depth is tested before the other fields, so a 16-bit file gives 3 even if the rest of its
// headers are damaged. The layout is written only on success.
int32_t DibParseBmp(const uint8_t* file, uint32_t size, DibLayout* out) {
    if (!file || size < kBmpHeadersSize) return 1;
    uint16_t bpp = Le16(file + 28);
    if (bpp != 24 && bpp != 32) return 3;
    uint32_t offset = Le32(file + 10);
    int32_t w = static_cast<int32_t>(Le32(file + 18));
    int32_t h = static_cast<int32_t>(Le32(file + 22));
    uint32_t headerSize = Le32(file + 14);
    // Accepts one plane and uncompressed pixels only. The next test also turns away negative
    // heights, which mark top-down files, so PutRow can rely on bottom-up rows.
    if (headerSize < 40 || Le16(file + 26) != 1 || Le32(file + 30) != 0) return 1;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return 1;
    // Every row, and the alpha plane when flagged, must lie inside the file.
    uint64_t pitch = (uint64_t{static_cast<uint32_t>(w)} * 3 + 3) & ~uint64_t{3};
    // 24-bit rows are padded to 4 bytes, 32-bit rows need no padding: a width of 5 gives 16 and 20
    // bytes.
    uint64_t rowBytes = bpp == 24 ? pitch : uint64_t{static_cast<uint32_t>(w)} * 4;
    // A nonzero first reserved word in the file header flags an alpha plane after the pixels, one
    // byte per pixel without padding.
    bool alpha24 = bpp == 24 && Le16(file + 6) != 0;
    // Summed in 64 bits, since the offset comes from the file and can be close to 4 GB by itself;
    // a wrapped sum would pass the size test.
    uint64_t need = uint64_t{offset} + rowBytes * static_cast<uint32_t>(h);
    if (alpha24) need += uint64_t{static_cast<uint32_t>(w)} * static_cast<uint32_t>(h);
    if (offset < kBmpHeadersSize || need > size) return 1;
    out->width = w;
    out->height = h;
    out->bitsPerPixel = bpp;
    out->offset = offset;
    out->rowBytes = static_cast<uint32_t>(rowBytes);
    out->alphaPlane = alpha24;
    return 0;
}

CDibRows::CDibRows(uint32_t fileSize, Begin begin) : m_uSize(fileSize), m_Begin(std::move(begin)) {}

// Runs once, when the last header byte is in. A failed check leaves the target unset, and Take
// then merely counts bytes.
void CDibRows::Headers() {
    m_nCheck = DibParseBmp(m_Header, m_uSize, &m_Layout);
    if (m_nCheck != 0) return;
    if (!m_Begin(m_Layout, &m_Target)) {
        m_bRefused = true;
        return;
    }
    // Only a plane of the picture's own size takes its alpha.
    CAlphaMask* a = m_Target.alpha;
    if (a && (a->GetWidth() != m_Layout.width || a->GetHeight() != m_Layout.height)) m_Target.alpha = nullptr;
    m_Carry.resize(m_Layout.rowBytes);
}

void CDibRows::PutRow(int32_t stored, const uint8_t* s) {
    // Stored row 0 is the bottom one: in a picture 4 rows high it lands on row 3.
    const int32_t y = m_Layout.height - 1 - stored;
    const int32_t w = m_Layout.width;
    if (m_Target.pixels) {
        uint8_t* d = m_Target.pixels + static_cast<intptr_t>(y) * m_Target.pitch;
        if (m_Target.format == 888) {
            if (m_Layout.bitsPerPixel == 24)
                std::memcpy(d, s, static_cast<size_t>(w) * 3);
            else
                Row32To888(d, s, w);
        } else if (m_Layout.bitsPerPixel == 24) {
            Bgr24RowToXrgb32(d, s, w);
        } else {
            Row32To8888(d, s, w);
        }
    }
    if (m_Layout.bitsPerPixel == 32 && m_Target.alpha)
        if (uint8_t* a = m_Target.alpha->GetLine(y))
            for (int32_t x = 0; x < w; ++x) a[x] = s[static_cast<size_t>(x) * 4 + 3];
}

// Each turn consumes bytes up to the next boundary. With 16-byte rows and pixels from 54, a
// 40-byte piece at position 60 puts 10 bytes in the carry to finish row 0, writes row 1 straight
// from the input and keeps 14 bytes for row 2.
bool CDibRows::Take(const uint8_t* bytes, uint32_t n) {
    if (m_bRefused) return false;
    while (n > 0) {
        uint32_t step = n;
        if (m_uPos < kBmpHeadersSize) {
            step = std::min(n, kBmpHeadersSize - m_uPos);
            std::memcpy(m_Header + m_uPos, bytes, step);
            if (m_uPos + step == kBmpHeadersSize) {
                Headers();
                if (m_bRefused) return false;
            }
        } else if (m_nCheck != 0) {
            // A file that fails the checks is read to its end all the same:
            // a read that fails counts before the check.
        } else {
            const DibLayout& l = m_Layout;
            const uint64_t pixelsEnd = uint64_t{l.offset} + uint64_t{l.rowBytes} * static_cast<uint32_t>(l.height);
            const uint64_t planeRow = static_cast<uint32_t>(l.width);
            const uint64_t planeEnd = l.alphaPlane ? pixelsEnd + planeRow * static_cast<uint32_t>(l.height) : pixelsEnd;
            // Bytes between the headers and the pixels are skipped. Those after the last region
            // match no branch and are skipped too, yet they still count, as Finish wants the whole
            // file.
            if (m_uPos < l.offset) {
                step = static_cast<uint32_t>(std::min<uint64_t>(n, l.offset - m_uPos));
            } else if (m_uPos < pixelsEnd) {
                const uint64_t at = m_uPos - l.offset;
                const int32_t row = static_cast<int32_t>(at / l.rowBytes);
                const uint32_t within = static_cast<uint32_t>(at % l.rowBytes);
                if (within == 0 && n >= l.rowBytes) {
                    step = l.rowBytes;
                    PutRow(row, bytes);
                } else {
                    step = std::min(n, l.rowBytes - within);
                    std::memcpy(m_Carry.data() + within, bytes, step);
                    if (within + step == l.rowBytes) PutRow(row, m_Carry.data());
                }
            } else if (m_uPos < planeEnd) {
                // The plane's rows go straight in, whole or in parts.
                const uint64_t at = m_uPos - pixelsEnd;
                // The plane is also stored bottom-up, so its row is flipped like the pixel rows.
                const int32_t row = static_cast<int32_t>(at / planeRow);
                const uint32_t within = static_cast<uint32_t>(at % planeRow);
                step = static_cast<uint32_t>(std::min<uint64_t>(n, planeRow - within));
                if (m_Target.alpha)
                    if (uint8_t* a = m_Target.alpha->GetLine(l.height - 1 - row)) std::memcpy(a + within, bytes, step);
            }
        }
        bytes += step;
        n -= step;
        m_uPos += step;
    }
    return true;
}

int32_t CDibRows::Finish() {
    if (m_nCheck < 0) return 1;  // shorter than its headers
    // Tested before the header check, so a short 16-bit file gives 1, not 3.
    if (m_uPos != m_uSize) return 1;
    if (m_bRefused) return 1;
    return m_nCheck;
}
