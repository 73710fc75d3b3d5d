// The files the game state store reads and writes: whole-file reads and
// replacing writes that never leave a half-written file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The game's paths use backslashes; the host's files use slashes.
std::string HostPath(const std::string& path);

struct FilePart {
    const void* data;
    size_t size;
};

// Writes the parts to a temporary file in the same folder, checking every write
// and the close, then renames it over path. On any failure the old file stays
// and false is returned.
bool WriteFileReplacing(const std::string& path, const FilePart* parts, size_t count);
// The whole file; false when it cannot be opened or read, or is larger than maxSize.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxSize);
// Creates the folder (and its parents) when missing.
bool EnsureFolder(const std::string& path);
