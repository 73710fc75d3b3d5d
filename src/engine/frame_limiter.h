// Paces frames in 16.16 fixed-point milliseconds, so rates that do not divide
// 1000 keep their average exactly (30 fps: 33, 33, 34 ... ms).
#pragma once

#include "platform/win_types.h"

class CFrameLimiter {
public:
    CFrameLimiter();

    void SetRate(UINT fps);
    void Wait();

    UINT GetRate() const { return m_uFps; }
    // How many times Wait ran: the main loop tells from it whether this pass
    // was paced by the display already.
    DWORD GetWaits() const { return m_dwWaits; }
    // Milliseconds until the next frame is due (0: due now).
    DWORD MsUntilNextFrame() const;
    // A frame is wanted at dwTime (a timed wait ends then): the frame before
    // it rests until then, and the frames after count from it. A time a few
    // milliseconds after the next frame holds that frame back to it; a time
    // past leaves the pace as it is. 0: none.
    void WakeAt(DWORD dwTime);

private:
    // How far from a frame's start a wanted frame is taken as the next one:
    // a quarter of a frame late, not one more frame a few milliseconds after
    // it (a wait starts in a frame's work, some milliseconds into it).
    static DWORD WakeReach(DWORD step);

    UINT m_uFps;
    UINT m_uInterval;     // 16.16 ms
    DWORD m_dwBase;       // when the current frame was due
    UINT m_uAccumulator;  // 16.16, carries the fraction
    DWORD m_dwWaits = 0;
    DWORD m_dwWake = 0;  // 0: no frame wanted off the pace
};
