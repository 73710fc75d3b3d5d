// The title screen: the two-second wait, the opening movie, the fade in of
// the title picture with its buttons, the menu (new game, continue, config,
// the two extras buttons once the game is cleared, exit) and the attract
// loop that starts over after a minute without a mouse move.
#pragma once

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/user32.h"
#include "platform/win_types.h"
#include "script/layout_table.h"

class CTitleHost;

class CTitle : public CTask, public CMsgReceiver {
public:
    // Button codes (the value of chosen).
    enum { kNewGame = 0, kContinue = 1, kConfig = 2, kExit = 4, kGallery = 6, kReplay = 8 };
    static constexpr DWORD kPriority = 0x70000000u;
    static constexpr DWORD kLogoWaitMs = 2000;
    static constexpr DWORD kIdleRestartMs = 60000;

    explicit CTitle(CTitleHost* pHost);
    ~CTitle() override;

    // (Re)starts at the two-second wait; returns whether a save exists.
    int Open();
    // As Open, but from the movie check (no two-second wait).
    int Reopen();
    int LoadBackground(int nIndex);
    // Draws the title and, from the menu on, its buttons; with nForce 0 only
    // every second call draws (the blink flag).
    int DrawFrame(CDirectDrawSurface* pSurface, int nForce);
    void DrawButtons(CDirectDrawSurface* pSurface);
    // The row each button is drawn with now, in drawing order.
    void ButtonRows(int anRows[6]);
    static int DrawPart(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, const LayoutRect& row);
    int HitTest();
    void RequestLoad();
    void RequestConfig();
    void Update();
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    PauseLink* GetPauseLink() { return &m_PauseLink; }
    int32_t GetState() const { return m_nState; }
    void SetState(int32_t nState) { m_nState = nState; }
    int32_t GetChosen() const { return m_nChosen; }
    int32_t GetSaveExists() const { return m_nSaveExists; }
    CDirectDrawSurface* GetBackground() { return &m_Background; }
    // The program-wide blink flag (tests start from its first value).
    static void ResetBlink();

private:
    int OpenAt(int32_t nState);
    bool InRow(int nRow);
    // Starts the shared cross-fade from pFrom to pTo on the screen, not
    // skippable, and waits for it.
    void FadeTo(CDirectDrawSurface* pFrom, CDirectDrawSurface* pTo);
    void ActOnChosen();
    void BeginGame(const char* pszScript, bool bLoaded);
    // Reads the button sheet and the first title picture.
    void LoadPictures();
    // The opening movie's file, written into pszPath.
    const char* OpeningMoviePath(char* pszPath, size_t nSize);
    // Asks the display for a frame at dwTime, a wait's end (0: none any more).
    void WakeFrameAt(DWORD dwTime);

    // Brings pSurface to the title's picture (its background and, from the
    // menu on, its buttons), writing only the rows that differ from it: an
    // unchanged title costs a comparison, not a redraw and a present.
    void DrawKept(CDirectDrawSurface* pSurface);

    CTitleHost* m_pHost;
    // The title's picture as last drawn, and what it was drawn with.
    CDirectDrawSurface m_Frame;
    bool m_bFrameValid = false;
    bool m_bFrameButtons = false;
    int m_anFrameRows[6] = {};
    PauseLink m_PauseLink;
    CDirectDrawSurface m_Background;
    CDirectDrawSurface m_Buttons;
    int32_t m_nState = 0;
    int32_t m_nChosen = -1;
    int32_t m_nBackgroundIndex = 0;
    int32_t m_nHeld = 0;
    int32_t m_nSaveExists = 0;
    DWORD m_dwIdleStart = 0;
    bool m_bWakeAsked = false;
    int32_t m_nLoadedBackground = -1;
    bool m_bPicturesWanted = false;  // the pictures Open read are still to be read  // the picture m_Background holds, -1: none  // a frame is asked for at a wait's end
};
