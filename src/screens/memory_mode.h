// The scene replay screen: the catalogue's replay scenes six to a page,
// unlocked by their script variables; page buttons, a tab to the picture
// gallery, a back button. A click on an unlocked scene fades to black and
// plays its script in the game scene as a replay. The title opens it; the
// game scene reopens it on the last visit's page when a replay returns.
#pragma once

#include "screens/extras_common.h"

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/win_types.h"

class CExtrasHost;

class CMemoryMode : public CTask, public CMsgReceiver {
public:
    enum { kNothing = 0, kBack = 2, kFirst = extras::kPageFirst, kPrev = extras::kPagePrev, kNext = extras::kPageNext,
           kLast = extras::kPageLast, kTab = 8, kSlot0 = 9 };
    static constexpr DWORD kPriority = 0x70000000u;
    static constexpr int kPerPage = 6;

    explicit CMemoryMode(CExtrasHost* pHost);
    ~CMemoryMode() override;

    int Open(CDirectDrawSurface* pScreen, int nLeaveWithFade);
    int OpenAt(CDirectDrawSurface* pScreen, int nLeaveWithFade, int nResetPage);
    void LoadPage(int nPage);
    int HitTest(int x, int y);
    void Draw(CDirectDrawSurface* pSurface);
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    int Click(int nCode);
    int ReturnToTitle(int nPlace);
    // Closes the screen; the title is woken only with nWakeTitle 1.
    void Close(int nWakeTitle);
    void Update();

    PauseLink* GetPauseLink() { return &m_PauseLink; }
    int32_t GetState() const { return m_nState; }
    int32_t GetPage() const { return m_nPage; }
    int32_t GetPageCount() const { return m_nPageCount; }
    int32_t GetHoverItem() const { return m_nHoverItem; }
    int32_t GetUnlock(int k) const { return k >= 0 && k < kPerPage ? m_nUnlock[k] : 0; }
    int32_t GetChosen() const { return m_nChosen; }

private:
    int SceneCount() const;
    bool IsListed();
    void Fade(DWORD dwMs, int nSkippable);
    void LeaveState() { m_nState = m_nLeaveWithFade == 1 ? 3 : 4; }
    void DrawRow(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, int nRow);
    void StartChosenReplay();

    CExtrasHost* m_pHost;
    PauseLink m_PauseLink;
    int32_t m_nPageCount = 1;
    CDirectDrawSurface m_From;
    CDirectDrawSurface m_To;
    CDirectDrawSurface m_Window;
    CDirectDrawSurface m_Parts;
    CDirectDrawSurface m_Thumbs;
    CDirectDrawSurface m_Titles;
    CDirectDrawSurface m_SaveLoadParts;
    int32_t m_nState = 0;
    int32_t m_nHoverItem = 0;
    int32_t m_nPressed = 0;
    int32_t m_nLeaveWithFade = 0;
    int32_t m_nPage = 1;
    int32_t m_nChosen = 0;
    int32_t m_nUnlock[kPerPage] = {};
    int32_t m_nReturnPending = 0;
    DWORD m_dwRestTime = 0;
    int32_t m_nHelpShown = 0;
};
