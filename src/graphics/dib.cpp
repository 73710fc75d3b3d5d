/*
 * Keeps a picture as a GDI DIB section with its own memory DC, a table of row pointers and a
 * separate alpha mask. Create makes a blank picture; Read fetches a file's bytes, loose or from an
 * archive, and hands them to CreateFromBmp, which copies the rows in top-down order. Both ways go
 * through Finish, which sets m_bCreated. While that flag is set no new picture is taken, so
 * Release has to come first.
 */
#include "graphics/dib.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/dib_decode.h"
#include "graphics/dib_file.h"
#include "graphics/mmx.h"
#include "platform/gdi.h"
#include "platform/user32.h"

namespace {



void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Pictures are at most a few screens wide; anything larger is damage.
constexpr int32_t kMaxSide = 16384;

}  // namespace

CDIB::CDIB()
    : m_pBits(nullptr),
      m_ppLines(nullptr),
      m_bHasAlpha(0),
      m_hDC(nullptr),
      m_nPitch(0),
      m_nWidth(0),
      m_nHeight(0),
      m_szName{},
      m_hBitmap(nullptr),
      m_dwImageSize(0),
      m_bCreated(0) {
    SetReceiverName("CDIB");
    std::strcpy(m_szName, "none");
    g_bMMX = DetectMMX();
}

CDIB::~CDIB() { CDIB::Release(); }

// Needs m_hBitmap, m_pBits, m_nHeight and m_nPitch already set. Without a DC it destroys the
// bitmap itself, because m_bCreated stays 0 and Release would then do nothing.
int32_t CDIB::Finish() {
    m_hDC = CreateCompatibleDC(nullptr);
    m_ppLines = new uint8_t*[static_cast<size_t>(m_nHeight)];
    if (!m_hDC) {
        DeleteObject(m_hBitmap);
        delete[] m_ppLines;
        m_ppLines = nullptr;
        m_hBitmap = nullptr;
        m_pBits = nullptr;
        return 1;
    }
    SelectObject(m_hDC, m_hBitmap);
    for (int32_t y = 0; y < m_nHeight; ++y) m_ppLines[y] = m_pBits + static_cast<size_t>(y) * m_nPitch;
    m_bCreated = 1;
    return 0;
}

int32_t CDIB::Create(int32_t w, int32_t h, uint16_t planes, uint16_t bitsPerPixel) {
    // A picture already held counts as success and keeps its old size, whereas CreateFromBmp
    // answers 1 in that case.
    if (m_bCreated) return 0;
    // The side limit also keeps 3 * w * h within 32 bits: 3 * 16384 * 16384 = 805306368.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return 1;
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    // A negative height makes the section top-down, so row 0 comes first in memory. Two spare rows
    // follow the picture and are not counted in m_nHeight.
    info.bmiHeader.biHeight = -(h + 2);
    info.bmiHeader.biPlanes = planes;
    info.bmiHeader.biBitCount = bitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(3 * w * h);
    m_dwImageSize = info.bmiHeader.biSizeImage;
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm) return 1;
    m_hBitmap = bm;
    m_pBits = static_cast<uint8_t*>(bits);
    m_nWidth = w;
    m_nHeight = h;
    // DIB rows are padded to 4 bytes: w = 5 gives 15 bytes, rounded up to 16.
    m_nPitch = (3 * w + 3) & ~3;
    if (Finish() != 0) return 1;
    m_AlphaMask.Create(w, h);
    return 0;
}

