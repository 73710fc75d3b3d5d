/*
 * Formats messages and records them under one mutex. Printf builds the text in a stack buffer and
 * passes it to Write, which stores it and, in mode 1, adds a dated line to the file.
 */
#include "engine/error_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/kernel32.h"

CErrorLog::CErrorLog() : m_strFile("errorlog.txt") {}

CErrorLog::CErrorLog(const char* fileName) : m_strFile(fileName ? fileName : "") {}

CErrorLog::~CErrorLog() = default;

void CErrorLog::Printf(const char* format, ...) {
    char buffer[kBufferSize];
    va_list args;
    va_start(args, format);
    // Bounded: a longer message is cut at the buffer's end.
    std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    va_end(args);
    Write(buffer);
}

void CErrorLog::PrintInt(int value) { Printf("%d", value); }

UINT CErrorLog::Write(const char* message) {
    // Held through the file write, which keeps lines from different threads whole and in order.
    // The mutex is not recursive, so nothing below may call the log again.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_strLast = message ? message : "";
    if (m_uMode == 1) {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char date[16], time[16];
        std::strftime(date, sizeof date, "%m/%d/%y", &tm);
        std::strftime(time, sizeof time, "%H:%M:%S", &tm);
        // Opened and closed for each message, so earlier lines are already written out if the
        // program stops. If opening fails, the message is still kept in memory.
        if (FILE* f = QmFopen(m_strFile.c_str(), "a")) {
            std::fprintf(f, "%s %s : %s\n", date, time, m_strLast.c_str());
            std::fclose(f);
        }
    }
    return 0;
}

UINT CErrorLog::SetMode(UINT mode) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_uMode = mode;
    return 0;
}

// Returns a copy, which a later Write cannot change.
std::string CErrorLog::GetLastMessage() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_strLast;
}
