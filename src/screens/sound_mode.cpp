/*
 * Runs a full-screen music picker that is both a task and a message receiver. WndProc turns mouse
 * moves into m_nHoverItem and passes that code to Click, which starts or stops a track or flips a
 * play mode. Update redraws the screen, polls for the end of the track to choose what follows, and
 * steps m_nState from 1 to 2, then through 3 (with a fade) or straight to 4, where Close wakes the
 * waiting opener. While m_PauseLink is paused, both WndProc and Update stand still, which is how a
 * fade holds the screen. m_nRowShown decides which rows are drawn, clickable and reached by
 * play-all.
 */
#include "screens/sound_mode.h"

#include <string>

#include "effects/fade_cross.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "platform/codepage.h"
#include "platform/user32.h"
#include "screens/extras_common.h"
#include "screens/extras_host.h"
#include "screens/omake_data.h"

CSoundMode::CSoundMode(CExtrasHost* pHost) : m_pHost(pHost) { SetHandler(0, &CSoundMode::Update); }

// Slot 0 is pointed at the empty handler so that it no longer leads to Update once the object is
// being destroyed.
CSoundMode::~CSoundMode() { SetHandler(0, &CTask::EmptyHandler); }

bool CSoundMode::IsListed() { return m_pHost->GetTasks()->Exists(static_cast<CTask*>(this)); }

int CSoundMode::Open(CDirectDrawSurface*, int nLeaveWithFade) {
    m_nPlaying = 0;
    m_nCurrentRow = -1;
    m_nRepeatOne = m_nPlayAll = 0;
    m_pHost->GetReceivers()->Add(static_cast<CMsgReceiver*>(this), 0);
    m_pHost->GetTasks()->AddTask(static_cast<CTask*>(this), kPriority);
    m_bKilled = 0;
    m_bRemoved = 0;
    m_PauseLink.SetPause(0);
    m_PauseLink.SetResume(0);
    m_nHoverItem = 0;
    m_nPage = 1;
    m_nState = 1;
    m_nReturnPending = 0;
    m_nLeaveWithFade = nLeaveWithFade;
    for (CDirectDrawSurface* s : {&m_From, &m_To, &m_Background, &m_Buttons, &m_Titles}) s->Free();
    CArchive* archive = m_pHost->GetPictureArchive();
    m_Background.Load("sound_BG.bmp", archive);
    m_Buttons.Load("sound_parts.bmp", archive);
    m_Titles.Load("sound_title.bmp", archive);
    // Has to come before Draw below, which skips every row whose flag is not 1.
    SetRowFlags(1);
    m_From.Create(800, 600, 0x800);
    m_To.Create(800, 600, 0x800);
    // The opening fade runs from a copy of what the screen shows now to the first drawing of this
    // one, so the copy is taken before anything is drawn to the screen.
    m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
    Draw(&m_To);
    Fade(1000, 1);
    m_pHost->SetMenuEnables(1, 0, 0, 0);
    return 1;
}

// Without a catalogue the count is 0 and every row is hidden. With 20 titles, page 2 starts at
// index 14, so rows 0 to 5 (indexes 14 to 19) are shown and rows 6 to 13 are not.
void CSoundMode::SetRowFlags(int nPage) {
    const COmakeData* data = m_pHost->GetCatalogue();
    const int count = data ? data->GetMusicCount() : 0;
    for (int k = 0; k < kRows; ++k) m_nRowShown[k] = (nPage - 1) * kRows + k < count ? 1 : 0;
}

// Rows are 33 pixels apart but only 24 are live: row 2 answers for y 79 to 102, and y 103 to 111
// hits nothing. The rectangles must follow the positions used in Draw. Hidden rows still give
// their code; Click is what turns them down.
int CSoundMode::HitTest(int x, int y) {
    for (int k = 0; k < kRows; ++k)
        if (x > 10 && x < 410 && y >= 13 + 33 * k && y < 37 + 33 * k) return kRow0 + k;
    if (x > 432 && x < 492 && y >= 233 && y < 303) return kRepeat;
    if (x > 432 && x < 492 && y >= 313 && y < 383) return kPlayAll;
    if (x >= 501 && x < 560 && y >= 352 && y < 422) return kStop;
    return kNothing;
}

// Does nothing when the catalogue, the row or its name is missing. The row counts within the page,
// so page 2, row 3 is title 17.
void CSoundMode::PlayRow(int nRow) {
    const COmakeData* data = m_pHost->GetCatalogue();
    const MusicRow* row = data ? data->GetMusic((m_nPage - 1) * kRows + nRow) : nullptr;
    if (!row || !row->name[0]) return;
    m_pHost->PlayBgm((std::string(row->name) + ".ogg").c_str(), 0, 0);
}

int CSoundMode::Click(int nCode) {
    // Row codes end at 17 (4 + 14 - 1). A higher one counts as handled here, before it could index
    // past m_nRowShown.
    if (nCode > kRow0 + kRows - 1) return 1;
    switch (nCode) {
    case kNothing:
        return 0;
    case kRepeat:
        // Repeat-one and play-all exclude each other: switching either clears the other.
        m_nRepeatOne = m_nRepeatOne ? 0 : 1;
        m_nPlayAll = 0;
        return 1;
    case kPlayAll:
        m_nPlayAll = m_nPlayAll ? 0 : 1;
        m_nRepeatOne = 0;
        return 1;
    case kStop:
        m_pHost->StopBgm();
        m_nCurrentRow = -1;
        m_nPlaying = 0;
        return 1;
    default:
        if (m_nRowShown[nCode - kRow0] == 1) {
            PlayRow(nCode - kRow0);
            m_nPlaying = 1;
            m_nCurrentRow = nCode - kRow0;
        }
        return 1;
    }
}

