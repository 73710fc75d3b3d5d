/*
 * Drives the title as a state machine: Update takes one step per call, from the logo wait (1, 2)
 * through the movie (3) and the fade in (4, 5) to the menu (7). WndProc records the button under
 * the mouse in m_nChosen, and a click moves to state 8, where ActOnChosen picks the follow-up
 * state. Steps that wait for a fade, a movie or another screen set the next state first or right
 * after, then pause m_PauseLink; the resume continues there. Idle time in the menu leads back to
 * state 1. Buttons are described by rows of the layout table, used both for hit tests and for
 * drawing.
 */
#include "screens/title.h"

#include <cstdio>
#include <cstring>

#include "effects/fade_cross.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "platform/winmm.h"
#include "scene/time_wait.h"
#include "screens/title_host.h"
#include "script/layout_table.h"

namespace {

// Flipped by every DrawFrame; starts at 1 so the first call with force 0 draws nothing.
BYTE g_bTitleBlink = 1;

const char* const kBackgroundNames[] = {"title_back.bmp", "menu002.bmp", "menu003.bmp", "menu004.bmp",
                                        "menu005.bmp"};

// All row numbers index the title layout table. HitTest repeats the hit rows as plain numbers, so
// a change here has to be made there too.
struct TitleButton {
    int nCode;
    int nHitRow;
    int nRows[3];      // normal, hover, held
    int nUnavailRow;   // -1: always available
};

// In the order they are drawn.
const TitleButton kButtons[] = {
    {CTitle::kNewGame, 1, {1, 2, 3}, -1},   {CTitle::kContinue, 5, {5, 6, 7}, 8},
    {CTitle::kConfig, 9, {9, 10, 11}, -1},  {CTitle::kGallery, 13, {13, 14, 15}, 16},
    {CTitle::kReplay, 17, {17, 18, 19}, 20}, {CTitle::kExit, 21, {21, 22, 23}, -1},
};

}  // namespace

CTitle::CTitle(CTitleHost* pHost) : m_pHost(pHost) {
    SetHandler(0, &CTitle::Update);
}

CTitle::~CTitle() { SetHandler(0, &CTask::EmptyHandler); }

void CTitle::ResetBlink() { g_bTitleBlink = 1; }

// State 1 puts off reading the pictures, while any other state needs them at once and reads them
// here. The save check lets HitTest and ButtonRows work from the start; state 5 repeats it.
int CTitle::OpenAt(int32_t nState) {
    m_pHost->SetMenuEnables(0, 0, 0, 0);
    m_pHost->GetReceivers()->Add(static_cast<CMsgReceiver*>(this), 0);
    m_pHost->GetTasks()->AddTask(static_cast<CTask*>(this), kPriority);
    m_PauseLink.SetPause(0);
    m_nState = nState;
    m_nBackgroundIndex = 0;
    m_nChosen = -1;
    m_nHeld = 0;
    if (nState == 1) {
        // Nothing of the title is drawn before the logo wait: its pictures
        // are read as the wait starts, and the first frame waits for neither.
        m_Buttons.Free();
        m_Background.Free();
        m_nLoadedBackground = -1;
        m_bPicturesWanted = true;
    } else {
        LoadPictures();
    }
    m_nSaveExists = m_pHost->ExistsAnySave();
    m_pHost->SetReplayFlag(0);
    return m_nSaveExists;
}

void CTitle::LoadPictures() {
    m_bPicturesWanted = false;
    m_Buttons.Free();
    m_Buttons.Load("title_btns.bmp", m_pHost->GetPictureArchive());
    LoadBackground(0);
}

int CTitle::Open() { return OpenAt(1); }

int CTitle::Reopen() { return OpenAt(3); }

// An index out of range falls back to picture 0. The return value is 1 even when the load fails,
// but m_nLoadedBackground is then -1, so the next request tries again.
int CTitle::LoadBackground(int nIndex) {
    if (nIndex < 0 || nIndex >= static_cast<int>(sizeof(kBackgroundNames) / sizeof(kBackgroundNames[0])))
        nIndex = 0;
    // Cleared even when the same picture is kept, so DrawKept composes its frame anew.
    m_bFrameValid = false;
    // The picture held already is the one asked for: not read again (the
    // title asks for its first picture again as the menu fades in).
    if (nIndex == m_nLoadedBackground && m_Background.HasPicture()) return 1;
    m_Background.Free();
    m_Background.Load(kBackgroundNames[nIndex], m_pHost->GetPictureArchive());
    m_nLoadedBackground = m_Background.HasPicture() ? nIndex : -1;
    return 1;
}

