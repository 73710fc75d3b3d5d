/*
 * Plays a movie through an MCI device that draws straight into the main window. Play opens and
 * configures the device, starts it and then has Begin list the player as task and receiver. From
 * there WndProc only raises m_bFinished on a permitted skip, and the next Update acts on it by
 * closing the device and calling End. The device id in m_OpenParms tells whether a device is held,
 * zero meaning none, while m_bListed tells whether End still has work to do.
 */
#include "screens/movie_mci.h"

#include <cstdio>

#include "effects/effect_host.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "engine/twl_window.h"
#include "graphics/draw.h"
#include "platform/codepage.h"
#include "platform/kernel32.h"
#include "platform/user32.h"
#include "screens/movie_path.h"

namespace {
constexpr DWORD kPriority = 0x80000000u;
}

CMciMovie::CMciMovie(CTWLWindow* pWindow, int32_t nWidth, int32_t nHeight)
    : m_pWindow(pWindow), m_nWidth(nWidth), m_nHeight(nHeight) {
    SetHandler(0, &CMciMovie::Update);
    // An idle player stays paused, so Update and WndProc do nothing until Begin lifts the pause;
    // End sets it again.
    m_PauseLink.SetPause(1);
}

CMciMovie::~CMciMovie() {
    CloseDevice();
    // Deleted while it plays (the game closes mid-movie): out of both lists
    // before it goes. Idle, it touches no list: at exit others may be gone.
    if (m_bListed) {
        // End only marks the player as killed and removed. The two purges after it take it out at
        // once, before the lists could reach a destroyed object.
        End();
        if (CTaskManager* pTasks = EffectTasks()) pTasks->RemoveKilled();
        if (CMsgReceiverList* pReceivers = EffectReceivers()) pReceivers->Purge();
    }
    SetHandler(0, &CTask::EmptyHandler);
}

// Asks the task manager instead of a flag, so without a manager the answer is false.
bool CMciMovie::IsPlaying() {
    CTaskManager* pTasks = EffectTasks();
    return pTasks && pTasks->Exists(static_cast<CTask*>(this));
}

bool CMciMovie::Fail(const char* pszCaption) {
    MessageBoxA(m_pWindow ? m_pWindow->GetHandle() : nullptr, SJ("ムービー再生で初期化エラーが発生しました。"), pszCaption,
                MB_OK | MB_ICONERROR);
    return false;
}

bool CMciMovie::Play(const char* pszFile) {
    HWND hWnd = m_pWindow ? m_pWindow->GetHandle() : nullptr;
    if (!IsPlayableMovieFile(pszFile)) {
        MessageBoxA(hWnd, SJ("ムービーファイルが見当たりません。"), "ERROR.Mci", MB_OK | MB_ICONERROR);
        return false;
    }
    // A device left from a movie that did not end properly goes first.
    CloseDevice();
    m_Destination = RECT{0, 0, m_nWidth, m_nHeight};
    m_OpenParms = MCI_OPEN_PARMSA{};
    m_OpenParms.lpstrElementName = pszFile;
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, DWORD_PTR(&m_OpenParms)) != 0) {
        // With the id at zero, a later CloseDevice sends no commands for a device that never
        // opened.
        m_OpenParms.wDeviceID = 0;
        return Fail("ERROR.Mci.0x00");
    }
    // From here on a failure closes the device it opened.
    MCI_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    if (mciSendCommandA(m_OpenParms.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, DWORD_PTR(&set)) != 0) {
        CloseDevice();
        m_OpenParms.wDeviceID = 0;
        return Fail("ERROR.Mci.0x01");
    }
    if (m_OpenParms.wDeviceID == 0) return Fail("ERROR.Mci.0x02");
    MCI_DGV_PUT_PARMS put{};
    // MCI reads right and bottom of this rectangle as width and height, not as edges. The default
    // size gives 0, 0, 800, 600; a left edge of 100 and a right edge of 500 would give a width of
    // 400.
    put.rc = RECT{m_Destination.left, m_Destination.top, m_Destination.right - m_Destination.left,
                  m_Destination.bottom - m_Destination.top};
    mciSendCommandA(m_OpenParms.wDeviceID, MCI_PUT, MCI_DGV_PUT_DESTINATION | MCI_DGV_RECT, DWORD_PTR(&put));
    MCI_DGV_WINDOW_PARMSA window{};
    window.hWnd = hWnd;
    mciSendCommandA(m_OpenParms.wDeviceID, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_WAIT, DWORD_PTR(&window));
    MCI_SEEK_PARMS seek{};
    mciSendCommandA(m_OpenParms.wDeviceID, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, DWORD_PTR(&seek));
    MCI_PLAY_PARMS play{};
    play.dwCallback = DWORD_PTR(hWnd);
    // Sent without MCI_WAIT, so the call returns while the movie runs and the message loop goes
    // on.
    if (mciSendCommandA(m_OpenParms.wDeviceID, MCI_PLAY, MCI_NOTIFY, DWORD_PTR(&play)) != 0) {
        CloseDevice();
        m_OpenParms.wDeviceID = 0;
        return Fail("ERROR.Mci.0x03");
    }
    Begin();
    return true;
}

