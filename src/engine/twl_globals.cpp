// The program-wide objects, defined in one place so that they are built in
// this order before the entry point runs and destroyed in reverse after it.
// Objects of the display and sound modules join this list at their place.
#include "engine/error_log.h"
#include "engine/mouse.h"
#include "engine/time_source.h"
#include "platform/message_box_record.h"

// 1. the mouse
CMouseInput g_Mouse;
// 2. the clock
CTimeSource g_TimeSource;
// 3. effect tables, 4. DirectDraw manager, 5. its surface list,
// 6. the streaming-buffer list of the sound device, 7. its lock
// 8. the log
CErrorLog g_ErrorLog("errorlog.txt");

namespace {
// Every message box also goes to the log.
void LogMessageBox(const char* caption, const char* text) { g_ErrorLog.Printf("%s : %s", caption, text); }

struct MessageBoxLogHook {
    MessageBoxLogHook() { QmSetMessageBoxLogger(&LogMessageBox); }
    ~MessageBoxLogHook() { QmSetMessageBoxLogger(nullptr); }
} g_MessageBoxLogHook;
}  // namespace
