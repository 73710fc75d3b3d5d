/*
 * Shows the catalogue's scenes page by page and starts the replay of the chosen one. Open enters
 * the task and receiver lists, loads the pictures and fades in; then WndProc turns the mouse into
 * a hover code and clicks, and Click changes the page at once or sets m_nState for Update to act
 * on. Update does the leaving: it closes the screen and wakes the title or starts the replay. A
 * running fade pauses m_PauseLink, which holds back both WndProc and Update, so a state set
 * together with a fade is acted on only after it.
 */
#include "screens/memory_mode.h"

#include <cstdio>
#include <string>

#include "effects/fade_cross.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "platform/codepage.h"
#include "platform/user32.h"
#include "screens/extras_common.h"
#include "screens/extras_host.h"
#include "screens/omake_data.h"

namespace {

constexpr int kTabRow = 5, kTabHelp = 8;
constexpr int kFrameRow = 29, kThumbRow = 35, kStripRow = 41;
constexpr int kLockedRow = 33, kBackRow = 62, kBackHelp = 78;

}  // namespace

CMemoryMode::CMemoryMode(CExtrasHost* pHost) : m_pHost(pHost) { SetHandler(0, &CMemoryMode::Update); }

CMemoryMode::~CMemoryMode() { SetHandler(0, &CTask::EmptyHandler); }

int CMemoryMode::SceneCount() const {
    const COmakeData* data = m_pHost->GetCatalogue();
    return data ? data->GetSceneCount() : 0;
}

bool CMemoryMode::IsListed() { return m_pHost->GetTasks()->Exists(static_cast<CTask*>(this)); }

int CMemoryMode::OpenAt(CDirectDrawSurface* pScreen, int nLeaveWithFade, int nResetPage) {
    if (nResetPage == 1) m_nPage = 1;
    m_nLeaveWithFade = nLeaveWithFade;
    return Open(pScreen, nLeaveWithFade);
}

int CMemoryMode::Open(CDirectDrawSurface*, int nLeaveWithFade) {
    m_nPageCount = extras::PageCount(SceneCount(), kPerPage);
    // The last visit's page, as long as the table still has it.
    if (m_nPage < 1 || m_nPage > m_nPageCount) m_nPage = 1;
    m_nLeaveWithFade = nLeaveWithFade;
    m_pHost->GetReceivers()->Add(static_cast<CMsgReceiver*>(this), 0);
    m_pHost->GetTasks()->AddTask(static_cast<CTask*>(this), kPriority);
    // Close leaves these flags and the pause set, so they are undone here to let the same object
    // open again.
    m_bKilled = 0;
    m_bRemoved = 0;
    m_PauseLink.SetPause(0);
    m_PauseLink.SetResume(0);
    m_nHoverItem = m_nPressed = m_nHelpShown = m_nReturnPending = 0;
    m_nState = 1;
    m_dwRestTime = m_pHost->Now();
    for (CDirectDrawSurface* s : {&m_From, &m_To, &m_Window, &m_Parts, &m_Thumbs, &m_Titles, &m_SaveLoadParts})
        s->Free();
    CArchive* archive = m_pHost->GetPictureArchive();
    m_Window.Load("mem_window.bmp", archive);
    m_Parts.Load("ex_btns.bmp", archive);
    m_SaveLoadParts.Load("SAL_BTNS.BMP", archive);
    m_pHost->GetSystemButtons();
    LoadPage(m_nPage);
    m_From.Create(800, 600, 0x800);
    m_To.Create(800, 600, 0x800);
    m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    Draw(&m_To);
    Fade(500, 1);
    m_pHost->SetMenuEnables(1, 0, 0, 0);
    m_pHost->PlayBgm("bgm03.ogg", 1, 0);
    return 1;
}

// Replaces both page pictures and works out m_nUnlock, so it has to run whenever m_nPage changes
// and before Draw. Otherwise the new page would be drawn and clicked by the old page's flags.
void CMemoryMode::LoadPage(int nPage) {
    char name[64];
    CArchive* archive = m_pHost->GetPictureArchive();
    m_Thumbs.Free();
    std::snprintf(name, sizeof name, "%s%d.bmp", SJ("回想サムネイル"), nPage);
    m_Thumbs.Load(name, archive);
    m_Titles.Free();
    std::snprintf(name, sizeof name, "%s%d.bmp", SJ("回想タイトル"), nPage);
    m_Titles.Load(name, archive);
    const COmakeData* data = m_pHost->GetCatalogue();
    for (int k = 0; k < kPerPage; ++k) {
        // On page 3, slot k is scene 2 * kPerPage + k. Without a row the slot stays locked.
        const SceneRow* row = data ? data->GetScene((nPage - 1) * kPerPage + k) : nullptr;
        // A scene whose script is not in the archive cannot be played.
        m_nUnlock[k] = row && m_pHost->GetValue(row->variable) == 1 &&
                               m_pHost->HasScript((std::string(row->script) + ".txt").c_str())
                           ? 1
                           : 0;
    }
}

