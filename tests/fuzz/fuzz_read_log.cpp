// A read-text log file of any content beside the demo's script archive: it
// is taken or rebuilt at start-up, every script of the archive is looked up
// and its pages read and marked, and what is written reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/format_keys.h"
#include "script/save_data.h"
#include "script/script_platform.h"

namespace {

struct Fixed {
    Fixed()
    {
        archive.SetKey(kArchiveDirectoryKey);
        if (archive.Open(QM_FUZZ_GAME_DIR "/data03.exm") != 1) {
            std::fprintf(stderr, "fuzz_read_log: the demo game is not at %s\n", QM_FUZZ_GAME_DIR);
            std::abort();
        }
        ListArchiveNames(&archive, names);
        dir = (std::filesystem::temp_directory_path() / ("qm_fuzz_log_" + std::to_string(std::random_device{}()))).string();
        std::filesystem::create_directories(dir + "/system");
        dir += "/";
    }
    CArchive archive;
    std::vector<std::string> names;
    std::string dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixed* fixed = new Fixed();
    const std::string log = fixed->dir + "system/meslog.dat";
    if (std::FILE* f = std::fopen(log.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CSaveData sd;
    sd.SetGameDir(fixed->dir.c_str());
    sd.SetArchive(&fixed->archive);
    if (!sd.LoadReadLog()) return 0;
    for (const std::string& name : fixed->names) {
        const int file = sd.FindReadFile(name.c_str());
        const int pages = sd.CountWaitKey(name.c_str());
        int flag = 0;
        for (int page = -1; page <= pages + 1; ++page) {
            sd.GetReadFlag(file, page, &flag);
            sd.SetReadFlag(file, page, 1);
        }
    }
    if (!sd.WriteReadLog()) return 0;
    // What was written is a log the next start takes as it is.
    CSaveData again;
    again.SetGameDir(fixed->dir.c_str());
    again.SetArchive(&fixed->archive);
    again.LoadReadLog();
    if (again.GetReadLogImage() != sd.GetReadLogImage()) std::abort();
    return 0;
}
