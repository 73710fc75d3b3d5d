// Scrambler keys of the program's stored formats. They are format constants,
// not secrets: files are interchangeable only between programs with the same
// keys, so each is defined here once.
#pragma once

// Adds to every byte of an archive's directory, cyclically.
inline constexpr char kArchiveDirectoryKey[] = "QMARCH";
// Scrambles the block of a save file.
inline constexpr char kSaveFileKey[] = "moorsave";
// Scrambles the name table of the read-text log.
inline constexpr char kReadLogKey[] = "qlog";
