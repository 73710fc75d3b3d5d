// The movie player of the GDI display: hands the file to the MCI video
// device, which plays it stretched over the whole window. The player does
// not watch for the end: the last frame stays until Enter or a click (when
// skippable) stops and closes the device and wakes the waiter.
#pragma once

#include <cstdint>

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "platform/mci.h"

class CTWLWindow;

class CMciMovie : public CTask, public CMsgReceiver {
public:
    explicit CMciMovie(CTWLWindow* pWindow = nullptr, int32_t nWidth = 800, int32_t nHeight = 600);
    ~CMciMovie() override;

    bool Play(const char* pszFile);
    void SetSkippable(uint32_t bOn) { m_bSkippable = bOn; }
    void Update();
    void CloseDevice();
    void End();
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    bool IsPlaying();
    PauseLink* GetPauseLink() { return &m_PauseLink; }

    PauseLink m_PauseLink;
    uint32_t m_bSkippable = 0;
    uint32_t m_bWakeWaiter = 1;
    MCI_OPEN_PARMSA m_OpenParms{};
    RECT m_Destination{};
    uint32_t m_bFinished = 0;

private:
    void Begin();
    bool Fail(const char* pszCaption);

    CTWLWindow* m_pWindow;
    int32_t m_nWidth, m_nHeight;
    bool m_bListed = false;  // Begin listed it and End has not run yet
};