void CMciMovie::Begin() {
    if (CMsgReceiverList* pReceivers = EffectReceivers()) pReceivers->Add(static_cast<CMsgReceiver*>(this), 0);
    if (CTaskManager* pTasks = EffectTasks()) pTasks->AddTask(static_cast<CTask*>(this), kPriority);
    m_bListed = true;
    m_bFinished = 0;
    if (CDraw* pDisplay = CDraw::GetDisplay()) pDisplay->SetSkipFlip(1);
    if (HWND hWnd = m_pWindow ? m_pWindow->GetHandle() : nullptr) {
        // Asks for a repaint without erasing the background and has it carried out at once.
        InvalidateRect(hWnd, nullptr, FALSE);
        UpdateWindow(hWnd);
    }
    m_PauseLink.SetPause(0);
}

void CMciMovie::Update() {
    m_PauseLink.TakeResume();
    // A skip accepted just before a pause is kept in m_bFinished and carried out once the pause
    // ends.
    if (m_PauseLink.IsPaused() || !m_bFinished) return;
    if (m_OpenParms.wDeviceID) {
        MCI_GENERIC_PARMS stop{};
        stop.dwCallback = DWORD_PTR(m_pWindow ? m_pWindow->GetHandle() : nullptr);
        mciSendCommandA(m_OpenParms.wDeviceID, MCI_STOP, MCI_WAIT, DWORD_PTR(&stop));
    }
    CloseDevice();
    End();
}

void CMciMovie::CloseDevice() {
    // Lets Play, Update and the destructor call this whether or not a device is open.
    if (!m_OpenParms.wDeviceID) return;
    MCI_GENERIC_PARMS parms{};
    mciSendCommandA(m_OpenParms.wDeviceID, MCI_STOP, MCI_WAIT, DWORD_PTR(&parms));
    // The window must not react to its activation while the device shuts down.
    if (m_pWindow) m_pWindow->SetIgnoredMessage(WM_NCACTIVATE);
    // A close that fails leaves nothing to retry with: the id is given up
    // either way, and the window hears its messages again.
    mciSendCommandA(m_OpenParms.wDeviceID, MCI_CLOSE, MCI_WAIT, DWORD_PTR(&parms));
    if (m_pWindow) m_pWindow->SetIgnoredMessage(0);
    m_OpenParms.wDeviceID = 0;
}

void CMciMovie::End() {
    if (!m_bListed) return;
    // Cleared before anything else, so a second End returns at once and the waiter is not woken
    // twice.
    m_bListed = false;
    if (!IsPlaying()) return;
    m_bFinished = 0;
    if (CDraw* pDisplay = CDraw::GetDisplay()) pDisplay->SetSkipFlip(0);
    if (m_bWakeWaiter == 1) m_PauseLink.WakeWaiter();
    m_bKilled = 1;
    SetRemoved(1);
    m_PauseLink.SetPause(1);
}

LRESULT CMciMovie::WndProc(HWND, UINT uMsg, WPARAM wParam, LPARAM) {
    if (m_PauseLink.IsPaused()) return 0;
    if (uMsg == WM_ACTIVATE && wParam != 0) {
        if (HWND hWnd = m_pWindow ? m_pWindow->GetHandle() : nullptr) {
            InvalidateRect(hWnd, nullptr, FALSE);
            UpdateWindow(hWnd);
        }
    } else if (m_bSkippable && ((uMsg == WM_KEYUP && wParam == 13) || uMsg == WM_LBUTTONUP)) {
        // Only a flag is set here; the device is stopped and closed in Update, outside the message
        // handling.
        m_bFinished = 1;
    }
    return 0;
}
