// Archive files of any shape: opening, looking up and reading every entry,
// and the LZSS decoder on its own, must stay inside their buffers.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/qm_fuzz_archive_" + std::to_string(getpid()) + ".exm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (const char* key : {"", "QMARCH"}) {
        CArchive archive;
        archive.SetKey(key);
        if (!archive.Open(path.c_str())) continue;
        for (const auto& [name, entry] : archive.GetDirectory()) {
            DWORD decoded = 0;
            if (!archive.GetSize(name.c_str(), &decoded)) continue;
            std::vector<uint8_t> out(decoded);
            archive.Read(name.c_str(), out.data());
            archive.Read(name.c_str(), out.data());  // the second read may come from the cache
        }
    }
    if (size >= 2) {
        size_t wanted = (static_cast<size_t>(data[0]) << 8 | data[1]) * 4;
        std::vector<uint8_t> out(wanted);
        CArchive::DecodeLzss(data + 2, static_cast<UINT>(size - 2), out.data(), static_cast<UINT>(out.size()));
    }
    return 0;
}
