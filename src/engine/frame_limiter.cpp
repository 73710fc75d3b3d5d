#include "engine/frame_limiter.h"

#include "engine/time_source.h"
#include "platform/kernel32.h"

CFrameLimiter::CFrameLimiter()
    : m_uFps(60), m_uInterval(65536000 / 60), m_dwBase(CTimeSource::GetTime()), m_uAccumulator(0) {}

void CFrameLimiter::SetRate(UINT fps) {
    m_dwBase = CTimeSource::GetTime();
    m_uFps = fps;
    if (fps == 0) return;
    m_uInterval = 65536000 / fps;
    m_uAccumulator = 0;
}

void CFrameLimiter::Wait() {
    ++m_dwWaits;
    if (m_uFps == 0) return;
    DWORD now = CTimeSource::GetTime();
    m_uAccumulator = (m_uAccumulator & 0xFFFF) + m_uInterval;
    DWORD step = m_uAccumulator >> 16;
    DWORD elapsed = now - m_dwBase;
    if (elapsed < step) {
        Sleep(step - elapsed);
        m_dwBase += step;
        return;
    }
    DWORD over = elapsed - step;
    // A long stall restarts the schedule instead of bursting to catch up.
    m_dwBase = over < 250 ? now - over : now;
}

DWORD CFrameLimiter::MsUntilNextFrame() const {
    if (m_uFps == 0) return 0;
    const DWORD step = ((m_uAccumulator & 0xFFFF) + m_uInterval) >> 16;
    const DWORD elapsed = CTimeSource::GetTime() - m_dwBase;
    return elapsed < step ? step - elapsed : 0;
}
