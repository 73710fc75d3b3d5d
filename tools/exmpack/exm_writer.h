// Writes resource archives (.exm): a count, a compressed flag, the directory
// of 44-byte records scrambled with the archive key, then each file's bytes,
// raw or LZSS-compressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exm {

struct File {
    std::string name;  // at most 31 bytes; stored as given
    std::vector<uint8_t> data;
};

// LZSS with a 4096-byte zero-filled ring starting at 0xFEE, matches of 3 to 18.
std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t size);

// The whole archive in memory. An empty key leaves the directory plain.
// Returns false (and an empty image) when a name does not fit its field.
bool Build(const std::vector<File>& files, bool compressed, const std::string& key, std::vector<uint8_t>* image);

// Build with the program's archive key, written to path.
bool Write(const std::string& path, const std::vector<File>& files, bool compressed);

}  // namespace exm
