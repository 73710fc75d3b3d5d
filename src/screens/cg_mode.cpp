/*
 * Runs the picture gallery as a state machine fed by mouse messages. Open loads the sheets and
 * starts in state 1; Update moves on to 2, which redraws the list, while clicks lead to 3
 * (viewer), 4 (fade out), 5 (close to the title) or 6 (close through the tab). Cross-fades blend
 * m_From, a copy of the screen, into m_To, so both are filled before a fade starts. While the
 * pause link is paused, states and input are held back, which keeps a state from advancing under a
 * fade that paused it.
 */
#include "screens/cg_mode.h"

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

// Rows of "def_omake.csv" and "def_saveload.csv".
constexpr int kTabRow = 1, kTabHelp = 4;
// Six consecutive rows belong to a kind, one for a slot: frames 29 to 34, thumbnails 35 to 40,
// strips 41 to 46. Raising kPerPage above 6 would make these ranges run into one another.
constexpr int kFrameRow = 29, kThumbRow = 35, kStripRow = 41;
constexpr int kLockedRow = 33, kBackRow = 62, kBackHelp = 78;

}  // namespace

CCGMode::CCGMode(CExtrasHost* pHost) : m_pHost(pHost) { SetHandler(0, &CCGMode::Update); }

CCGMode::~CCGMode() { SetHandler(0, &CTask::EmptyHandler); }

int CCGMode::EntryCount() const {
    const COmakeData* data = m_pHost->GetCatalogue();
    return data ? data->GetPictureCount() : 0;
}

// The class has two bases, so the cast picks the CTask part, the same pointer that AddTask was
// given.
bool CCGMode::IsListed() { return m_pHost->GetTasks()->Exists(static_cast<CTask*>(this)); }

// The opening fade pauses the link, so state 1 lasts until the link is resumed; if no fade starts,
// the next Update goes straight on to the list.
int CCGMode::Open(CDirectDrawSurface*, int nLeaveWithFade) {
    m_nPageCount = extras::PageCount(EntryCount(), kPerPage);
    m_pHost->GetReceivers()->Add(static_cast<CMsgReceiver*>(this), 0);
    m_pHost->GetTasks()->AddTask(static_cast<CTask*>(this), kPriority);
    m_bKilled = 0;
    m_bRemoved = 0;
    m_PauseLink.SetPause(0);
    m_PauseLink.SetResume(0);
    m_nPage = 1;
    m_nHoverItem = m_nPressed = m_nChosen = m_nHelpShown = 0;
    m_nImageIndex = m_nScrollStep = m_nReturnPending = 0;
    m_nLeaveWithFade = nLeaveWithFade;
    m_nState = 1;
    m_dwRestTime = m_pHost->Now();
    for (CDirectDrawSurface* s :
         {&m_From, &m_To, &m_Window, &m_Parts, &m_Dummy, &m_Thumbs, &m_Titles, &m_Viewer, &m_SaveLoadParts})
        s->Free();
    CArchive* archive = m_pHost->GetPictureArchive();
    m_Window.Load("cg_window.bmp", archive);
    m_Parts.Load("ex_btns.bmp", archive);
    m_Dummy.Load("dummy.bmp", archive);
    m_SaveLoadParts.Load("SAL_BTNS.BMP", archive);
    m_pHost->GetSystemButtons();
    LoadPage(m_nPage);
    m_From.Create(800, 600, 0x800);
    m_To.Create(800, 600, 0x800);
    // The screen still shows what was there before the gallery, so the fade runs from that to the
    // freshly drawn first page.
    m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    Draw(&m_To);
    Fade(500, 1, true);
    m_pHost->SetMenuEnables(1, 0, 0, 0);
    m_pHost->PlayBgm("bgm03.ogg", 1, 0);
    return 1;
}

// Page numbers start at 1 and go straight into the file names, so page 2 loads the two sheets
// ending in 2.bmp. The sheets hold one page, so this has to run after a change of m_nPage and
// before Draw.
void CCGMode::LoadPage(int nPage) {
    char name[64];
    CArchive* archive = m_pHost->GetPictureArchive();
    m_Thumbs.Free();
    std::snprintf(name, sizeof name, "%s%d.bmp", SJ("ＣＧサムネイル"), nPage);
    m_Thumbs.Load(name, archive);
    m_Titles.Free();
    std::snprintf(name, sizeof name, "%s%d.bmp", SJ("ＣＧタイトル"), nPage);
    m_Titles.Load(name, archive);
}

