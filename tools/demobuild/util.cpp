/*
 * Helpers for the demo builder: parsers for recipe files and layout tables, whole-file reading and
 * writing, running another program, and conversion to CP932. The conversion is built from the
 * others: it writes a work file, runs iconv on it and reads the result back. Its two work files
 * have fixed names, so calls that share a work directory must not overlap.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "demobuild.h"

extern char** environ;

namespace demo {

const char* const kLayoutTables[7] = {"help_data.csv", "def_hist.csv",  "def_saveload.csv", "def_etc.csv",
                                      "def_config.csv", "def_omake.csv", "def_title.csv"};

std::string Recipe::Get(const std::string& key, const std::string& fallback) const {
    auto it = args.find(key);
    return it == args.end() ? fallback : it->second;
}

// The fallback covers only a missing key; a value that is no number comes out of atoi as 0.
int Recipe::GetInt(const std::string& key, int fallback) const {
    auto it = args.find(key);
    return it == args.end() ? fallback : std::atoi(it->second.c_str());
}

// Reads lines of the form "name kind key=value ...". A file that cannot be opened gives an empty
// list, the same as an empty file.
std::vector<Recipe> ReadRecipes(const std::string& path) {
    std::vector<Recipe> out;
    std::ifstream in(path);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // The cut is made wherever the sign stands, so a value cannot contain '#'.
        auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        Recipe r;
        r.line = n;
        // Blank lines and lines with a single word are skipped, but n has already counted them, so
        // r.line matches the file.
        if (!(words >> r.name >> r.kind)) continue;
        std::string kv;
        while (words >> kv) {
            // Only the first '=' splits: "a=b=c" gives key a and value "b=c". A bare word is
            // stored as "1", which GetInt reads as 1.
            auto eq = kv.find('=');
            if (eq == std::string::npos)
                r.args[kv] = "1";
            else
                r.args[kv.substr(0, eq)] = kv.substr(eq + 1);
        }
        out.push_back(r);
    }
    return out;
}

std::vector<LayoutRow> ReadLayoutTable(const std::string& path) {
    std::vector<LayoutRow> rows;
    std::ifstream in(path);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            header = false;
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ',')) f.push_back(cell);
        // A short row ends the table just as an empty line does; rows after it are not read.
        if (f.size() < 7) break;
        LayoutRow r;
        std::string label = f[0];
        auto bar1 = label.find('|');
        // "main|btn-n|save" splits into sheet, look and text. Without a bar the whole label is the
        // sheet; with one bar the look runs to the end, as substr limits the oversized count.
        auto bar2 = bar1 == std::string::npos ? bar1 : label.find('|', bar1 + 1);
        r.sheet = label.substr(0, bar1);
        if (bar1 != std::string::npos) r.look = label.substr(bar1 + 1, bar2 - bar1 - 1);
        if (bar2 != std::string::npos) r.text = label.substr(bar2 + 1);
        r.x = std::atoi(f[1].c_str());
        r.y = std::atoi(f[2].c_str());
        r.sx = std::atoi(f[3].c_str());
        r.sy = std::atoi(f[4].c_str());
        r.w = std::atoi(f[5].c_str());
        r.h = std::atoi(f[6].c_str());
        rows.push_back(r);
    }
    return rows;
}

// Waits for the program and returns its exit status, or -1 if it could not be started or ended by
// a signal. argv must hold at least the program name.
int RunProgram(const std::vector<std::string>& argv, const std::string& stdinPath,
               const std::string& stdoutPath) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Without an input path the child reads end of file at once instead of waiting on the
    // terminal.
    posix_spawn_file_actions_addopen(&fa, 0, stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY, 0);
    if (!stdoutPath.empty())
        posix_spawn_file_actions_addopen(&fa, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        std::fprintf(stderr, "demobuild: cannot run %s\n", argv[0].c_str());
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ReadFile(const std::string& path, Bytes* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return bool(out);
}

// *out is changed only on success.
bool ToCp932(const std::string& workDir, const std::string& utf8, std::string* out) {
    const std::string in = workDir + "/iconv_in.txt", res = workDir + "/iconv_out.txt";
    if (!WriteFile(in, Bytes(utf8.begin(), utf8.end()))) return false;
    if (RunProgram({"iconv", "-f", "UTF-8", "-t", "CP932"}, in, res) != 0) {
        std::fprintf(stderr, "demobuild: iconv could not convert text to CP932\n");
        return false;
    }
    Bytes b;
    if (!ReadFile(res, &b)) return false;
    out->assign(b.begin(), b.end());
    return true;
}

}  // namespace demo
