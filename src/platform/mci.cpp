/*
 * Plays movie files in answer to MCI commands, keeping the open devices in a table keyed by id.
 * The commands mostly just change a device's state; PumpDevices, installed as the screen's frame
 * source while the table has entries, feeds the sound, picks the frame due by the clock and draws
 * it. A play request's window is remembered in the device and gets its message from the pump at
 * the end of the movie, or from a stop before that.
 */
#include "platform/mci.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/kernel32.h"
#include "platform/movie_file.h"
#include "platform/movie_sound.h"
#include "platform/screen.h"
#include "platform/user32.h"
#include "platform/winmm.h"

namespace {

struct Device {
    QmMovieFile file;
    QmMovieSound sound;
    RECT dest{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};  // left, top, right, bottom
    HWND window = nullptr;
    HWND notify = nullptr;
    // Stays true after the last frame; a stop or seek clears it.
    bool playing = false;
    // Whether a picture has been shown since the last play or seek; while false, the pump draws
    // even when the frame has not changed.
    bool drawn = false;
    // The timeGetTime value at which the movie's time 0 falls, in milliseconds.
    DWORD start = 0;
};

std::map<MCIDEVICEID, std::unique_ptr<Device>>& Devices() {
    static std::map<MCIDEVICEID, std::unique_ptr<Device>> devices;
    return devices;
}
MCIDEVICEID g_nextId = 1;
bool g_failNextClose = false;

// Draws the frame due now of every playing device into the window's picture.
void PumpDevices() {
    for (auto& [id, d] : Devices()) {
        if (!d->playing) continue;
        d->sound.Feed();
        // Milliseconds become 100 ns units, so 1500 ms is 15000000, and the time stops at the
        // duration. The unsigned subtraction stays right when the millisecond clock wraps round.
        int64_t t = std::min<int64_t>(int64_t(timeGetTime() - d->start) * 10000, d->file.Duration());
        bool changed = d->file.AdvanceTo(t);
        // The end is reported on a pass with nothing new to draw, so the last frame is on screen
        // before the message goes out. Clearing notify makes it go out once.
        if (!changed && d->drawn) {
            if (d->file.VideoEnded() && t >= d->file.Duration() && d->notify) {
                PostMessageA(d->notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(id));
                d->notify = nullptr;
            }
            continue;
        }
        RECT r = d->dest;
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, SCREEN_WIDTH);
        r.bottom = std::min<LONG>(r.bottom, SCREEN_HEIGHT);
        if (r.right <= r.left || r.bottom <= r.top) continue;
        // Only a rectangle inside the picture is drawn; a clipped one is
        // scaled as a whole into what shows of it.
        uint8_t* at = reinterpret_cast<uint8_t*>(ScreenPixels()) + (size_t(r.top) * SCREEN_WIDTH + r.left) * 4;
        // If the conversion fails, drawn stays as it was, so a first picture is tried again on the
        // next pass.
        if (d->file.Convert(at, SCREEN_WIDTH * 4, r.right - r.left, r.bottom - r.top, 8888)) {
            ScreenPresent(r);
            d->drawn = true;
        }
    }
}

Device* Find(MCIDEVICEID id) {
    auto it = Devices().find(id);
    return it == Devices().end() ? nullptr : it->second.get();
}

void Notify(DWORD_PTR flags, DWORD_PTR callback, MCIDEVICEID id) {
    if ((flags & MCI_NOTIFY) && callback) PostMessageA(HWND(callback), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, LPARAM(id));
}

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSA* p) {
    if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
    if (!(flags & MCI_OPEN_ELEMENT) || !p->lpstrElementName) return MCIERR_UNRECOGNIZED_COMMAND;
    auto d = std::make_unique<Device>();
    if (!d->file.Open(p->lpstrElementName)) {
        // The movie reader gives just a yes or no, so a plain open tells a missing file from one
        // it can't play.
        FILE* f = QmFopen(p->lpstrElementName, "rb");
        if (!f) return MCIERR_FILE_NOT_FOUND;
        std::fclose(f);
        return MCIERR_INVALID_FILE;
    }
    MCIDEVICEID id = g_nextId++;
    // When the counter wraps, 0 is skipped and so is not given out as an id.
    if (g_nextId == 0) g_nextId = 1;
    p->wDeviceID = id;
    // Must be tested before the insertion below, which makes the table non-empty.
    if (Devices().empty()) ScreenSetFrameSource(PumpDevices);
    Devices()[id] = std::move(d);
    return 0;
}