// With the flag at 1, the first unforced call flips it to 0 and draws nothing, and the second
// draws. Forced calls flip it as well and so shift the rhythm. They draw straight to the given
// surface without the kept frame.
int CTitle::DrawFrame(CDirectDrawSurface* pSurface, int nForce) {
    if (m_bPicturesWanted) LoadPictures();
    g_bTitleBlink ^= 1;
    if (nForce != 1 && g_bTitleBlink != 1) return 1;
    // A title picture that does not cover the screen leaves what lies
    // outside it: only a whole one can be kept.
    if (nForce != 1 && m_Background.GetWidth() == 800 && m_Background.GetHeight() == 600 &&
        m_Background.GetPixelFormat() == pSurface->GetPixelFormat()) {
        DrawKept(pSurface);
        return 1;
    }
    pSurface->Blt(0, 0, 800, 600, &m_Background, 0, 0, 0);
    if (m_nState >= 7) DrawButtons(pSurface);
    return 1;
}

// Works in two stages: m_Frame is composed again only if the button rows or their visibility
// changed, then it is compared with the surface. If both match, nothing is written. When m_Frame
// cannot be made in the surface's pixel format, the title is drawn directly instead, since the
// comparison works on raw bytes.
void CTitle::DrawKept(CDirectDrawSurface* pSurface) {
    int anRows[6];
    ButtonRows(anRows);
    const bool bButtons = m_nState >= 7;
    if (!m_bFrameValid || bButtons != m_bFrameButtons || std::memcmp(anRows, m_anFrameRows, sizeof anRows) != 0) {
        if (!m_Frame.HasPicture() || m_Frame.GetPixelFormat() != pSurface->GetPixelFormat()) {
            m_Frame.Free();
            // Create gives 0 on success. The format is checked again afterwards because the new
            // surface may not have the one wanted.
            if (m_Frame.Create(800, 600, pSurface->GetMemoryCaps()) != 0 ||
                m_Frame.GetPixelFormat() != pSurface->GetPixelFormat()) {
                m_Frame.Free();
                pSurface->Blt(0, 0, 800, 600, &m_Background, 0, 0, 0);
                if (bButtons) DrawButtons(pSurface);
                return;
            }
        }
        m_Frame.Blt(0, 0, 800, 600, &m_Background, 0, 0, 0);
        if (bButtons) DrawButtons(&m_Frame);
        m_bFrameValid = true;
        m_bFrameButtons = bButtons;
        std::memcpy(m_anFrameRows, anRows, sizeof anRows);
    }
    // The rows of the screen that differ from the picture (another screen
    // may have drawn over it since) are written again, and only those.
    const uint8_t* pKept = m_Frame.Lock();
    const uint8_t* pShown = pSurface->Lock();
    int nFirst = -1, nLast = -1;
    if (pKept && pShown) {
        // Only the visible bytes of a line are compared, 1600 at 2 bytes a pixel. The pitches may
        // differ and may include padding, so each surface is stepped by its own.
        const size_t nBytes = static_cast<size_t>(800) * SurfaceBytesPerPixel(m_Frame.GetPixelFormat());
        const int32_t nKeptPitch = m_Frame.GetPitch(), nShownPitch = pSurface->GetPitch();
        for (int y = 0; y < 600; ++y) {
            if (std::memcmp(pKept + static_cast<ptrdiff_t>(y) * nKeptPitch, pShown + static_cast<ptrdiff_t>(y) * nShownPitch,
                            nBytes) == 0)
                continue;
            // First and last differing lines form one band: with differences at 100 and 140, 41
            // lines are copied, equal ones between them included.
            if (nFirst < 0) nFirst = y;
            nLast = y;
        }
    }
    // Each lock that was obtained is released before the blits below use the surfaces.
    if (pShown) pSurface->Unlock();
    if (pKept) m_Frame.Unlock();
    if (!pKept || !pShown) {
        pSurface->Blt(0, 0, 800, 600, &m_Frame, 0, 0, 0);
        return;
    }
    if (nFirst >= 0) pSurface->Blt(0, nFirst, 800, nLast - nFirst + 1, &m_Frame, 0, nFirst, 0);
}

