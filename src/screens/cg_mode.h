// The picture gallery: the catalogue's picture entries six to a page as
// thumbnails with a title strip, locked until the player has seen an
// entry's first picture; page buttons, a tab to the scene replay screen, a
// back button, and a viewer that steps through the entry's seen pictures.
// The title opens it and is woken, with its next state set, when it closes.
#pragma once

#include "screens/extras_common.h"

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/win_types.h"

class CExtrasHost;

class CCGMode : public CTask, public CMsgReceiver {
public:
    // Hit codes.
    enum { kNothing = 0, kBack = 2, kFirst = extras::kPageFirst, kPrev = extras::kPagePrev, kNext = extras::kPageNext,
           kLast = extras::kPageLast, kTab = 7, kSlot0 = 9 };
    static constexpr DWORD kPriority = 0x70000000u;
    static constexpr int kPerPage = 6;

    explicit CCGMode(CExtrasHost* pHost);
    ~CCGMode() override;

    int Open(CDirectDrawSurface* pScreen, int nLeaveWithFade);
    void LoadPage(int nPage);
    // 1 unlocked; -1 its first picture is missing or unseen; 0 no pictures.
    int IsUnlocked(int nEntry);
    int HitTest(int x, int y);
    void Draw(CDirectDrawSurface* pSurface);
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    int Click(int nCode);
    // One viewer step; nEntry -1 goes back to the list. 1 when a step started.
    int ShowNextImage(int nEntry, int nBackward);
    int ReturnToTitle(int nPlace);
    void Close();
    void Update();

    PauseLink* GetPauseLink() { return &m_PauseLink; }
    int32_t GetState() const { return m_nState; }
    int32_t GetPage() const { return m_nPage; }
    int32_t GetPageCount() const { return m_nPageCount; }
    int32_t GetHoverItem() const { return m_nHoverItem; }
    int32_t GetImageIndex() const { return m_nImageIndex; }
    int32_t GetScrollStep() const { return m_nScrollStep; }
    int32_t GetHelpShown() const { return m_nHelpShown; }
    CDirectDrawSurface* GetViewer() { return &m_Viewer; }

private:
    int EntryCount() const;
    bool IsListed();
    void Fade(DWORD dwMs, int nSkippable, bool bPause);
    void LeaveState();
    void DrawRow(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, int nRow);

    CExtrasHost* m_pHost;
    PauseLink m_PauseLink;
    int32_t m_nPageCount = 1;
    CDirectDrawSurface m_From;
    CDirectDrawSurface m_To;
    CDirectDrawSurface m_Window;
    CDirectDrawSurface m_Parts;
    CDirectDrawSurface m_Dummy;
    CDirectDrawSurface m_Thumbs;
    CDirectDrawSurface m_Titles;
    CDirectDrawSurface m_Viewer;
    CDirectDrawSurface m_SaveLoadParts;
    int32_t m_nState = 0;
    int32_t m_nHoverItem = 0;
    int32_t m_nPressed = 0;
    int32_t m_nLeaveWithFade = 0;
    int32_t m_nPage = 1;
    int32_t m_nChosen = 0;
    int32_t m_nImageIndex = 0;
    int32_t m_nScrollStep = 0;
    int32_t m_nReturnPending = 0;
    DWORD m_dwRestTime = 0;
    int32_t m_nHelpShown = 0;
};