// Steps to the next shown row, wrapping from 13 to 0. With three titles, row 2 passes over 3 to 13
// and lands on 0. Fourteen steps end on the starting row, so a lone title follows itself.
void CSoundMode::NextTrack() {
    for (int i = 0; i < kRows; ++i) {
        m_nCurrentRow = m_nCurrentRow >= kRows - 1 ? 0 : m_nCurrentRow + 1;
        if (m_nRowShown[m_nCurrentRow] == 1) return;
    }
    m_nCurrentRow = 0;
}

void CSoundMode::Draw(CDirectDrawSurface* pSurface) {
    pSurface->Blt(0, 0, 800, 600, &m_Background, 0, 0, 0);
    for (int k = 0; k < kRows; ++k) {
        if (m_nRowShown[k] != 1) continue;
        const int y = 12 + 33 * k;
        if (m_Titles.HasPicture()) pSurface->Blt(10, y, 400, 25, &m_Titles, 0, 25 * k, 1);
        // Every row but the hovered one gets this fill over its title, which makes the hovered one
        // stand out.
        if (m_nHoverItem != kRow0 + k) pSurface->FillRectAlpha(10, y, 400, 25, 128, 0, 0, 0);
    }
    if (!m_Buttons.HasPicture()) return;
    const struct {
        int code, x, y, srcX;
        const int32_t* on;
    } buttons[] = {{kRepeat, 432, 232, 0, &m_nRepeatOne}, {kPlayAll, 432, 312, 60, &m_nPlayAll},
                   {kStop, 500, 351, 120, nullptr}};
    for (const auto& b : buttons) {
        // The sheet has a column per button, 60 pixels wide, with the normal picture at y 0, hover
        // at 71 and switched on at 142. The last is drawn over either of the others.
        pSurface->Blt(b.x, b.y, 60, 71, &m_Buttons, b.srcX, m_nHoverItem == b.code ? 71 : 0, 1);
        if (b.on && *b.on) pSurface->Blt(b.x, b.y, 60, 71, &m_Buttons, b.srcX, 142, 1);
    }
}

void CSoundMode::Fade(DWORD dwMs, int nSkippable) {
    CFadeCross* fade = m_pHost->GetFadeCross();
    // When no fade starts, the link stays unpaused: nothing would wake it, and the screen goes on
    // without the effect.
    if (!fade || fade->Start(dwMs, m_pHost->GetScreen(), &m_From, &m_To, 1, nullptr) != 1) return;
    fade->GetPauseLink()->SetWaiter(&m_PauseLink);
    fade->SetSkippable(nSkippable);
    m_PauseLink.SetPause(1);
}

LRESULT CSoundMode::WndProc(HWND, UINT uMsg, WPARAM, LPARAM lParam) {
    if (m_PauseLink.IsPaused()) return 0;
    switch (uMsg) {
    case WM_MOUSEMOVE:
        m_nHoverItem = HitTest(extras::MouseX(lParam), extras::MouseY(lParam));
        return 0;
    case WM_LBUTTONUP: {
        const int result = Click(m_nHoverItem);
        return result != 0 ? result : 0;
    }
    case WM_RBUTTONUP:
        // Only the running state accepts a leave, so another right click cannot restart one
        // already under way.
        if (m_nState != 2) return 0;
        m_nState = m_nLeaveWithFade == 1 ? 3 : 4;
        return 1;
    default:
        return 0;
    }
}

// Only opens the question. The pending flag makes Update collect the answer, which can move
// m_nState to 4.
int CSoundMode::AskReturnToTitle() {
    if (!IsListed() || m_pHost->IsConfirmListed()) return 0;
    if (m_pHost->OpenConfirm(SJ("タイトルに戻ります、宜しいですか？"), 1) != 1) return 0;
    m_nReturnPending = 1;
    return 1;
}

void CSoundMode::Close() {
    for (CDirectDrawSurface* s : {&m_From, &m_To, &m_Background, &m_Buttons, &m_Titles}) s->Free();
    m_bKilled = 1;
    m_bRemoved = 1;
    m_PauseLink.SetPause(1);
    // Whoever opened this screen waits on the link and goes on from here. The screen's own link is
    // paused first, so its Update and WndProc stay idle.
    m_PauseLink.WakeWaiter();
    m_pHost->SetMenuEnables(0, 0, 1, 1);
    m_pHost->StopBgm();
    m_nCurrentRow = -1;
    m_nPlaying = 0;
    m_pHost->StopVoice();
}

void CSoundMode::Update() {
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    if (extras::TakeReturnAnswer(m_pHost, &m_nReturnPending, &m_nState, 4)) return;
    // The end of a track is noticed by polling: m_nPlaying is still set but the buffer has gone
    // quiet. Stop clears m_nPlaying, so a stopped track is not taken for a finished one.
    if (m_nPlaying == 1 && !m_pHost->IsBgmBufferPlaying()) {
        if (m_nRepeatOne) {
            PlayRow(m_nCurrentRow);
        } else if (m_nPlayAll) {
            NextTrack();
            PlayRow(m_nCurrentRow);
        } else {
            m_nCurrentRow = -1;
            m_nPlaying = 0;
        }
    }
    switch (m_nState) {
    case 1:
        m_nState = 2;
        break;
    case 2:
        Draw(m_pHost->GetScreen());
        break;
    case 3:
        m_From.Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
        m_To.Blt(0, 0, 800, 600, &m_Background, 0, 0, 0);
        Fade(500, 1);
        // Fade has paused the link, so state 4 runs only after the fade ends. Close frees m_From
        // and m_To, which the fade is still using until then.
        m_nState = 4;
        break;
    case 4:
        Close();
        m_nState = 0;
        break;
    default:
        break;
    }
}