// Both edges count, so x 100 with width 50 covers 100 to 150, which is 51 columns. Two rows that
// touch can both match; HitTest then takes the one it asks first.
bool CTitle::InRow(int nRow) {
    POINT pt = m_pHost->GetMousePos();
    LayoutRect r = m_pHost->GetTitleRow(nRow);
    // Edges included.
    return pt.x >= r.x && pt.x <= r.x + r.width && pt.y >= r.y && pt.y <= r.y + r.height;
}

void CTitle::DrawButtons(CDirectDrawSurface* pSurface) {
    int anRows[6];
    ButtonRows(anRows);
    for (int nRow : anRows) DrawPart(pSurface, &m_Buttons, m_pHost->GetTitleRow(nRow));
}

// Availability wins over the mouse: Continue without a save is row 8 even when hovered. With a
// save it is row 5, 6 under the mouse, or 7 while the button is held. m_nHeld belongs to no
// particular button, so a press begun elsewhere shows as held on whichever one the mouse reaches.
void CTitle::ButtonRows(int anRows[6]) {
    static_assert(sizeof(kButtons) / sizeof(kButtons[0]) == 6);
    int32_t nClear = m_pHost->GetClearFlag();
    int i = 0;
    for (const TitleButton& button : kButtons) {
        bool bAvailable = true;
        if (button.nCode == kContinue) bAvailable = m_nSaveExists == 1;
        // Just the value 1 opens the extras; a missing variable (-1) leaves them greyed.
        if (button.nCode == kGallery || button.nCode == kReplay) bAvailable = nClear == 1;
        int nRow;
        if (!bAvailable) {
            nRow = button.nUnavailRow;
        } else if (InRow(button.nHitRow)) {
            nRow = m_nHeld == 1 ? button.nRows[2] : button.nRows[1];
        } else {
            nRow = button.nRows[0];
        }
        anRows[i++] = nRow;
    }
}

int CTitle::DrawPart(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, const LayoutRect& row) {
    DWORD dwMode = pParts->HasAlpha() ? 2 : 0;
    pDest->Blt(row.x, row.y, row.width, row.height, pParts, row.srcX, row.srcY, dwMode);
    return 1;
}

// Applies the same availability tests as ButtonRows, so a greyed button gives -1 and can be
// neither hovered nor clicked.
int CTitle::HitTest() {
    if (InRow(1)) return kNewGame;
    if (m_nSaveExists == 1 && InRow(5)) return kContinue;
    if (m_pHost->GetClearFlag() == 1) {
        if (InRow(13)) return kGallery;
        if (InRow(17)) return kReplay;
    }
    if (InRow(9)) return kConfig;
    if (InRow(21)) return kExit;
    return -1;
}

// Acts as a click on Continue: the next Update that is not paused runs ActOnChosen. Refused while
// the config panel is listed or the title is not in the task list.
void CTitle::RequestLoad() {
    if (!m_pHost->IsConfigPanelListed() && m_pHost->GetTasks()->Exists(static_cast<CTask*>(this))) {
        m_nState = 8;
        m_nChosen = kContinue;
    }
}

void CTitle::RequestConfig() {
    if (!m_pHost->IsSaveLoadListed() && m_pHost->GetTasks()->Exists(static_cast<CTask*>(this))) {
        m_nState = 8;
        m_nChosen = kConfig;
    }
}

LRESULT CTitle::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_PauseLink.IsPaused()) return 0;
    switch (uMsg) {
    case WM_MOUSEMOVE: {
        if (m_nState == 7) m_dwIdleStart = timeGetTime();
        int nCode = HitTest();
        // The sound plays on entering a button, not on each move within it.
        if (nCode != -1 && nCode != m_nChosen) m_pHost->PlaySe04c();
        m_nChosen = nCode;
        break;
    }
    case WM_LBUTTONDOWN:
        m_nHeld = 1;
        if (m_nChosen != -1) m_pHost->PlaySe13a();
        break;
    case WM_LBUTTONUP:
        m_nHeld = 0;
        if (m_nState == 7) {
            m_nState = 8;
            // Without a mouse move since opening, m_nChosen is still -1, so the position is tested
            // at the click itself. A click on nothing goes through state 8 and falls back to 7.
            if (m_nChosen == -1) m_nChosen = HitTest();
            m_dwIdleStart = timeGetTime();
        }
        break;
    default:
        break;
    }
    return 0;
}

