// Stand-in for the script engine's platform services until the archive, the
// log and the message box are in the tree: messages go to stderr, no archive
// holds anything, and the clock is a counter that tests can set.
#include <cstdio>

#include "game/script_platform.h"

uint32_t g_StandinClockMs = 0;

void ScriptMessage(const char* text, const char* caption) { std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text); }

void ScriptLog(const char* text) { std::fprintf(stderr, "log: %s\n", text); }

uint32_t ScriptClockMs() { return g_StandinClockMs; }

int ReadArchiveFile(CArchive*, const char*, std::vector<char>& out)
{
    out.clear();
    return 0;
}

bool ListArchiveNames(CArchive*, std::vector<std::string>& names)
{
    names.clear();
    return false;
}

const char* SaveFileKey() { return "moorsave"; }

const char* ReadLogKey() { return "qlog"; }