// The first non-empty image name decides alone: with the names empty, A, B the answer depends on
// A, and B is not looked at.
int CCGMode::IsUnlocked(int nEntry) {
    const COmakeData* data = m_pHost->GetCatalogue();
    const CgEntry* entry = data ? data->GetPicture(nEntry) : nullptr;
    if (!entry) return 0;
    for (int i = 0; i < entry->imageCount && i < COmakeData::kMaxImages; ++i) {
        const char* image = entry->images[i].name;
        if (!image[0]) continue;

        return extras::IsPictureSeen(m_pHost, image) ? 1 : -1;
    }
    return 0;
}

// A miss also hides the help and restarts the rest clock. Moving from one item straight to another
// does not, so the help delay counts from the last move over nothing, or from Open.
int CCGMode::HitTest(int x, int y) {
    auto in = [&](int row) { return extras::InRect(m_pHost->GetOmakeRow(row), x, y); };
    if (in(kTabRow)) return kTab;
    if (const int page = extras::HitPageButton(m_pHost, m_nPage, m_nPageCount, x, y)) return page;
    // A locked slot counts as a miss, so it gets no hover look, no sound and no click.
    for (int k = 0; k < kPerPage; ++k)
        if (in(kThumbRow + k) && IsUnlocked((m_nPage - 1) * kPerPage + k) == 1) return kSlot0 + k;
    if (extras::InRect(m_pHost->GetSaveLoadRow(kBackRow), x, y)) return kBack;
    m_nHelpShown = 0;
    m_dwRestTime = m_pHost->Now();
    return kNothing;
}

void CCGMode::DrawRow(CDirectDrawSurface* pDest, CDirectDrawSurface* pParts, int nRow) {
    extras::DrawPart(pDest, pParts, m_pHost->GetOmakeRow(nRow));
}

void CCGMode::Draw(CDirectDrawSurface* pSurface) {
    pSurface->Blt(0, 0, 800, 600, &m_Window, 0, 0, 0);
    DrawRow(pSurface, &m_Parts, extras::ButtonLook(m_nHoverItem, m_nPressed, kTab, kTabRow));
    extras::DrawPageButtons(pSurface, &m_SaveLoadParts, m_pHost, m_nPage, m_nPageCount, m_nHoverItem, m_nPressed);
    for (int k = 0; k < kPerPage; ++k) {
        const int entry = (m_nPage - 1) * kPerPage + k;
        // On a short last page the spare slots stay bare, frame included: with 14 entries, page 3
        // starts at entry 12 and slots 2 to 5 are skipped.
        if (entry >= EntryCount()) continue;
        const LayoutRect thumb = m_pHost->GetOmakeRow(kThumbRow + k);
        if (IsUnlocked(entry) == 1) {
            // The sheets belong to the page, so the slot number picks the cell, not the entry
            // number.
            DrawRow(pSurface, &m_Thumbs, kThumbRow + k);
            DrawRow(pSurface, &m_Titles, kStripRow + k);
            if (m_nHoverItem == kSlot0 + k)
                pSurface->FillRectAlpha(thumb.x, thumb.y, thumb.width, thumb.height, 128, 255, 192, 192);
        } else if (m_SaveLoadParts.HasPicture()) {
            const LayoutRect locked = m_pHost->GetSaveLoadRow(kLockedRow);
            pSurface->Blt(thumb.x, thumb.y, thumb.width, thumb.height, &m_SaveLoadParts, locked.srcX, locked.srcY, 2);
        }
        // Drawn last so that the frame lies over the thumbnail and its hover tint.
        DrawRow(pSurface, &m_Parts, kFrameRow + k);
    }
    CDirectDrawSurface* sys = m_pHost->GetSystemButtons();
    const int back = extras::ButtonLook(m_nHoverItem, m_nPressed, kBack, kBackRow);
    extras::DrawPart(pSurface, sys, m_pHost->GetSaveLoadRow(back));
    if (m_pHost->Now() - m_dwRestTime > 250) m_nHelpShown = 1;
    if (m_nHelpShown == 1) {
        switch (m_nHoverItem) {
        case kBack: extras::DrawPart(pSurface, &m_SaveLoadParts, m_pHost->GetSaveLoadRow(kBackHelp)); break;
        case kTab: DrawRow(pSurface, &m_Parts, kTabHelp); break;
        default: extras::DrawPageButtonHelp(pSurface, &m_SaveLoadParts, m_pHost, m_nHoverItem); break;
        }
    }
}

