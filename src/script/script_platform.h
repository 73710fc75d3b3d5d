// The few services of the engine and the platform layer that the script
// engine uses: message boxes, the millisecond clock and the script archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CArchive;

// The scrambler keys of the save block and of the read log's name table.
const char* SaveFileKey();
const char* ReadLogKey();
// A message box without owner (caption null: none).
void ScriptMessage(const char* text, const char* caption);
// A line for the debug log (g_ErrorLog).
void ScriptLog(const char* text);
// The debug log and stderr: for a failure that stops the game, whose box
// says only that it failed.
void ScriptLogAndStderr(const char* text);
// timeGetTime.
uint32_t ScriptClockMs();
// A whole file of an archive: 1 read, 0 not in the archive, -1 unreadable.
int ReadArchiveFile(CArchive* archive, const char* name, std::vector<char>& out);
// The archive's file names in the order of its name index.
bool ListArchiveNames(CArchive* archive, std::vector<std::string>& names);
