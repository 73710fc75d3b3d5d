// Reading an image file whole, from the picture archive or a loose file.
#pragma once

#include <cstdint>
#include <vector>

class CArchive;

// The file header (14 bytes) and the bitmap info header (40 bytes).
constexpr uint32_t kBmpHeadersSize = 54;

// A loose file under the start directory; false when it cannot be read.
bool DibReadLooseFile(const char* name, std::vector<uint8_t>* out);
// A named file of the archive; false when it is absent or cannot be read.
bool DibReadArchiveFile(CArchive* archive, const char* name, std::vector<uint8_t>* out);
