// The readers of save files, the system data and the read-text log on
// arbitrary file contents. The first byte picks the reader; a save file is
// built around the rest so that the checks behind the size test are reached.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/format_keys.h"
#include "script/save_data.h"
#include "script/script.h"

namespace {

std::string Folder()
{
    std::string dir = (std::filesystem::temp_directory_path() / ("qm_fuzz_save_" + std::to_string(std::random_device{}()))).string();
    std::filesystem::create_directories(dir + "/system");
    std::filesystem::create_directories(dir + "/data");
    return dir + "/";
}

void Write(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string dir = Folder();
    static CScript* script = [] {
        auto* s = new CScript();
        s->SetBaseDir(dir.c_str());
        s->GetSaveData().Alloc();
        return s;
    }();
    if (size == 0) return 0;
    CSaveData& sd = script->GetSaveData();
    const uint8_t kind = data[0] % 3;
    ++data;
    --size;
    if (kind == 0) {
        // The rest is the scrambled block's plain content, placed in a file of the right size.
        std::vector<uint8_t> file(CSaveData::kFileSize, 0);
        std::vector<uint8_t> block(CSaveData::kBlockSize, 0);
        std::memcpy(block.data(), data, size < block.size() ? size : block.size());
        CSaveData::Scramble(0, kSaveFileKey, block.data(), block.size());
        std::memcpy(file.data() + sizeof(SaveHeader), block.data(), block.size());
        Write(dir + "data/save0.sav", file.data(), file.size());
        if (sd.Load(sd.SlotPath(0).c_str(), *script)) {
            ScriptState* st = sd.GetState();
            for (int i = 0; i < 50 && script->ReadLine(st) != kScriptEnd; ++i) {
            }
            script->PushBacklog(st);
        }
        Write(dir + "data/save1.sav", data, size);
        SaveHeader h;
        CSaveData::ReadHeader(sd.SlotPath(1).c_str(), &h);
    } else if (kind == 1) {
        Write(dir + "system/system.dat", data, size);
        sd.LoadSystem();
        script->GetChannelVolume(7);
    } else {
        std::vector<uint8_t> image(data, data + size);
        if (sd.AdoptReadLog(std::move(image))) {
            int flag;
            for (int f = -1; f < 3; ++f)
                for (int p = -1; p < 3; ++p) {
                    sd.GetReadFlag(f, p, &flag);
                    sd.SetReadFlag(f, p, 1);
                }
            sd.FindReadFile("main.txt");
        }
    }
    return 0;
}
