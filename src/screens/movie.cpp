#include "screens/movie.h"

#include <cstdio>

#include "effects/effect_host.h"
#include "engine/error_log.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "engine/twl_window.h"
#include "graphics/draw.h"
#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/kernel32.h"
#include "platform/user32.h"
#include "screens/movie_path.h"
#include "platform/winmm.h"

CMovie::CMovie(CTWLWindow* pWindow) : m_pWindow(pWindow) {
    SetHandler(0, &CMovie::Update);
    m_nSkippable = 0;
    m_dwWait = 1;
}

CMovie::~CMovie() {
    // Deleted while it plays (the game closes mid-movie): out of both lists
    // before it goes. Idle, it touches no list: at exit others may be gone.
    if (m_bListed) {
        End();
        if (CTaskManager* pTasks = EffectTasks()) pTasks->RemoveKilled();
        if (CMsgReceiverList* pReceivers = EffectReceivers()) pReceivers->Purge();
    }
    SetHandler(0, &CTask::EmptyHandler);
}

bool CMovie::IsPlaying() {
    CTaskManager* pTasks = EffectTasks();
    return pTasks && pTasks->Exists(static_cast<CTask*>(this));
}

bool CMovie::Play(const char* pszFile) {
    HWND hOwner = m_pWindow ? m_pWindow->GetHandle() : nullptr;
    if (!IsPlayableMovieFile(pszFile)) {
        MessageBoxA(hOwner, SJ("ムービーファイルが見当たりません。"), "ERROR", MB_OK | MB_ICONERROR);
        return false;
    }
    const bool bPrepared = !m_strPrepared.empty() && m_strPrepared == pszFile && m_Stream.IsOpen();
    m_strPrepared.clear();
    if (!bPrepared && !m_Stream.Open(pszFile, CDraw::GetDirectDrawManager()->GetDirectDraw())) {
        MessageBoxA(hOwner, SJ("ムービー再生で初期化エラーが発生しました。"), "ERROR.DxShow", MB_OK | MB_ICONERROR);
        return false;
    }
    Begin(bPrepared);
    std::snprintf(m_szFileName, sizeof m_szFileName, "%s", pszFile);
    m_bSkipped = 0;
    return true;
}

void CMovie::Prepare(const char* pszFile) {
    if (m_bListed) return;
    m_strPrepared.clear();
    m_Stream.Release();
    if (!IsPlayableMovieFile(pszFile)) return;
    // The first picture is decoded too: Play then only starts the clock.
    if (m_Stream.Open(pszFile, CDraw::GetDirectDrawManager()->GetDirectDraw()) && m_Stream.Seek(0) == S_OK)
        m_strPrepared = pszFile;
    else
        m_Stream.Release();
}

void CMovie::Begin(bool bAtStart) {
    if (CMsgReceiverList* pReceivers = EffectReceivers()) pReceivers->Add(static_cast<CMsgReceiver*>(this), 0);
    if (CTaskManager* pTasks = EffectTasks()) pTasks->AddTask(static_cast<CTask*>(this), kPriority);
    m_bListed = true;
    if (CDraw* pDisplay = CDraw::GetDisplay()) pDisplay->SetSkipFlip(1);
    if (m_pWindow) m_pWindow->SetIgnoredMessage(WM_MOUSEMOVE);
    m_Stream.Play(bAtStart);
    m_dwStart = timeGetTime();
    m_nSkipRequest = 0;
    m_PauseLink.SetPause(0);
}

int32_t CMovie::Skip() {
    m_Stream.Seek(m_Stream.GetDuration());
    m_bSkipped = 1;
    return 0;
}

void CMovie::Update() {
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    if (!m_bSkipped) {
        m_Stream.UpdateFrame();
        CopyFrameToWindow();
    }
    // The stream's own time may stop short of the duration (the last frame's
    // time), and a released stream has none: the player's clock ends it too.
    int64_t llDuration = m_Stream.GetDuration();
    int64_t llElapsed = int64_t(timeGetTime() - m_dwStart) * 10000;
    bool bAtEnd = !m_Stream.IsOpen() || m_Stream.GetTime() >= llDuration || llElapsed >= llDuration;
    if (bAtEnd || m_bSkipped) {
        KeepLastPicture();
        End();
    }
}

DWORD CMovie::GetEndTime() {
    const int64_t llDuration = m_Stream.GetDuration();
    return m_dwStart + static_cast<DWORD>(llDuration > 0 ? (llDuration + 9999) / 10000 : 0);
}

void CMovie::CopyFrameToWindow() {
    HWND hWnd = m_pWindow ? m_pWindow->GetHandle() : nullptr;
    if (!hWnd || !m_Stream.IsOpen()) return;
    RECT rc{};
    GetClientRect(hWnd, &rc);
    HDC hWindow = GetDC(hWnd);
    HDC hFrame = nullptr;
    CDirectDrawSurface* pFrame = m_Stream.GetFrameSurface();
    if (hWindow && pFrame->GetDC(&hFrame) == 0 && hFrame) {
        BitBlt(hWindow, 0, 0, rc.right - rc.left, rc.bottom - rc.top, hFrame, 0, 0, SRCCOPY);
        pFrame->ReleaseDC(hFrame);
    }
    if (hWindow) ReleaseDC(hWnd, hWindow);
}

void CMovie::KeepLastPicture() {
    // The last picture is the one the window shows: the layer's presented
    // frame, taken through the window's device context.
    HWND hWnd = m_pWindow ? m_pWindow->GetHandle() : nullptr;
    CDraw* pDisplay = CDraw::GetDisplay();
    if (!hWnd || !pDisplay) return;
    CDirectDrawSurface* pScreen = pDisplay->GetSecondarySurface();
    HDC hWindow = GetDC(hWnd);
    HDC hScreen = nullptr;
    if (hWindow && pScreen->GetDC(&hScreen) == 0 && hScreen) {
        BitBlt(hScreen, 0, 0, 800, 600, hWindow, 0, 0, SRCCOPY);
        pScreen->ReleaseDC(hScreen);
    }
    if (hWindow) ReleaseDC(hWnd, hWindow);
}

void CMovie::End() {
    if (!m_bListed) return;
    m_bListed = false;
    if (!IsPlaying()) return;
    if (CDraw* pDisplay = CDraw::GetDisplay()) pDisplay->SetSkipFlip(0);
    if (m_pWindow) m_pWindow->SetIgnoredMessage(0);
    m_Stream.Release();
    FinishCommon(true);
}

LRESULT CMovie::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_PauseLink.IsPaused()) return 0;
    switch (uMsg) {
    case WM_KEYUP:
        if (wParam == 13 && m_nSkippable) Skip();
        break;
    case WM_LBUTTONUP:
        if (m_nSkippable) Skip();
        break;
    case WM_SYSCOLORCHANGE:
    case WM_DEVMODECHANGE:
    case WM_DISPLAYCHANGE:
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        // A sample that cannot be made again has released the stream: the
        // movie ends on its next update and wakes its waiter.
        if (!m_Stream.RecreateSample()) g_ErrorLog.Printf("movie: the stream sample could not be made again\n");
        break;
    default:
        break;
    }
    return 0;
}
