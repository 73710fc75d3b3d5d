// The extras screen with heroine tabs: five heroine tabs, three modes
// (pictures, scene replay, music) switched by mode buttons, a 4x4 grid per
// page in the picture and replay modes, 25 music rows in the music mode, and
// a back button. The game scene opens it when a replay's script ends; it
// keeps the heroine, page and mode of its last visit and closes onto the
// title's picture.
#pragma once

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/win_types.h"

class CExtrasHost;

class COmakeMode : public CTask, public CMsgReceiver {
public:
    enum { kModePictures = 0, kModeReplay = 1, kModeMusic = 2 };
    enum { kSlotUnlocked = 0, kSlotLocked = 1, kSlotEmpty = 2 };
    // Hit codes: tabs 1-5, page buttons 6-8, mode buttons 9-11, back 12,
    // slots 13-28, music rows 29-53.
    enum { kTab0 = 1, kPage0 = 6, kReplayButton = 9, kPictureButton = 10, kMusicButton = 11, kBack = 12,
           kSlot0 = 13, kRow0 = 29 };
    static constexpr DWORD kPriority = 0x70000000u;
    static constexpr int kHeroines = 5;
    static constexpr int kSlots = 16;
    static constexpr int kRows = 25;

    explicit COmakeMode(CExtrasHost* pHost);
    ~COmakeMode() override;

    // Opens over pScreen; with none, the last visit's heroine, page and mode.
    int Open(CDirectDrawSurface* pScreen);
    int LoadPage(int nHeroine, int nPage);
    // The file of a slot's image (pictures), script (replay); 0 when none.
    int GetEntryName(int nHeroine, int nPage, int nSlot, int nImage, char* pszName, size_t nSize, int* pKind);
    int GetSlotState(int nHeroine, int nPage, int nSlot);
    int HitTest(int x, int y);
    void Draw(CDirectDrawSurface* pSurface);
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    int Click(int nCode);
    int OpenSlot(int nSlot, int nBack);
    int AskReturnToTitle();
    void Close();
    void CloseForReplay();
    void Update();

    // Picture pages of a heroine.
    static int PicturePages(int nHeroine);
    // Place of a hit code's rectangle in the current mode; false when absent.
    bool ItemRect(int nCode, RECT* pRect);

    PauseLink* GetPauseLink() { return &m_PauseLink; }
    int32_t GetState() const { return m_nState; }
    int32_t GetMode() const { return m_nMode; }
    int32_t GetHeroine() const { return m_nHeroine; }
    int32_t GetPage() const { return m_nPage; }
    int32_t GetPageCount() const { return m_nPageCount; }
    int32_t GetSelected() const { return m_nSelected; }
    int32_t GetImageIndex() const { return m_nImageIndex; }
    int32_t GetScrollStep() const { return m_nScrollStep; }

private:
    bool IsListed();
    void Fade(DWORD dwMs, int nSkippable);
    void Part(CDirectDrawSurface* pDest, int x, int y, int sx, int sy, int w, int h, DWORD dwMode);
    void FreeAll();
    // The frame mark of a replay row: 0 none, 1 "■", 2 "□".
    int FrameMark(int nScene);

    CExtrasHost* m_pHost;
    PauseLink m_PauseLink;
    CDirectDrawSurface m_From;
    CDirectDrawSurface m_To;
    CDirectDrawSurface m_Background;
    CDirectDrawSurface m_Parts;
    CDirectDrawSurface m_Closing;
    CDirectDrawSurface m_Strip;
    CDirectDrawSurface m_Summary;
    CDirectDrawSurface m_Viewer;
    CDirectDrawSurface m_MusicTitles;
    int32_t m_nPageCount = 1;
    int32_t m_nHeroine = 0;
    int32_t m_nPage = 0;
    int32_t m_nSelected = 0;
    int32_t m_nImageIndex = 0;
    int32_t m_nReturnPending = 0;
    int32_t m_nScrollStep = 0;
    int32_t m_nHeld = 0;
    int32_t m_nMode = kModePictures;
    int32_t m_nState = 0;
    int32_t m_nLastHit = 0;
    // Opened with no opener: the title waits, and gets its menu back on close.
    bool m_bTitleWaits = false;
};
