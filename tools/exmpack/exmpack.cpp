// exmpack: packs files into a resource archive.
//   exmpack [-c] output.exm input...
// Each input is a file, or a folder whose files are all packed (not its
// subfolders); files are named by their base name. -c stores them
// LZSS-compressed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exm_writer.h"

namespace fs = std::filesystem;

static bool AddFile(const fs::path& path, std::vector<exm::File>* files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "exmpack: cannot read %s\n", path.c_str());
        return false;
    }
    exm::File f;
    f.name = path.filename().string();
    if (f.name.size() > 31) {
        std::fprintf(stderr, "exmpack: name longer than 31 bytes: %s\n", f.name.c_str());
        return false;
    }
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    files->push_back(std::move(f));
    return true;
}

int main(int argc, char** argv) {
    bool compressed = false;
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "-c") == 0) {
        compressed = true;
        ++arg;
    }
    if (argc - arg < 1) {
        std::fprintf(stderr, "usage: exmpack [-c] output.exm input...\n");
        return 2;
    }
    std::string output = argv[arg++];
    std::vector<exm::File> files;
    for (; arg < argc; ++arg) {
        fs::path input = argv[arg];
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> inside;
            for (const auto& e : fs::directory_iterator(input, ec))
                if (e.is_regular_file()) inside.push_back(e.path());
            std::sort(inside.begin(), inside.end());
            for (const fs::path& p : inside)
                if (!AddFile(p, &files)) return 1;
        } else if (!AddFile(input, &files)) {
            return 1;
        }
    }
    if (!exm::Write(output, files, compressed)) {
        std::fprintf(stderr, "exmpack: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