// Pauses only if the fade really started; otherwise the caller's next state simply runs at the
// next Update. The caller must leave both surfaces alone until the resume.
void CTitle::FadeTo(CDirectDrawSurface* pFrom, CDirectDrawSurface* pTo) {
    CFadeCross* pFade = m_pHost->GetFadeCross();
    if (pFade->Start(500, m_pHost->GetScreen(), pFrom, pTo, 1, nullptr) != 1) return;
    pFade->GetPauseLink()->SetWaiter(&m_PauseLink);
    pFade->SetSkippable(0);
    m_PauseLink.SetPause(1);
    WakeFrameAt(pFade->GetEndTime());
}

// The directory is joined without a separator, so it must end with one. The result is the caller's
// buffer and lasts only as long as that does.
const char* CTitle::OpeningMoviePath(char* pszPath, size_t nSize) {
    std::snprintf(pszPath, nSize, "%sMovie\\op.mpg", m_pHost->GetGameDirectory());
    return pszPath;
}

// A time of 0 withdraws the request. Update asks for that on every unpaused call, but only the
// first after a wait reaches the host, because m_bWakeAsked is then false.
void CTitle::WakeFrameAt(DWORD dwTime) {
    // Each wait's end comes on a frame of its own, not at the next frame of
    // the pace after it.
    if (dwTime == 0 && !m_bWakeAsked) return;
    m_bWakeAsked = dwTime != 0;
    m_pHost->WakeFrameAt(dwTime);
}

// The callers set state 4 afterwards, so when the scene wakes the title it starts with the fade in
// of the menu.
void CTitle::BeginGame(const char* pszScript, bool bLoaded) {
    m_pHost->StartGame(pszScript, bLoaded);
    // The title now waits until the scene opens it again.
    m_PauseLink.SetPause(1);
}

