/*
 * Makes a uniquely named folder under the system's temporary directory, reads and writes files in
 * it by relative name, and deletes the tree at the end.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qmtest-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place. If it fails, m_path stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data())) m_path = pattern;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports a failure there instead of throwing from the
    // destructor.
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

void TempDir::WriteFile(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(m_path) / name;
    // Lets a name such as "a/b.txt" be written without making "a" first.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) const {
    WriteFile(name, std::string(bytes.begin(), bytes.end()));
}

std::string TempDir::ReadFile(const std::string& name) const {
    std::ifstream in(std::filesystem::path(m_path) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