// Writes into the caller's buffer, which must be writable. A nonzero result from the parser is
// passed on unchanged.
int32_t CDIB::CreateFromBmp(uint8_t* file, uint32_t, uint32_t size) {
    if (m_bCreated) return 1;
    DibLayout layout;
    if (int32_t r = DibParseBmp(file, size, &layout); r != 0) return r;
    const uint16_t bpp = layout.bitsPerPixel;
    const uint32_t offset = layout.offset;
    const int32_t w = layout.width, h = layout.height;
    const uint64_t pitch = (uint64_t{static_cast<uint32_t>(w)} * 3 + 3) & ~uint64_t{3};
    const bool alpha24 = layout.alphaPlane;

    Put32(file + 34, static_cast<uint32_t>(3 * w * h));
    if (bpp == 32) Put16(file + 28, 24);
    // The header is altered before it is copied into info, so that the section comes out top-down,
    // with two spare rows and 24 bits even for a 32-bit file.
    Put32(file + 22, static_cast<uint32_t>(-(h + 2)));
    BITMAPINFO info{};
    std::memcpy(&info.bmiHeader, file + 14, 40);
    // Only the fields the section needs are taken from the file.
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biClrUsed = 0;
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Only the height is put back; the image size and a bit count changed from 32 to 24 stay
    // altered in the buffer.
    Put32(file + 22, static_cast<uint32_t>(h));
    m_bHasAlpha = 0;
    if (!bm) return 1;
    BITMAP desc{};
    GetObjectA(bm, sizeof desc, &desc);
    m_hBitmap = bm;
    m_pBits = static_cast<uint8_t*>(bits);
    m_nWidth = w;
    m_nHeight = h;
    m_nPitch = desc.bmWidthBytes;
    m_dwImageSize = static_cast<uint32_t>(3 * w * h);
    const uint8_t* pixels = file + offset;
    if (bpp == 24) {
        // File rows run bottom-up: with h = 3, row 0 is read from file row 2.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(m_pBits + static_cast<size_t>(y) * m_nPitch, pixels + (h - 1 - y) * pitch, pitch);
        if (alpha24) {
            m_bHasAlpha = 1;
            // The alpha plane starts right behind the h padded colour rows.
            m_AlphaMask.CreateFromBottomUp(w, h, pixels + pitch * h);
        } else {
            m_AlphaMask.Create(w, h);
        }
    } else {
        m_AlphaMask.Create(w, h);
        for (int32_t y = 0; y < h; ++y) {
            // Rows of 4-byte pixels need no padding, so the file stride is simply w * 4.
            const uint8_t* s = pixels + static_cast<size_t>(h - 1 - y) * w * 4;
            uint8_t* d = m_pBits + static_cast<size_t>(y) * m_nPitch;
            uint8_t* a = m_AlphaMask.GetLine(y);
            for (int32_t x = 0; x < w; ++x) {
                d[x * 3] = s[x * 4];
                d[x * 3 + 1] = s[x * 4 + 1];
                d[x * 3 + 2] = s[x * 4 + 2];
                // Without a mask row the colours are still copied and only the alpha is dropped.
                if (a) a[x] = s[x * 4 + 3];
            }
        }
        m_bHasAlpha = 1;
    }
    return Finish();
}

int32_t CDIB::Read(const char* name, CArchive* archive) {
    if (!name) return 1;
    DibFileBytes data;
    if (!archive) {
        if (!DibReadLooseFile(name, &data)) return 1;
    } else {
        if (!DibReadArchiveFile(archive, name, &data)) return 1;
    }
    int32_t r = CreateFromBmp(data.data(), 0, data.size);
    if (r == 0) {
        // The name is kept only with the picture it names.
        std::snprintf(m_szName, sizeof m_szName, "%s", name);
    } else if (r == 3 && archive) {
        // Result 3 is logged for archive files only; for a loose file the caller just gets the
        // code.
        DibLogBadFormat(name);
    }
    return r;
}

int32_t CDIB::Release() {
    if (!m_bCreated) return 0;
    m_AlphaMask.Release();
    delete[] m_ppLines;
    m_ppLines = nullptr;
    // The DC goes first, since GDI does not delete a bitmap that is still selected into one.
    DeleteDC(m_hDC);
    DeleteObject(m_hBitmap);
    m_hDC = nullptr;
    m_hBitmap = nullptr;
    m_pBits = nullptr;
    m_dwImageSize = 0;
    m_nWidth = m_nHeight = 0;
    m_bCreated = 0;
    std::memset(m_szName, 0, sizeof m_szName);
    return 0;
}

LRESULT CDIB::WndProc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint also validates the window's update region; without it WM_PAINT would keep
        // coming.
        HDC dc = BeginPaint(window, &ps);
        BitBlt(dc, 0, 0, m_nWidth, m_nHeight, m_hDC, 0, 0, SRCCOPY);
        EndPaint(window, &ps);
    }
    return 0;
}
