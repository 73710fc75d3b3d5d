/*
 * Does whole-file reads and writes for paths that may contain backslashes, converting them with
 * HostPath first. A replacing write fills a temporary file, flushes and syncs it, renames it over
 * the target and then syncs the folder; that order must hold. Failures come back as false, and the
 * filesystem calls report through an error_code instead of throwing.
 */
#include "script/game_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/kernel32.h"

namespace {

WriteFaultPoint g_FaultPoint = nullptr;

}  // namespace

void SetWriteFaultPoint(WriteFaultPoint point) { g_FaultPoint = point; }

// The temporary file sits in the target's folder, which keeps the rename within one directory.
std::string TemporaryPath(const std::string& path) { return HostPath(path) + ".tmp"; }

bool RemoveTemporary(const std::string& path)
{
    std::error_code ec;
    std::string temp = TemporaryPath(path);
    // Only a plain file: anything else under that name is not ours.
    if (!std::filesystem::is_regular_file(temp, ec)) return false;
    return std::filesystem::remove(temp, ec);
}

std::string HostPath(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool WriteFileReplacing(const std::string& path, const FilePart* parts, size_t count)
{
    std::string host = HostPath(path);
    std::string temp = TemporaryPath(path);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i) {
        // An empty part is skipped, so its data may be null.
        if (parts[i].size && std::fwrite(parts[i].data, 1, parts[i].size, f) != parts[i].size) ok = false;
        if (g_FaultPoint && i + 1 < count) {
            // Flushed so that the file already holds the parts written so far if the callback
            // stops the program.
            std::fflush(f);
            g_FaultPoint(temp);
        }
    }
    if (std::fflush(f) != 0) ok = false;
    // The new contents reach the disk before the name does.
    if (ok && !QmSyncFile(f)) ok = false;
    // Closed even after an error, so the handle is released before the rename or removal; a failed
    // close also counts as a failed write.
    if (std::fclose(f) != 0) ok = false;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temp, host, ec);
        if (ec) ok = false;
        else QmSyncFolderOf(host.c_str());  // and the rename after them
    }
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxSize)
{
    std::FILE* f = std::fopen(HostPath(path).c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof(chunk), f);
        if (n) {
            // Tested before appending, so out never grows past maxSize and a file of exactly
            // maxSize passes. After a false return out may hold the part read so far.
            if (out.size() + n > maxSize) {
                ok = false;
                break;
            }
            out.insert(out.end(), chunk, chunk + n);
        }
        // A short read means end or error, and ferror tells which. A file of exactly 65536 bytes
        // needs a second read, which returns 0.
        if (n < sizeof(chunk)) {
            if (std::ferror(f)) ok = false;
            break;
        }
    }
    std::fclose(f);
    return ok;
}

bool EnsureFolder(const std::string& path)
{
    std::error_code ec;
    std::string host = HostPath(path);
    if (std::filesystem::is_directory(host, ec)) return true;
    std::filesystem::create_directories(host, ec);
    // Looking again decides the result, so a folder created meanwhile by something else counts as
    // success.
    return std::filesystem::is_directory(host, ec);
}
