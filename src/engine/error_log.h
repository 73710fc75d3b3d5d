// The debug log every subsystem writes to. It keeps the last message; in
// mode 1 it also appends each line to its file. Safe from the timer thread.
#pragma once

#include <mutex>
#include <string>

#include "platform/win_types.h"

class CErrorLog {
public:
    static constexpr size_t kBufferSize = 512;

    CErrorLog();
    explicit CErrorLog(const char* fileName);
    virtual void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void PrintInt(int value);
    virtual UINT Write(const char* message);
    virtual UINT SetMode(UINT mode);
    virtual std::string GetLastMessage();
    virtual ~CErrorLog();

private:
    UINT m_uMode = 0;
    std::mutex m_Mutex;  // the main thread and the timer thread both write
    std::string m_strLast;
    std::string m_strFile;
};

extern CErrorLog g_ErrorLog;
