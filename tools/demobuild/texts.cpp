// Scripts and tables are kept as UTF-8 with LF line ends; the game reads
// Shift-JIS (CP932) with CR LF.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "demobuild.h"

namespace fs = std::filesystem;

namespace demo {

bool BuildTexts(BuildContext& ctx) {
    std::vector<fs::path> files;
    for (const char* dir : {"script", "csv"})
        for (auto& e : fs::directory_iterator(fs::path(ctx.demoDir) / dir))
            if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
        Bytes raw;
        if (!ReadFile(p.string(), &raw)) return false;
        std::string crlf;
        for (uint8_t c : raw) {
            if (c == '\r') continue;
            if (c == '\n') crlf += '\r';
            crlf += char(c);
        }
        std::string sjis;
        if (!ToCp932(ctx.workDir, crlf, &sjis)) {
            std::fprintf(stderr, "demobuild: %s is not convertible to CP932\n", p.c_str());
            return false;
        }
        ctx.data.scripts[p.filename().string()] = Bytes(sjis.begin(), sjis.end());
    }
    return true;
}

}  // namespace demo