void CTitle::Update() {
    // Taken before the pause test, so a wake-up received since the last call takes effect in this
    // one.
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    // Woken, perhaps early (a click): the frame asked for is wanted no more.
    WakeFrameAt(0);
    // The pictures Open left are read after the step that starts the logo
    // wait (the wait starts first), or before any later step.
    if (m_bPicturesWanted && m_nState > 2) LoadPictures();
    // The step below changes m_nState, and the last line needs to know which one ran.
    const int32_t nStep = m_nState;

    CDirectDrawSurface* pScreen = m_pHost->GetScreen();
    CDirectDrawSurface* pWork1 = m_pHost->GetWorkSurface(1);
    CDirectDrawSurface* pWork2 = m_pHost->GetWorkSurface(2);
    switch (m_nState) {
    case 1:
        m_pHost->SetMenuEnables(0, 0, 0, 0);
        m_nState = 2;
        break;
    case 2:
        // A click noted by the shared fade skips both the logo wait and the movie.
        if (m_pHost->GetFadeCross()->IsClicked() == 1) {
            m_nState = 4;
            break;
        }
        {
            CTimeWait* pWait = m_pHost->GetTimeWait();
            pWait->Start(kLogoWaitMs);
            pWait->GetPauseLink()->SetWaiter(&m_PauseLink);
            pWait->SetSkippable(1);
            m_PauseLink.SetPause(1);
            WakeFrameAt(pWait->GetEndTime());
            // The movie after the wait is opened while the wait runs: its
            // clock then starts as the wait's frame ends, not an opening later.
            char szPath[MAX_PATH];
            m_pHost->PrepareMovie(OpeningMoviePath(szPath, sizeof szPath));
            // So are the pages of the two pictures the menu's fade in draws.
            pWork1->FillRect(0, 0, 800, 600, 255, 255, 255);
            pWork2->FillRect(0, 0, 800, 600, 255, 255, 255);
        }
        m_nState = 3;
        break;
    case 3:
        // Only an undisturbed wait leads to the movie. After a skip, the movie opened ahead in
        // state 2 is given up instead. If it does not play, no pause is set and the menu follows
        // at the next Update.
        if (m_pHost->GetTimeWait()->IsSkipped() != 1 && m_pHost->GetFadeCross()->IsClicked() != 1) {
            char szPath[MAX_PATH];
            if (m_pHost->PlayMovie(OpeningMoviePath(szPath, sizeof szPath), &m_PauseLink) == 1) {
                m_PauseLink.SetPause(1);
                WakeFrameAt(m_pHost->GetMovieEndTime());
            }
        } else {
            m_pHost->PrepareMovie(nullptr);
        }
        m_nState = 4;
        break;
    case 4:
        m_nBackgroundIndex = 0;
        LoadBackground(0);
        pWork1->Blt(0, 0, 800, 600, pScreen, 0, 0, 0);
        pWork2->Blt(0, 0, 800, 600, &m_Background, 0, 0, 0);
        // Called directly because DrawFrame adds the buttons only from state 7 on, and this is
        // still state 4.
        DrawButtons(pWork2);
        FadeTo(pWork1, pWork2);
        m_nState = 5;
        break;
    case 5:
        m_pHost->EnableLoadMenu(1);
        m_pHost->EnableOptionMenu(1);
        m_pHost->SetMenuEnables(1, 1, 1, 1);
        m_dwIdleStart = timeGetTime();
        // Checked again because a game or the save screen may have made a save since the title was
        // opened.
        m_nSaveExists = m_pHost->ExistsAnySave();
        m_nState = 7;
        break;
    case 7:
        // The unsigned difference stays right when the timer wraps: from 0xFFFFFF00 to 0x00000100
        // is 512 ms.
        if (timeGetTime() - m_dwIdleStart > kIdleRestartMs) {
            pWork1->Blt(0, 0, 800, 600, pScreen, 0, 0, 0);
            pWork2->FillRect(0, 0, 800, 600, 255, 255, 255);
            FadeTo(pWork1, pWork2);
            m_nState = 1;
        } else {
            DrawFrame(pScreen, 0);
        }
        break;
    case 8:
        ActOnChosen();
        break;
    case 9:
        m_pHost->DoOptionDialog();
        m_nState = 7;
        break;
    case 10:
        m_pHost->StopSystemSe();
        BeginGame("main.txt", false);
        m_pHost->SetMenuEnables(1, 1, 1, 1);
        m_nState = 4;
        break;
    case 11:
        if (m_pHost->GetSaveLoadResult() == 0) {
            m_nState = 7;
        } else {
            BeginGame(nullptr, true);
            m_nState = 4;
        }
        break;
    // Passes on to 11 for the result check, so a load made during a config visit also starts the
    // game.
    case 13:
        m_nState = 11;
        break;
    case 14:
        m_pHost->StopSystemSe();
        BeginGame("SA001.txt", false);
        m_pHost->SetMenuEnables(1, 1, 1, 1);
        m_nState = 4;
        break;
    case 15:
    case 16:
    case 17:
        if (m_pHost->OpenExtras(m_nState, &m_PauseLink) == 1) m_PauseLink.SetPause(1);
        // State 5 rather than 7, so that menus, idle clock and save check are renewed on return,
        // or at once if the screen did not open.
        m_nState = 5;
        break;
    default:  // 6 and 12 wait for ever; nothing leads there
        break;
    }
    if (m_bPicturesWanted && nStep == 2) LoadPictures();
}

void CTitle::ActOnChosen() {
    CDirectDrawSurface* pWork1 = m_pHost->GetWorkSurface(1);
    CDirectDrawSurface* pWork2 = m_pHost->GetWorkSurface(2);
    switch (m_nChosen) {
    case kNewGame:
    case 5:
        // Forced, since the blink flag could otherwise skip the drawing and the fade to black
        // would start from an old picture.
        DrawFrame(pWork2, 1);
        pWork1->FillRect(0, 0, 800, 600, 0, 0, 0);
        FadeTo(pWork2, pWork1);
        m_pHost->SetMenuEnables(0, 0, 0, 0);
        m_nState = m_nChosen == kNewGame ? 10 : 14;
        break;
    case kContinue:
    case kConfig:
        if (m_pHost->OpenSaveLoad(m_nChosen == kContinue ? 1 : 2, &m_PauseLink) == 1)
            m_PauseLink.SetPause(1);
        // Set whether or not the screen opened. If it did not, state 11 runs without a pause and
        // goes by the last visit's result.
        m_nState = m_nChosen == kContinue ? 11 : 13;
        break;
    case 3:
        DrawFrame(pWork2, 1);
        m_nState = 12;
        break;
    case kExit:
        m_pHost->RequestQuit();
        m_nState = 7;
        break;
    case kGallery:
        m_nState = 15;
        break;
    case kReplay:
        m_nState = 17;
        break;
    default:
        m_nState = 7;
        break;
    }
}
