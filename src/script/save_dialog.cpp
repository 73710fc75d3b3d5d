/*
 * Answers two questions about save files on disk, one by listing the data folder and one by trying
 * to open a file, and keeps nothing between calls.
 */
#include "script/save_dialog.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "script/game_files.h"

bool CSaveDialog::ExistsAny(const char* gameDir)
{
    std::error_code ec;
    // With an error code a missing folder does not throw; the loop is skipped and the answer is
    // false.
    std::filesystem::directory_iterator it(HostPath(std::string(gameDir) + "data"), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() < 4) continue;
        std::string ext = name.substr(name.size() - 4);
        // Only A to Z are lowered, so "SAVE1.SAV" counts too.
        for (char& c : ext) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
        if (ext == ".sav" && !it->is_directory(ec)) return true;
    }
    return false;
}

bool CSaveDialog::Exists(const char* gameDir, int n)
{
    char path[600];
    std::snprintf(path, sizeof(path), "%s\\%sFile%d.sav", gameDir, "data\\", n);
    std::FILE* f = std::fopen(HostPath(path).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}
