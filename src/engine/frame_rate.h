// The display's frame pacing: waits once per frame on its limiter.
#pragma once

#include "engine/frame_limiter.h"

class CFrameRate {
public:
    virtual void OnFrame() {}
    virtual ~CFrameRate() = default;

    void WaitFrame() { m_Limiter.Wait(); }
    CFrameLimiter& GetLimiter() { return m_Limiter; }

private:
    CFrameLimiter m_Limiter;
};
