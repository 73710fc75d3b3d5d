// Message boxes.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/codepage.h"
#include "platform/message_box_record.h"
#include "platform/sdl_window.h"
#include "platform/user32.h"

namespace {
// Shows a message box through SDL, or prints it to stderr when there is no display or SDL fails,
// and answers with a default button in that case. Before that, MessageBoxA records the call in
// shared state under one mutex, where the query and reset functions find it. The record and the
// logger get the text as passed in, while SDL and stderr get it converted to UTF-8.
std::mutex g_mutex;
QmMessageBoxRecord g_last;
void (*g_logger)(const char*, const char*) = nullptr;

// The low four bits of type select the button set: 0x24 & 0xF is 4, a yes/no box, so the answer is
// IDYES.
int DefaultAnswer(UINT type) { return (type & 0xF) == MB_YESNO ? IDYES : IDOK; }
}  // namespace

QmMessageBoxRecord QmLastMessageBox() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_last;
}

void QmResetMessageBoxes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_last = QmMessageBoxRecord{};
}

void QmSetMessageBoxLogger(void (*logger)(const char*, const char*)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_logger = logger;
}

bool QmIsHeadless() {
    // Before SDL video starts, the environment variable stands in for the driver that SDL would
    // report.
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(x11 && *x11) && !(wayland && *wayland);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    void (*logger)(const char*, const char*);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_last.caption = c;
        g_last.text = t;
        g_last.type = type;
        ++g_last.count;
        // The pointer is copied so that the logger runs after the lock is released. A logger that
        // calls QmLastMessageBox would otherwise deadlock on this non-recursive mutex.
        logger = g_logger;
    }
    if (logger) logger(c, t);
    std::string c8 = QmSjisToUtf8(c), t8 = QmSjisToUtf8(t);
    if (QmIsHeadless()) {
        std::fprintf(stderr, "[%s] %s\n", c8.c_str(), t8.c_str());
        return DefaultAnswer(type);
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    UINT icon = type & 0xF0;
    if (icon == MB_ICONHAND) flags = SDL_MESSAGEBOX_ERROR;
    else if (icon == MB_ICONEXCLAMATION) flags = SDL_MESSAGEBOX_WARNING;
    SDL_Window* parent = owner ? QmGetSdlWindow(owner) : nullptr;
    if ((type & 0xF) == MB_YESNO) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
        };
        SDL_MessageBoxData data{flags, parent, c8.c_str(), t8.c_str(), 2, buttons, nullptr};
        int pressed = IDYES;
        if (SDL_ShowMessageBox(&data, &pressed) == 0) return pressed;
    } else if (SDL_ShowSimpleMessageBox(flags, c8.c_str(), t8.c_str(), parent) == 0) {
        return IDOK;
    }
    // No box could be shown: say it where someone may read it.
    std::fprintf(stderr, "[%s] %s\n", c8.c_str(), t8.c_str());
    return DefaultAnswer(type);
}
