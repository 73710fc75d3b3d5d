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

// Writes the parts to a temporary file beside path (path + ".tmp"), checking
// every write, syncs it to disk and renames it over path, so that a kill or a
// power loss keeps either the old file or the new one. On any failure the old
// file stays and false is returned.
bool WriteFileReplacing(const std::string& path, const FilePart* parts, size_t count);
// The temporary file WriteFileReplacing uses for path.
std::string TemporaryPath(const std::string& path);
// Removes the temporary file of path when one was left (by a crash during a
// write); true when there was one.
bool RemoveTemporary(const std::string& path);
// Called between the parts of a replacing write, with the temporary file's
// host path: lets a test stop the program in the middle of a write.
using WriteFaultPoint = void (*)(const std::string& temporary);
void SetWriteFaultPoint(WriteFaultPoint point);
// The whole file; false when it cannot be opened or read, or is larger than maxSize.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxSize);
// Creates the folder (and its parents) when missing.
bool EnsureFolder(const std::string& path);
