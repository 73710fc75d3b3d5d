/*
 * Thin wrappers through which the script code reaches message boxes, the log, the clock, an
 * archive and two key constants. They hold no state of their own. The two archive functions empty
 * the caller's container before anything else, so old contents do not survive a failed call.
 */
#include "script/script_platform.h"

#include <cstdio>

#include "engine/archive.h"
#include "engine/error_log.h"
#include "engine/format_keys.h"
#include "platform/user32.h"
#include "platform/winmm.h"

void ScriptMessage(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK); }

void ScriptLog(const char* text) { g_ErrorLog.Printf("%s", text); }

void ScriptLogAndStderr(const char* text)
{
    ScriptLog(text);
    std::fprintf(stderr, "%s\n", text);
}

uint32_t ScriptClockMs() { return timeGetTime(); }

int ReadArchiveFile(CArchive* archive, const char* name, std::vector<char>& out)
{
    out.clear();
    if (!archive) return 0;
    DWORD size = 0;
    // An entry of zero length is reported like an absent one, so a result of 1 means at least one
    // byte in out.
    if (!archive->GetSize(name, &size) || size == 0) return 0;
    out.resize(size);
    if (!archive->Read(name, out.data())) {
        out.clear();
        return -1;
    }
    return 1;
}

bool ListArchiveNames(CArchive* archive, std::vector<std::string>& names)
{
    names.clear();
    if (!archive) return false;
    for (const auto& [name, entry] : archive->GetDirectory()) names.push_back(name);
    return true;
}

const char* SaveFileKey() { return kSaveFileKey; }

const char* ReadLogKey() { return kReadLogKey; }
