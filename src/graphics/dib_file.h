// Reading an image file whole, from the picture archive or a loose file.
#pragma once

#include <cstdint>
#include <memory>

class CArchive;

// The file header (14 bytes) and the bitmap info header (40 bytes).
constexpr uint32_t kBmpHeadersSize = 54;

// A file's bytes. The block is not zeroed first: the read fills all of it.
struct DibFileBytes {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t size = 0;

    uint8_t* data() const { return bytes.get(); }
    void Allocate(uint32_t n);
};

// A loose file under the start directory; false when it cannot be read.
bool DibReadLooseFile(const char* name, DibFileBytes* out);
// A named file of the archive; false when it is absent or cannot be read.
bool DibReadArchiveFile(CArchive* archive, const char* name, DibFileBytes* out);
// The error log's line for an archive picture of a depth no load takes.
void DibLogBadFormat(const char* name);