// Starts the host's cross-fade with this screen's link as its waiter. The link is paused only
// after a successful start; paused without a fade, it would have nothing to wake it.
void CCGMode::Fade(DWORD dwMs, int nSkippable, bool bPause) {
    CFadeCross* fade = m_pHost->GetFadeCross();
    if (!fade || fade->Start(dwMs, m_pHost->GetScreen(), &m_From, &m_To, 1, nullptr) != 1) return;
    fade->GetPauseLink()->SetWaiter(&m_PauseLink);
    fade->SetSkippable(nSkippable);
    if (bPause) m_PauseLink.SetPause(1);
}

// State 4 fades to the bare window before closing; state 5 closes without a fade.
void CCGMode::LeaveState() { m_nState = m_nLeaveWithFade == 1 ? 4 : 5; }

LRESULT CCGMode::WndProc(HWND, UINT uMsg, WPARAM, LPARAM lParam) {
    if (m_PauseLink.IsPaused() || uMsg < WM_MOUSEMOVE || uMsg > WM_RBUTTONUP) return 0;
    switch (uMsg) {
    case WM_MOUSEMOVE:
        if (m_nState == 2) {
            const int code = HitTest(extras::MouseX(lParam), extras::MouseY(lParam));
            // Sounds on arrival at a new item, not on further moves within it.
            if (code != kNothing && code != m_nHoverItem) m_pHost->PlaySe04c();
            m_nHoverItem = code;
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (m_nHoverItem != kNothing) {
            if (m_nHoverItem == kBack) m_pHost->PlaySe13b();
            else m_pHost->PlaySe13a();
        }
        m_nPressed = 1;
        return 0;
    case WM_LBUTTONUP:
        m_nPressed = 0;
        if (m_nState == 2) {
            // The click goes to the item found by the last mouse move; the position of the release
            // is not tested.
            Click(m_nHoverItem);
        } else if (m_nState == 3) {
            // A 0 means there is no further seen image, and the call with -1 then goes back to the
            // list.
            if (ShowNextImage(m_nChosen, 0) == 0) ShowNextImage(-1, 0);
        }
        return 1;
    case WM_RBUTTONUP:
        if (m_nState == 2) {
            LeaveState();
            return 1;
        }
        if (m_nState == 3) {
            if (m_nImageIndex < 2) {
                ShowNextImage(-1, 0);
            } else {
                // Once a picture's step is complete the index is one past it, so two back is the
                // picture before. Showing image 2 leaves the index at 3, and 3 - 2 = 1; if image 1
                // is unseen, the backward search goes on to 0.
                m_nImageIndex -= 2;
                if (ShowNextImage(m_nChosen, 1) == 0) ShowNextImage(-1, 0);
            }
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

int CCGMode::Click(int nCode) {
    switch (nCode) {
    case kNothing:
        return 0;
    case kBack:
        LeaveState();
        return 1;
    case kTab:
        m_nState = 6;
        return 1;
    case kFirst: m_nPage = 1; LoadPage(m_nPage); break;
    // At the first page the number stays put, but the page is still reloaded and faded in; kNext
    // does the same at the last page.
    case kPrev: if (m_nPage > 1) --m_nPage; LoadPage(m_nPage); break;
    case kNext: if (m_nPage < m_nPageCount) ++m_nPage; LoadPage(m_nPage); break;
    case kLast: m_nPage = m_nPageCount; LoadPage(m_nPage); break;
    default:
        if (nCode >= kSlot0 && nCode < kSlot0 + kPerPage) {
            m_nChosen = (m_nPage - 1) * kPerPage + nCode - kSlot0;
            m_nImageIndex = 0;
            m_nScrollStep = 0;
            // If the viewer cannot start, the click ends in the page redraw below and the state
            // stays 2.
            if (IsUnlocked(m_nChosen) == 1 && ShowNextImage(m_nChosen, 0) == 1) {
                m_nState = 3;
                return 1;
            }
        }
        break;
    }
    // Anything else redraws the page through a short fade.
    m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    Draw(&m_To);
    Fade(500, 1, true);
    return 1;
}

// Searches from m_nImageIndex in the given direction for a seen image, loads it and starts its
// transition. The callers share that index: Click sets it to 0, and the right button moves it back
// before a backward step.
int CCGMode::ShowNextImage(int nEntry, int nBackward) {
    if (nEntry == -1) {
        m_nState = 2;
        m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
        Draw(&m_To);
        // The list is drawn beneath the fade: the link stays unpaused.
        Fade(500, 1, false);
        return 0;
    }
    const COmakeData* data = m_pHost->GetCatalogue();
    const CgEntry* entry = data ? data->GetPicture(nEntry) : nullptr;
    if (!entry) return 0;
    const CgImage* image = nullptr;
    for (;;) {
        if (m_nImageIndex < 0 || m_nImageIndex >= entry->imageCount || m_nImageIndex >= COmakeData::kMaxImages)
            return 0;
        const CgImage& candidate = entry->images[m_nImageIndex];
        // An empty name ends the entry's images, even if named ones follow.
        if (!candidate.name[0]) return 0;
        m_Viewer.Free();
        if (extras::IsPictureSeen(m_pHost, candidate.name)) {
            image = &candidate;
            break;
        }
        m_nImageIndex += nBackward ? -1 : 1;
    }
    m_Viewer.Load((std::string(image->name) + ".bmp").c_str(), m_pHost->GetPictureArchive());
    m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    m_To.Blt(0, 0, 800, 600, &m_Viewer, image->x, image->y, 0);
    if (image->kind == 0) {
        Fade(static_cast<DWORD>(image->duration > 0 ? image->duration : 0), 1, true);
        ++m_nImageIndex;
        m_nScrollStep = 0;
    } else if (image->kind == 1 && m_nScrollStep == 0) {
        // A scrolling image takes two calls. This one fades to its start view and leaves the index
        // alone, so the next left click finds the same image with step 1 and runs the scroll.
        Fade(1000, 1, true);
        m_nScrollStep = 1;
    } else if (image->kind == 1) {
        if (m_pHost->StartScroll(&m_Viewer, image->x, image->y, image->x2, image->y2, image->duration,
                                 &m_PauseLink) == 1) {
            m_PauseLink.SetPause(1);
        } else {
            // Without a scroll the end view fades in instead.
            m_To.Blt(0, 0, 800, 600, &m_Viewer, image->x2, image->y2, 0);
            Fade(static_cast<DWORD>(image->duration > 0 ? image->duration : 0), 1, true);
        }
        ++m_nImageIndex;
        m_nScrollStep = 0;
    }
    return 1;
}

// Leaves nothing by itself: it presets the answer and raises a flag, and the next unpaused Update
// hands both on to TakeReturnAnswer along with the closing state 5.
int CCGMode::ReturnToTitle(int) {
    if (!IsListed() || m_pHost->IsConfirmListed()) return 0;
    // No question: the answer is yes.
    m_pHost->PresetConfirmAnswer(2);
    m_nReturnPending = 1;
    return 1;
}

void CCGMode::Close() {
    for (CDirectDrawSurface* s :
         {&m_From, &m_To, &m_Window, &m_Parts, &m_Dummy, &m_Thumbs, &m_Titles, &m_Viewer, &m_SaveLoadParts})
        s->Free();
    // Marks the task and the receiver as finished; pausing the link as well keeps late messages
    // and updates from touching the freed pictures.
    m_bKilled = 1;
    m_bRemoved = 1;
    m_PauseLink.SetPause(1);
    m_PauseLink.WakeWaiter();
    m_pHost->SetMenuEnables(0, 0, 1, 1);
    m_pHost->StopVoice();
}

void CCGMode::Update() {
    // Taken before the pause test, so that a resume which has come in counts in this same update.
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    if (extras::TakeReturnAnswer(m_pHost, &m_nReturnPending, &m_nState, 5)) return;
    switch (m_nState) {
    case 1:
        m_nState = 2;
        break;
    case 2:
        Draw(m_pHost->GetScreen());
        break;
    case 4:
        m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
        // The target is the window picture alone, so the thumbnails and buttons fade away before
        // state 5 closes the screen.
        m_To.Blt(0, 0, 800, 600, &m_Window, 0, 0, 0);
        Fade(500, 1, true);
        m_nState = 5;
        break;
    case 5:
        m_pHost->StopBgm();
        // Set before Close, because Close wakes the waiting title, which must then find its next
        // state.
        m_pHost->SetTitleState(4);
        Close();
        m_nState = 0;
        break;
    case 6:
        // Unlike state 5, this way out leaves the music playing.
        m_pHost->SetTitleState(17);
        Close();
        m_nState = 0;
        break;
    default:  // 3: the viewer's picture stays on the screen
        break;
    }
}