// A locked slot is not a hit. A miss also hides the help and restarts its delay, so a move from
// one button straight to another keeps help that is already showing.
int CMemoryMode::HitTest(int x, int y) {
    auto in = [&](int row) { return extras::InRect(m_pHost->GetOmakeRow(row), x, y); };
    if (in(kTabRow)) return kTab;
    if (const int page = extras::HitPageButton(m_pHost, m_nPage, m_nPageCount, x, y)) return page;
    for (int k = 0; k < kPerPage; ++k)
        if (in(kThumbRow + k) && m_nUnlock[k] == 1) return kSlot0 + k;
    if (extras::InRect(m_pHost->GetSaveLoadRow(kBackRow), x, y)) return kBack;
    m_nHelpShown = 0;
    m_dwRestTime = m_pHost->Now();
    return kNothing;
}

void CMemoryMode::DrawRow(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, int nRow) {
    extras::DrawPart(pDest, pParts, m_pHost->GetOmakeRow(nRow));
}

void CMemoryMode::Draw(CDirectDrawSurface* pSurface) {
    pSurface->Blt(0, 0, 800, 600, &m_Window, 0, 0, 0);
    DrawRow(pSurface, &m_Parts, extras::ButtonLook(m_nHoverItem, m_nPressed, kTab, kTabRow));
    extras::DrawPageButtons(pSurface, &m_SaveLoadParts, m_pHost, m_nPage, m_nPageCount, m_nHoverItem, m_nPressed);
    for (int k = 0; k < kPerPage; ++k) {
        // The last page may be partly filled; slots past the last scene are left as bare
        // background.
        if ((m_nPage - 1) * kPerPage + k >= SceneCount()) continue;
        const LayoutRect thumb = m_pHost->GetOmakeRow(kThumbRow + k);
        if (m_nUnlock[k] == 1) {
            DrawRow(pSurface, &m_Thumbs, kThumbRow + k);
            DrawRow(pSurface, &m_Titles, kStripRow + k);
            if (m_nHoverItem == kSlot0 + k)
                pSurface->FillRectAlpha(thumb.x, thumb.y, thumb.width, thumb.height, 128, 255, 192, 192);
        } else if (m_SaveLoadParts.HasPicture()) {
            const LayoutRect locked = m_pHost->GetSaveLoadRow(kLockedRow);
            pSurface->Blt(thumb.x, thumb.y, thumb.width, thumb.height, &m_SaveLoadParts, locked.srcX, locked.srcY, 2);
        }
        DrawRow(pSurface, &m_Parts, kFrameRow + k);
    }
    CDirectDrawSurface* sys = m_pHost->GetSystemButtons();
    const int back = extras::ButtonLook(m_nHoverItem, m_nPressed, kBack, kBackRow);
    extras::DrawPart(pSurface, sys, m_pHost->GetSaveLoadRow(back));
    // The delay counts from the opening or the last move that hit nothing, not from entering the
    // button. The unsigned difference stays right when the clock wraps round.
    if (m_pHost->Now() - m_dwRestTime > 250) m_nHelpShown = 1;
    if (m_nHelpShown == 1) {
        switch (m_nHoverItem) {
        case kBack: extras::DrawPart(pSurface, &m_SaveLoadParts, m_pHost->GetSaveLoadRow(kBackHelp)); break;
        case kTab: DrawRow(pSurface, &m_Parts, kTabHelp); break;
        default: extras::DrawPageButtonHelp(pSurface, &m_SaveLoadParts, m_pHost, m_nHoverItem); break;
        }
    }
}

void CMemoryMode::Fade(DWORD dwMs, int nSkippable) {
    CFadeCross* fade = m_pHost->GetFadeCross();
    // The pause is set only once a fade has started; without one there would be no fade to wake
    // this screen.
    if (!fade || fade->Start(dwMs, m_pHost->GetScreen(), &m_From, &m_To, 1, nullptr) != 1) return;
    fade->GetPauseLink()->SetWaiter(&m_PauseLink);
    fade->SetSkippable(nSkippable);
    m_PauseLink.SetPause(1);
}

