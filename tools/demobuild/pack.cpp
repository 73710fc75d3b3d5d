// Packs the three archives with the project's archive writer: pictures
// LZSS-compressed, sounds raw (they are compressed already), scripts and
// tables compressed. Archive names are Shift-JIS.
#include <cstdio>

#include "demobuild.h"

#include "exm_writer.h"

namespace demo {

bool PackArchives(BuildContext& ctx, const std::string& gameDir) {
    struct Archive {
        const char* file;
        const std::map<std::string, Bytes>* files;
        bool compressed;
    };
    const Archive archives[] = {{"data01.exm", &ctx.data.pictures, true},
                                {"data02.exm", &ctx.data.sounds, false},
                                {"data03.exm", &ctx.data.scripts, true}};
    for (const Archive& a : archives) {
        std::string names;
        for (auto& [name, data] : *a.files) names += name + "\n";
        std::string sjis;
        if (!ToCp932(ctx.workDir, names, &sjis)) return false;
        std::vector<exm::File> files;
        size_t at = 0;
        for (auto& [name, data] : *a.files) {
            size_t end = sjis.find('\n', at);
            files.push_back({sjis.substr(at, end - at), data});
            at = end + 1;
        }
        if (!exm::Write(gameDir + "/" + a.file, files, a.compressed)) {
            std::fprintf(stderr, "demobuild: cannot write %s\n", a.file);
            return false;
        }
    }
    return true;
}

}  // namespace demo
