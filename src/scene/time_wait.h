// A plain timed wait that Enter or a left click may cut short: the title's
// pause before the opening movie. It shares the effects' common part.
#pragma once

#include "effects/effect.h"

class CTimeWait : public CEffect {
public:
    CTimeWait();
    ~CTimeWait() override;

    void Start(DWORD dwMs);
    void Update();
    void End() override;
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // 1 when the last wait was ended early by Enter or a click.
    int32_t IsSkipped() const { return m_nSkipped; }
    // When the last wait ends, unless cut short.
    DWORD GetEndTime() const { return m_dwStartTime + m_dwDuration; }

private:
    DWORD m_dwDuration = 0;
    DWORD m_dwStartTime = 0;
    int32_t m_nSkipped = 0;
};
