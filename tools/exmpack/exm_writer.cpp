/*
 * Builds an archive image in memory and writes it to disk: an 8-byte header, one 44-byte directory
 * record for each file, then the contents, optionally packed with LZSS. Build fills in the records
 * as it appends data and applies the key last; Write supplies the key and stores the image.
 */
#include "exm_writer.h"

#include <cstdio>
#include <cstring>

#include "engine/format_keys.h"

namespace exm {

namespace {

constexpr size_t kRing = 4096;
constexpr size_t kMaxMatch = 18;
constexpr size_t kMinMatch = 3;
// Farther back the ring cells would be overwritten while a match is copied.
constexpr size_t kMaxDistance = kRing - kMaxMatch;
constexpr size_t kHashSize = 1 << 14;
constexpr int kMaxChain = 128;

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

size_t Hash(const uint8_t* p) { return ((p[0] << 6) ^ (p[1] << 3) ^ p[2]) & (kHashSize - 1); }

}  // namespace

// Each flag byte governs up to eight items, lowest bit first: 1 for a literal byte, 0 for a
// two-byte match. Candidates come from hash chains of earlier positions with the same hash.
std::vector<uint8_t> EncodeLzss(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    std::vector<int64_t> head(kHashSize, -1);
    std::vector<int64_t> prev(size, -1);
    size_t flagAt = 0;
    int bit = 8;
    auto insert = [&](size_t i) {
        // Fewer than three bytes remain, too few to hash or to start a match.
        if (i + kMinMatch > size) return;
        size_t h = Hash(data + i);
        prev[i] = head[h];
        head[h] = static_cast<int64_t>(i);
    };
    size_t i = 0;
    while (i < size) {
        if (bit == 8) {
            flagAt = out.size();
            out.push_back(0);
            bit = 0;
        }
        size_t bestLength = 0, bestFrom = 0;
        if (i + kMinMatch <= size) {
            int chain = 0;
            for (int64_t j = head[Hash(data + i)]; j >= 0 && chain < kMaxChain; j = prev[j], ++chain) {
                size_t from = static_cast<size_t>(j);
                // Chains run from newest to oldest, so the candidates after this one are farther
                // still.
                if (i - from > kMaxDistance) break;
                size_t length = 0;
                while (length < kMaxMatch && i + length < size && data[from + length] == data[i + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestFrom = from;
                    if (length == kMaxMatch) break;
                }
            }
        }
        if (bestLength >= kMinMatch) {
            // Data offset 0 sits at ring cell 0xFEE. A match from offset 0 of length 5 is stored
            // as 0xEE, 0xF2: the low position byte, then the high four bits with length minus 3.
            size_t position = (0xFEE + bestFrom) & (kRing - 1);
            out.push_back(static_cast<uint8_t>(position & 0xFF));
            out.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (bestLength - kMinMatch)));
            // Positions inside the match are indexed too, so later matches can start there.
            for (size_t k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            out[flagAt] |= static_cast<uint8_t>(1 << bit);
            out.push_back(data[i]);
            insert(i);
            ++i;
        }
        ++bit;
    }
    return out;
}

bool Build(const std::vector<File>& files, bool compressed, const std::string& key, std::vector<uint8_t>* image) {
    image->clear();
    std::vector<uint8_t> out(8 + files.size() * 44, 0);
    PutU32(out, 0, static_cast<uint32_t>(files.size()));
    PutU32(out, 4, compressed ? 1 : 0);
    for (size_t n = 0; n < files.size(); ++n) {
        const File& f = files[n];
        // 31 bytes at most, so the 32-byte name field keeps a closing zero.
        if (f.name.empty() || f.name.size() > 31) return false;
        std::vector<uint8_t> stored = compressed ? EncodeLzss(f.data.data(), f.data.size()) : f.data;
        size_t record = 8 + n * 44;
        std::memcpy(&out[record], f.name.data(), f.name.size());
        PutU32(out, record + 32, static_cast<uint32_t>(f.data.size()));
        PutU32(out, record + 36, static_cast<uint32_t>(stored.size()));
        // Taken before the append, so it is where this content starts: with two files the first is
        // at 8 + 88 = 96.
        PutU32(out, record + 40, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), stored.begin(), stored.end());
    }
    // The reader adds the key to every directory byte; the writer subtracts it.
    if (!key.empty())
        for (size_t i = 0; i < files.size() * 44; ++i)
            out[8 + i] = static_cast<uint8_t>(out[8 + i] - static_cast<uint8_t>(key[i % key.size()]));
    image->swap(out);
    return true;
}

bool Write(const std::string& path, const std::vector<File>& files, bool compressed) {
    std::vector<uint8_t> image;
    // Building first means that a rejected name leaves an existing file untouched.
    if (!Build(files, compressed, kArchiveDirectoryKey, &image)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    // fclose stands first so that it runs even after a failed write; buffered data may fail only
    // here.
    return std::fclose(f) == 0 && ok;
}

}  // namespace exm
