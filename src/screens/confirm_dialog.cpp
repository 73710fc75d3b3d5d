/*
 * Asks a yes/no question over the current picture and keeps the answer for the opener. Open checks
 * that the question can be shown, enters the box in the task and receiver lists and starts a fade
 * from the plain picture to the one with the box. After that Update moves m_nState from opening
 * through shown and closing to closed, while WndProc turns mouse messages into the answer and
 * starts the closing. Both stand still while m_PauseLink is paused, which is how a fade holds the
 * sequence up until it has ended.
 */
#include "screens/confirm_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "effects/fade_cross.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "platform/user32.h"
#include "screens/confirm_dialog_host.h"
#include "screens/modal_screen.h"

namespace {

// Rows of "def_etc.csv": the frame, then normal, hover and held of each button.
constexpr int kFrameRow = 1;
constexpr int kYesRow = 2;
constexpr int kNoRow = 5;
constexpr DWORD kFadeMs = 500;

}  // namespace

CConfirmDialog::CConfirmDialog(CConfirmHost* host) : m_pHost(host) { SetHandler(0, &CConfirmDialog::Update); }

CConfirmDialog::~CConfirmDialog() { SetHandler(0, &CTask::EmptyHandler); }

void CConfirmDialog::Refuse(const char* why) {
    char line[160];
    std::snprintf(line, sizeof line, "CConfirmDialog: question answered no: %s", why);
    m_pHost->Log(line);
}

int CConfirmDialog::Open(CDirectDrawSurface* screen, int closeWithFade, const char* text, int x, int y) {
    // One question at a time: the open one keeps its answer, and the task is
    // never listed twice.
    if (IsRunning()) {
        Refuse("another question is open");
        return 0;
    }
    // Stored before the tests below, so that a result of 0 from them leaves a no and not the last
    // question's answer.
    m_nAnswer = kAnswerNo;
    if (m_pHost->IsTransitionRunning()) return 0;
    // A question that cannot be shown is answered no, before anything is paused.
    m_Parts.Free();
    m_Parts.Load("COM_ETC.BMP", m_pHost->GetPictureArchive());
    if (!m_Parts.HasPicture()) {
        Refuse("COM_ETC.BMP is missing");
        return 0;
    }
    // A frame or button look without a positive size refuses the question here, while only m_Parts
    // has to be undone.
    for (int row : {kFrameRow, kYesRow, kYesRow + 1, kYesRow + 2, kNoRow, kNoRow + 1, kNoRow + 2}) {
        const LayoutRect r = m_pHost->GetEtcRow(row);
        if (r.width <= 0 || r.height <= 0) {
            Refuse("a row of def_etc.csv is missing");
            m_Parts.Free();
            return 0;
        }
    }

    OpenModalScreen(this, this, &m_PauseLink, kPriority, m_pHost->GetTasks(), m_pHost->GetReceivers());

    // A box asked for beside a button near the edge is moved in whole, so
    // that both of its buttons can be reached.
    const LayoutRect frame = m_pHost->GetEtcRow(kFrameRow);
    // With a frame 300 wide, x = 700 becomes 500. The inner max keeps the upper bound at 0 for a
    // frame wider than the screen, as std::clamp needs a range that is not reversed.
    m_nOriginX = std::clamp(x, 0, std::max(0, 800 - frame.width));
    m_nOriginY = std::clamp(y, 0, std::max(0, 600 - frame.height));
    m_nCloseWithFade = closeWithFade;
    // Cleared before the Draw below, so that the box fades in with both buttons in their normal
    // look.
    m_nAnswer = kAnswerNone;
    m_nHeld = 0;
    std::memset(m_szText, 0, sizeof m_szText);
    if (text) std::strncpy(m_szText, text, sizeof m_szText - 1);
    m_nState = kOpening;

    m_SavedScreen.Free();
    m_Second.Free();
    m_SavedScreen.Create(800, 600, 0x800);
    // Kept for as long as the box is open: Draw restores it under the box, and the closing fade
    // ends on it.
    if (screen) m_SavedScreen.Blt(0, 0, 800, 600, screen, 0, 0, 0);

    CDirectDrawSurface* work1 = m_pHost->GetWorkSurface(1);
    CDirectDrawSurface* work2 = m_pHost->GetWorkSurface(2);
    work1->Free();
    work1->Create(800, 600, 0x800);
    work2->Free();
    work2->Create(800, 600, 0x800);
    if (screen) work2->Blt(0, 0, 800, 600, screen, 0, 0, 0);
    Draw(work1);
    Fade(work2, work1, 1);
    return 1;
}

int CConfirmDialog::OpenCentered(CDirectDrawSurface* screen, int closeWithFade, const char* text) {
    return Open(screen, closeWithFade, text, kCentreX, kCentreY);
}

