/*
 * Shows a date card by a small state machine that Update advances: fade in, hold, fade out, end.
 * While a fade runs the pause link is set, and both Update and WndProc return early until the fade
 * wakes it. Open creates the pictures, so it comes before SetBackground and the first Update; the
 * date has to be set before state 1 draws it. End frees the pictures and wakes whoever waits for
 * the card.
 */
#include "scene/date_card.h"

#include <cstdio>

#include "effects/effect_host.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "graphics/font_draw.h"
#include "platform/codepage.h"
#include "platform/user32.h"
#include "script/sjis.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr uint32_t kSystemMemory = 2048;  // DDSCAPS_SYSTEMMEMORY

}  // namespace

const char* DateWeekdayName(int weekday) {
    static const char* const kNames[7] = {SJ("日曜日"), SJ("月曜日"), SJ("火曜日"), SJ("水曜日"),
                                          SJ("木曜日"), SJ("金曜日"), SJ("土曜日")};
    // The weekday comes from the story's variables: any other number has no name.
    return weekday >= 0 && weekday < 7 ? kNames[weekday] : nullptr;
}

CDateCard::CDateCard(CDateHost* host) : m_pHost(host) { SetHandler(0, &CDateCard::Update); }

CDateCard::~CDateCard() { SetHandler(0, &CTask::EmptyHandler); }

void CDateCard::Open() {
    if (CMsgReceiverList* receivers = EffectReceivers()) receivers->Add(static_cast<CMsgReceiver*>(this), 0);
    if (CTaskManager* tasks = EffectTasks()) tasks->AddTask(static_cast<CTask*>(this), kPriority);
    m_bKilled = 0;
    m_PauseLink.SetPause(0);
    m_PauseLink.SetResume(0);
    m_Background.Create(kWidth, kHeight, kSystemMemory);
    m_WorkA.Create(kWidth, kHeight, kSystemMemory);
    m_WorkB.Create(kWidth, kHeight, kSystemMemory);
    m_nClicked = 0;
    m_nState = 0;
}

void CDateCard::SetDate(int month, int day, int weekday, int white) {
    m_nMonth = month;
    m_nDay = day;
    m_nWeekday = weekday;
    m_nWhite = white;
}

// Copies the picture to return to at the end; null keeps what m_Background already holds.
void CDateCard::SetBackground(CDirectDrawSurface* surface) {
    if (surface) m_Background.Blt(0, 0, kWidth, kHeight, surface, 0, 0, 0);
}

void DrawByCharacter(CFontDraw* font, HDC dc, const char* text, int x, int y, int full, int half) {
    for (const char* p = text; *p;) {
        char ch[3] = {p[0], 0, 0};
        // A lead byte right before the terminator counts as a single byte, or the step of two
        // would run past the end of the text.
        const bool wide = IsSjisLead(p[0]) && p[1];
        if (wide) ch[1] = p[1];
        font->SetPos(x, y);
        font->DrawTextDC(dc, ch);
        p += wide ? 2 : 1;
        x += wide ? full : half;
    }
}

void CDateCard::Render(CDirectDrawSurface* surface) {
    if (!surface) return;
    const BYTE paper = m_nWhite == 1 ? 255 : 0;
    const BYTE ink = m_nWhite == 1 ? 0 : 255;
    // Drawn before the font is asked for, so without one the card is still a blank sheet to fade
    // to.
    surface->FillRect(0, 0, kWidth, kHeight, paper, paper, paper);
    surface->AddDirtyRect(0, 0, kWidth, kHeight);
    CFontDraw* font = m_pHost ? m_pHost->Font() : nullptr;
    HDC dc = nullptr;
    if (!font || surface->GetDC(&dc) != 0) return;
    font->SetColor(ink, ink, ink);
    font->SetLook(2);
    font->SetSize(48, 48);
    char date[64];
    // %2d keeps a one-digit month in two half cells. The line is 4 * 24 + 2 * 48 = 192 wide, so
    // from 240 its middle is 336, as is the weekday's: 264 + 3 * 48 / 2.
    std::snprintf(date, sizeof date, SJ("%2d月%2d日"), m_nMonth, m_nDay);
    DrawByCharacter(font, dc, date, 240, 180, 48, 24);
    if (const char* name = DateWeekdayName(m_nWeekday)) DrawByCharacter(font, dc, name, 264, 230, 48, 24);
    surface->ReleaseDC(dc);
}

DWORD CDateCard::FadeDuration() {
    if (m_pHost && (m_pHost->IsDateSkip() == 1 || m_pHost->IsSkipMode())) return 0;
    return kFadeMs;
}

void CDateCard::StartFade(CDirectDrawSurface* to) {
    CDirectDrawSurface* screen = m_pHost ? m_pHost->Screen() : nullptr;
    // Without a screen or a fade the card just moves on.
    if (!screen || !m_pHost->StartFade(FadeDuration(), screen, &m_WorkA, to, &m_PauseLink)) return;
    // Pause only for a fade that runs: with none to wake the link, the card would stand still.
    m_PauseLink.SetPause(1);
}

void CDateCard::Update() {
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    CDirectDrawSurface* screen = m_pHost ? m_pHost->Screen() : nullptr;
    switch (m_nState) {
    case 0:
        m_nState = 1;
        break;
    case 1:
        if (screen) m_WorkA.Blt(0, 0, kWidth, kHeight, screen, 0, 0, 0);
        Render(&m_WorkB);
        m_nState = 2;
        StartFade(&m_WorkB);
        break;
    case 2:
        // Taken after the fade has ended, so the hold counts from the card's full appearance.
        m_dwHoldStart = EffectNow();
        m_nState = 3;
        break;
    case 3:
        if ((m_pHost && (m_pHost->IsDateSkip() == 1 || m_pHost->IsSkipMode())) || m_nClicked == 1 ||
            EffectNow() - m_dwHoldStart >= kHoldMs)
            m_nState = 4;
        break;
    case 4:
        if (screen) m_WorkA.Blt(0, 0, kWidth, kHeight, screen, 0, 0, 0);
        m_WorkB.Blt(0, 0, kWidth, kHeight, &m_Background, 0, 0, 0);
        m_nState = 5;
        StartFade(&m_WorkB);
        break;
    default:
        End();
        break;
    }
}

void CDateCard::End() {
    m_bKilled = 1;
    SetRemoved(1);
    // Keeps later calls of Update and WndProc away from the pictures freed below.
    m_PauseLink.SetPause(1);
    m_PauseLink.WakeWaiter();
    m_Background.Free();
    m_WorkA.Free();
    m_WorkB.Free();
}

LRESULT CDateCard::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_PauseLink.IsPaused()) return 0;
    if ((uMsg == WM_KEYUP && wParam == VK_RETURN) || uMsg == WM_LBUTTONUP) {
        // Clicks outside the hold are answered but not kept, so one cannot cut short a later hold.
        if (m_nState == 3) m_nClicked = 1;
        return 1;
    }
    return uMsg == WM_KEYUP ? 1 : 0;
}
