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
    // it rests only until then, and the frames after count from it. A time
    // past or beyond the next frame leaves the pace as it is. 0: none.
    void WakeAt(DWORD dwTime);

private:
    UINT m_uFps;
    UINT m_uInterval;     // 16.16 ms
    DWORD m_dwBase;       // when the current frame was due
    UINT m_uAccumulator;  // 16.16, carries the fraction
    DWORD m_dwWaits = 0;
    DWORD m_dwWake = 0;  // 0: no frame wanted off the pace
};