LRESULT CMemoryMode::WndProc(HWND, UINT uMsg, WPARAM, LPARAM lParam) {
    if (m_PauseLink.IsPaused() || uMsg < WM_MOUSEMOVE || uMsg > WM_RBUTTONUP) return 0;
    switch (uMsg) {
    case WM_MOUSEMOVE: {
        const int code = HitTest(extras::MouseX(lParam), extras::MouseY(lParam));
        if (code != kNothing && code != m_nHoverItem) m_pHost->PlaySe04c();
        m_nHoverItem = code;
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (m_nHoverItem != kNothing) {
            if (m_nHoverItem == kBack) m_pHost->PlaySe13b();
            else m_pHost->PlaySe13a();
        }
        m_nPressed = 1;
        return 0;
    case WM_LBUTTONUP:
        // Cleared before Click, since a page change draws the new page there and would otherwise
        // fade in a held button.
        m_nPressed = 0;
        return Click(m_nHoverItem);
    case WM_RBUTTONUP:
        // The list is left only from state 2, so a choice of scene or tab already made is not
        // overridden.
        if (m_nState != 2) return 0;
        LeaveState();
        return 1;
    default:
        return 0;
    }
}

int CMemoryMode::Click(int nCode) {
    if (nCode > kSlot0 + kPerPage - 1) return 1;
    switch (nCode) {
    case kNothing:
        return 0;
    case kBack:
        if (m_nState == 2) LeaveState();
        return 1;
    case kFirst:
    case kPrev:
    case kNext:
    case kLast:
        if (nCode == kFirst) m_nPage = 1;
        else if (nCode == kPrev && m_nPage > 1) --m_nPage;
        else if (nCode == kNext && m_nPage < m_nPageCount) ++m_nPage;
        else if (nCode == kLast) m_nPage = m_nPageCount;
        LoadPage(m_nPage);
        // m_From keeps the old page as it stands on the screen, and m_To gets the new one.
        m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
        Draw(&m_To);
        Fade(500, 1);
        return 1;
    case kTab:
        m_nState = 7;
        return 1;
    default:
        if (nCode >= kSlot0) {
            // Scenes count from 0, so on page 2 the first slot gives kPerPage. The unlock flag is
            // looked up by slot, the scene by its catalogue index.
            const int chosen = (m_nPage - 1) * kPerPage + nCode - kSlot0;
            if (chosen < SceneCount() && m_nUnlock[nCode - kSlot0] == 1) {
                m_nChosen = chosen;
                m_nState = 5;
                m_pHost->StopBgm();
                return 1;
            }
            return 0;
        }
        return 1;
    }
}

// Asks nothing: it presets yes and marks a question as pending, so the next unpaused Update takes
// the answer through TakeReturnAnswer, ends the game scene and goes to state 4. It refuses when
// the screen is not listed, or when a question is open, whose answer the preset could replace.
int CMemoryMode::ReturnToTitle(int) {
    if (!IsListed() || m_pHost->IsConfirmListed()) return 0;
    m_pHost->PresetConfirmAnswer(2);
    m_nReturnPending = 1;
    return 1;
}

void CMemoryMode::Close(int nWakeTitle) {
    for (CDirectDrawSurface* s : {&m_From, &m_To, &m_Window, &m_Parts, &m_Thumbs, &m_Titles, &m_SaveLoadParts})
        s->Free();
    m_bKilled = 1;
    m_bRemoved = 1;
    // Left paused so that a message arriving after this is ignored; Open lifts it again.
    m_PauseLink.SetPause(1);
    if (nWakeTitle == 1) {
        m_PauseLink.WakeWaiter();
        m_pHost->SetMenuEnables(0, 0, 1, 1);
    } else {
        m_pHost->SetMenuEnables(1, 0, 0, 1);
    }
    m_pHost->StopVoice();
}

void CMemoryMode::StartChosenReplay() {
    // The title stays paused while the replay plays.
    Close(0);
    const COmakeData* data = m_pHost->GetCatalogue();
    const SceneRow* row = data ? data->GetScene(m_nChosen) : nullptr;
    if (row) m_pHost->StartReplay((std::string(row->script) + ".txt").c_str());
}

void CMemoryMode::Update() {
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    // A yes goes straight to state 4, past the fade of state 3; a no returns to the list.
    if (extras::TakeReturnAnswer(m_pHost, &m_nReturnPending, &m_nState, 4)) return;
    switch (m_nState) {
    case 1:
        m_nState = 2;
        break;
    case 2:
        Draw(m_pHost->GetScreen());
        break;
    case 3:
        m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
        // The fade ends on the bare window picture, without slots or buttons, before state 4 hands
        // over.
        m_To.Blt(0, 0, 800, 600, &m_Window, 0, 0, 0);
        Fade(500, 1);
        m_nState = 4;
        break;
    case 4:
        m_pHost->StopBgm();
        // Set before Close, which wakes the title: it must find the state it is to resume in.
        m_pHost->SetTitleState(4);
        Close(1);
        m_nState = 0;
        break;
    case 5:
        m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
        m_To.FillRect(0, 0, 800, 600, 0, 0, 0);
        // This fade to black cannot be skipped, unlike the opening and page fades.
        Fade(500, 0);
        m_nState = 6;
        break;
    case 6:
        m_nState = 0;
        StartChosenReplay();
        break;
    case 7:
        // The tab leaves without a fade and does not stop the music.
        m_pHost->SetTitleState(15);
        Close(1);
        m_nState = 0;
        break;
    default:
        break;
    }
}