MCIERROR Close(MCIDEVICEID id) {
    if (!Find(id)) return MCIERR_INVALID_DEVICE_ID;
    if (g_failNextClose) {
        // The flag is used up here and the device stays open, so closing again succeeds.
        g_failNextClose = false;
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
    // Destroys the Device, so pointers from Find are dead from here on.
    Devices().erase(id);
    if (Devices().empty()) ScreenSetFrameSource(nullptr);
    return 0;
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR params) {
    // Handled before the lookup because a device being opened has no id yet.
    if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
    Device* d = Find(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    auto* generic = reinterpret_cast<MCI_GENERIC_PARMS*>(params);
    switch (message) {
    case MCI_CLOSE:
        return Close(id);
    case MCI_SET: {
        auto* p = reinterpret_cast<MCI_SET_PARMS*>(params);
        if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
        // Milliseconds are the only time format this device speaks.
        if ((flags & MCI_SET_TIME_FORMAT) && p->dwTimeFormat != MCI_FORMAT_MILLISECONDS)
            return MCIERR_UNRECOGNIZED_COMMAND;
        return 0;
    }
    case MCI_PUT: {
        auto* p = reinterpret_cast<MCI_DGV_PUT_PARMS*>(params);
        if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
        // The rectangle comes as position and size and is kept as edges: 10, 20, 320, 240 becomes
        // 10, 20, 330, 260.
        if ((flags & MCI_DGV_PUT_DESTINATION) && (flags & MCI_DGV_RECT))
            d->dest = RECT{p->rc.left, p->rc.top, p->rc.left + p->rc.right, p->rc.top + p->rc.bottom};
        return 0;
    }
    case MCI_WINDOW: {
        auto* p = reinterpret_cast<MCI_DGV_WINDOW_PARMSA*>(params);
        if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
        if (flags & MCI_DGV_WINDOW_HWND) d->window = p->hWnd;
        return 0;
    }
    // Goes to the beginning whatever the parameters say, and leaves the device halted until the
    // next play.
    case MCI_SEEK:
        d->playing = false;
        d->sound.Stop();
        d->file.Seek(0);
        d->drawn = false;
        return 0;
    case MCI_PLAY:
        if (!d->playing) {
            d->playing = true;
            d->drawn = false;
            // The start is set back by the time of the current frame, so play resumes there: a
            // frame at 20000000 units puts it 2000 ms in the past. A negative frame time counts as
            // 0.
            d->start = timeGetTime() - DWORD(std::max<int64_t>(d->file.FrameTime(), 0) / 10000);
            d->sound.Start(&d->file);
        }
        // A play sent while already playing leaves the clock alone but still replaces the window
        // to notify, or clears it.
        d->notify = (flags & MCI_NOTIFY) && generic ? HWND(generic->dwCallback) : nullptr;
        return 0;
    case MCI_STOP:
        d->playing = false;
        d->sound.Stop();
        // The pending play hears that it was aborted before the stop reports its own success.
        if (d->notify) PostMessageA(d->notify, MM_MCINOTIFY, MCI_NOTIFY_ABORTED, LPARAM(id));
        d->notify = nullptr;
        if (generic) Notify(flags, generic->dwCallback, id);
        return 0;
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

int QmMciOpenDevices() { return int(Devices().size()); }
void QmMciTestFailNextClose() { g_failNextClose = true; }
