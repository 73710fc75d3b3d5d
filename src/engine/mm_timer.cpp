/*
 * Wraps one-shot timeSetEvent timers behind a static trampoline that finds its object through the
 * user value. The mutex guards the id, the callback and the count of callbacks in flight, and Kill
 * waits on that count.
 */
#include "engine/mm_timer.h"

#include "platform/clock.h"

CMMTimer::CMMTimer() {
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) m_uResolution = caps.wPeriodMin;
    timeBeginPeriod(m_uResolution);
}

CMMTimer::~CMMTimer() {
    Kill();
    timeEndPeriod(m_uResolution);
}

UINT CMMTimer::Set(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_bKilling) return 0;
    m_pCallback = callback;
    m_dwUser = user;
    // The lock is held until the id is stored: with a short delay the trampoline may start first,
    // and must wait to compare ids.
    m_uId = timeSetEvent(delay, m_uResolution, &CMMTimer::Trampoline, reinterpret_cast<DWORD_PTR>(this),
                         TIME_ONESHOT | TIME_CALLBACK_FUNCTION);
    return m_uId;
}

void CMMTimer::Kill() {
    UINT id;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        id = m_uId;
        m_uId = 0;
        m_bKilling = true;
    }
    // Called without the lock, since the callback being waited for needs it to finish.
    timeKillEvent(id);  // also waits for that timer's callback in flight
    std::unique_lock<std::mutex> lock(m_Mutex);
    // A callback of an earlier arming may still be running; a callback that
    // kills its own timer cannot wait for itself.
    if (!QmIsTimerThread()) m_Idle.wait(lock, [this] { return m_nInFlight == 0; });
    m_bKilling = false;
}

UINT CMMTimer::GetId() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_uId;
}

void CMMTimer::Trampoline(UINT id, UINT msg, DWORD_PTR self, DWORD_PTR, DWORD_PTR) {
    auto* timer = reinterpret_cast<CMMTimer*>(self);
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    {
        std::lock_guard<std::mutex> lock(timer->m_Mutex);
        // A late callback of an earlier arming must not clear the id of a newer one.
        if (timer->m_uId == id) timer->m_uId = 0;  // one-shot: it has fired
        callback = timer->m_pCallback;
        user = timer->m_dwUser;
        ++timer->m_nInFlight;
    }
    // Runs unlocked so that the callback can call Set, which takes the same mutex.
    if (callback) callback(id, msg, user, 0, 0);
    std::lock_guard<std::mutex> lock(timer->m_Mutex);
    --timer->m_nInFlight;
    timer->m_Idle.notify_all();
}
