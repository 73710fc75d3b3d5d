// The music screen: up to 14 music titles of the catalogue as picture rows,
// a click plays one; buttons to repeat the current title, to play all in
// turn, and to stop. The title opens it from its state 16 and is woken,
// resuming at its menu, when it closes.
#pragma once

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/win_types.h"

class CExtrasHost;

class CSoundMode : public CTask, public CMsgReceiver {
public:
    enum { kNothing = 0, kRepeat = 1, kPlayAll = 2, kStop = 3, kRow0 = 4 };
    static constexpr DWORD kPriority = 0x70000000u;
    static constexpr int kRows = 14;

    explicit CSoundMode(CExtrasHost* pHost);
    ~CSoundMode() override;

    int Open(CDirectDrawSurface* pScreen, int nLeaveWithFade);
    void SetRowFlags(int nPage);
    int HitTest(int x, int y);
    int Click(int nCode);
    void NextTrack();
    void Draw(CDirectDrawSurface* pSurface);
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    int AskReturnToTitle();
    void Close();
    void Update();

    PauseLink* GetPauseLink() { return &m_PauseLink; }
    int32_t GetState() const { return m_nState; }
    int32_t GetHoverItem() const { return m_nHoverItem; }
    int32_t GetRepeatOne() const { return m_nRepeatOne; }
    int32_t GetPlayAll() const { return m_nPlayAll; }
    int32_t GetCurrentRow() const { return m_nCurrentRow; }
    int32_t GetPlaying() const { return m_nPlaying; }
    int32_t IsRowShown(int k) const { return k >= 0 && k < kRows ? m_nRowShown[k] : 0; }

private:
    bool IsListed();
    void Fade(DWORD dwMs, int nSkippable);
    void PlayRow(int nRow);

    CExtrasHost* m_pHost;
    PauseLink m_PauseLink;
    CDirectDrawSurface m_From;
    CDirectDrawSurface m_To;
    CDirectDrawSurface m_Background;
    CDirectDrawSurface m_Buttons;
    CDirectDrawSurface m_Titles;
    int32_t m_nState = 0;
    int32_t m_nHoverItem = 0;
    int32_t m_nLeaveWithFade = 0;
    int32_t m_nPage = 1;
    int32_t m_nRowShown[kRows] = {};
    int32_t m_nReturnPending = 0;
    int32_t m_nRepeatOne = 0;
    int32_t m_nPlayAll = 0;
    int32_t m_nCurrentRow = -1;
    int32_t m_nPlaying = 0;
};
