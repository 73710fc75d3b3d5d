// demobuild: builds the demo game's directory from demo/.
//   demobuild <demo source dir> <game dir> <work dir>
// Writes data01.exm (pictures), data02.exm (sounds), data03.exm (scripts and
// tables) and Movie/op.mpg into the game directory, and the unpacked files
// under <work dir>/stage/ for the tests that check the demo's references.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "demobuild.h"

namespace fs = std::filesystem;
using namespace demo;

namespace {

bool Stage(const fs::path& dir, const std::map<std::string, Bytes>& files) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (auto& [name, data] : files)
        if (!WriteFile((dir / name).string(), data)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: demobuild <demo source dir> <game dir> <work dir>\n");
        return 2;
    }
    auto started = std::chrono::steady_clock::now();
    BuildContext ctx;
    ctx.demoDir = argv[1];
    const fs::path game = argv[2];
    ctx.workDir = argv[3];
    std::error_code ec;
    fs::create_directories(ctx.workDir, ec);
    for (const char* sub : {"Movie", "system", "data"}) fs::create_directories(game / sub, ec);

    if (!BuildTexts(ctx) || !BuildSheets(ctx)) return 1;
    for (const Recipe& r : ReadRecipes(ctx.demoDir + "/pictures.txt"))
        if (!BuildPicture(ctx, r)) return 1;
    for (const Recipe& r : ReadRecipes(ctx.demoDir + "/sounds.txt"))
        if (!BuildSound(ctx, r)) return 1;
    if (!BuildMovie(ctx, (game / "Movie" / "op.mpg").string())) return 1;

    const fs::path stage = fs::path(ctx.workDir) / "stage";
    if (!Stage(stage / "data01", ctx.data.pictures) || !Stage(stage / "data02", ctx.data.sounds) ||
        !Stage(stage / "data03", ctx.data.scripts)) {
        std::fprintf(stderr, "demobuild: cannot write %s\n", stage.c_str());
        return 1;
    }
    if (!PackArchives(ctx, game.string())) return 1;
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("demobuild: %zu pictures, %zu sounds, %zu scripts and tables in %.1f s\n", ctx.data.pictures.size(),
                ctx.data.sounds.size(), ctx.data.scripts.size(), secs);
    return 0;
}