// Starts a fade and pauses the box until the fade wakes it. When there is no fade object, or it
// does not start, the link stays unpaused and Update goes on to the next state without a
// transition.
void CConfirmDialog::Fade(CDirectDrawSurface* from, CDirectDrawSurface* to, int skippable) {
    CFadeCross* fade = m_pHost->GetFadeCross();
    if (!fade || fade->Start(kFadeMs, m_pHost->GetScreen(), from, to, 1, nullptr) != 1) return;
    fade->GetPauseLink()->SetWaiter(&m_PauseLink);
    fade->SetSkippable(skippable);
    m_PauseLink.SetPause(1);
}

void CConfirmDialog::DrawPart(CDirectDrawSurface* dest, int row) {
    const LayoutRect r = m_pHost->GetEtcRow(row);
    // The frame sits at the origin; the buttons at the origin plus their row.
    const int x = row == kFrameRow ? m_nOriginX : m_nOriginX + r.x;
    const int y = row == kFrameRow ? m_nOriginY : m_nOriginY + r.y;
    dest->Blt(x, y, r.width, r.height, &m_Parts, r.srcX, r.srcY, 2);
}

void CConfirmDialog::Draw(CDirectDrawSurface* surface) {
    if (!surface) return;
    surface->Blt(0, 0, 800, 600, &m_SavedScreen, 0, 0, 0);
    DrawPart(surface, kFrameRow);
    // m_nAnswer doubles as the button under the pointer: the yes button takes row 2 at rest, 3
    // under the pointer and 4 while held.
    auto look = [&](int normal, int answer) {
        if (m_nAnswer != answer) return normal;
        return m_nHeld ? normal + 2 : normal + 1;
    };
    DrawPart(surface, look(kYesRow, kAnswerYes));
    DrawPart(surface, look(kNoRow, kAnswerNo));
}

bool CConfirmDialog::Inside(int row, int x, int y) {
    const LayoutRect r = m_pHost->GetEtcRow(row);
    const int left = m_nOriginX + r.x, top = m_nOriginY + r.y;
    return x > left && x < left + r.width && y > top && y < top + r.height;
}

int CConfirmDialog::HitTest(int x, int y) {
    if (Inside(kYesRow, x, y)) return kAnswerYes;
    if (Inside(kNoRow, x, y)) return kAnswerNo;
    return kAnswerNone;
}

LRESULT CConfirmDialog::WndProc(HWND, UINT msg, WPARAM, LPARAM lParam) {
    if (m_PauseLink.IsPaused()) return 0;
    switch (msg) {
    case WM_MOUSEMOVE:
        if (m_nState == kShown) {
            // The casts keep the sign, so 0xFFFF is read as -1, outside the picture, and not as
            // 65535.
            const int code = HitTest(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
            if (code != kAnswerNone && code != m_nAnswer) m_pHost->PlaySe04c();
            // A move off both buttons takes the answer back to none, so releasing the mouse there
            // closes nothing.
            m_nAnswer = code;
        }
        return 0;
    case WM_LBUTTONDOWN:
        m_nHeld = 1;
        if (m_nAnswer == kAnswerYes) m_pHost->PlaySe13a();
        else if (m_nAnswer == kAnswerNo) m_pHost->PlaySe13b();
        return 0;
    case WM_LBUTTONUP:
        m_nHeld = 0;
        if (m_nState == kShown && m_nAnswer != kAnswerNone) {
            m_nState = kClosing;
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

// Frees the pictures and takes the box out of the lists. m_nAnswer is left alone, because the
// opener reads it afterwards.
void CConfirmDialog::Close() {
    m_SavedScreen.Free();
    m_Second.Free();
    m_Parts.Free();
    CloseModalScreen(this, this, &m_PauseLink, m_pHost->GetTasks(), m_pHost->GetReceivers());
}

void CConfirmDialog::Update() {
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    switch (m_nState) {
    case kOpening:
        m_nState = kShown;
        break;
    case kShown:
        Draw(m_pHost->GetScreen());
        break;
    case kClosing:
        if (m_nCloseWithFade == 1) {
            CDirectDrawSurface* work1 = m_pHost->GetWorkSurface(1);
            CDirectDrawSurface* work2 = m_pHost->GetWorkSurface(2);
            work2->Blt(0, 0, 800, 600, m_pHost->GetScreen(), 0, 0, 0);
            work1->Blt(0, 0, 800, 600, &m_SavedScreen, 0, 0, 0);
            Fade(work2, work1, 0);
        }
        // Set at once, but a fade started above keeps Update from acting on it until the picture
        // underneath is back.
        m_nState = kClosed;
        break;
    case kClosed:
        Close();
        break;
    default:
        break;
    }
}

int CConfirmDialog::IsRunning() {
    return !m_bKilled && m_pHost->GetTasks()->Exists(static_cast<CTask*>(this)) ? 1 : 0;
}

int CConfirmDialog::GetFrameWidth() { return m_pHost->GetEtcRow(kFrameRow).width; }
