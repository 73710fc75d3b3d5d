#include "engine/frame_limiter.h"

#include <cstdint>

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

DWORD CFrameLimiter::WakeReach(DWORD step) { return step + step / 4; }

void CFrameLimiter::Wait() {
    ++m_dwWaits;
    if (m_uFps == 0) return;
    DWORD now = CTimeSource::GetTime();
    m_uAccumulator = (m_uAccumulator & 0xFFFF) + m_uInterval;
    DWORD step = m_uAccumulator >> 16;
    DWORD elapsed = now - m_dwBase;
    if (m_dwWake != 0 && m_dwWake - m_dwBase - 1 < WakeReach(step) - 1) {
        // The wanted frame comes after this frame's start and before the
        // next one's, or just after it: the next frame comes then, and starts
        // the pace anew. One this frame reached already is dropped.
        const DWORD wake = m_dwWake;
        m_dwWake = 0;
        if (static_cast<int32_t>(wake - now) > 0) Sleep(wake - now);
        m_dwBase = static_cast<int32_t>(wake - now) > 0 ? wake : now;
        m_uAccumulator = 0;
        return;
    }
    if (m_dwWake != 0 && static_cast<int32_t>(m_dwWake - m_dwBase) <= 0) m_dwWake = 0;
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
    const DWORD now = CTimeSource::GetTime();
    const DWORD elapsed = now - m_dwBase;
    DWORD ms = elapsed < step ? step - elapsed : 0;
    if (m_dwWake != 0 && m_dwWake - m_dwBase - 1 < WakeReach(step) - 1 && static_cast<int32_t>(m_dwWake - now) >= 0)
        ms = m_dwWake - now;
    return ms;
}

void CFrameLimiter::WakeAt(DWORD dwTime) { m_dwWake = dwTime; }
