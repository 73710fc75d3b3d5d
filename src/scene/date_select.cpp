/*
 * Shows a calendar with panels of values, lets the player pick an entry or the button, and hands
 * the pick to the story as a variable. Update walks the states: 1 composes the calendar picture, 2
 * fades it in, 3 blinks the changes of the values or 4 waits for a pick, 5 fades to the
 * background, 6 stores the pick and ends. WndProc feeds it through the hovered choice, the pressed
 * flag and the state itself. The calendar picture is also the source from which DrawPanel restores
 * the screen before redrawing.
 */
#include "scene/date_select.h"

#include <cstdio>

#include "effects/effect_host.h"
#include "graphics/font_draw.h"
#include "platform/codepage.h"
#include "platform/user32.h"
#include "script/sjis.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr DWORD kFadeMs = 500;
constexpr DWORD kBlinkMs = 300;

struct EntryStrip {
    int y, height, sourceY;
};
// Each strip's y is its sourceY + 156, and the blit's x of 474 is 36 + 438: the entry sheets are
// laid out like the panel placed at (438, 156). Moving that panel means moving the strips and
// their bands too.
constexpr EntryStrip kStrips[CDateSelect::kEntries] = {
    {161, 14, 5},   {176, 16, 20},  {210, 14, 54},  {224, 16, 68},  {240, 16, 84},
    {258, 14, 102}, {272, 16, 116}, {288, 16, 132}, {306, 14, 150}, {320, 16, 164},
};

// The rows an entry answers to: from `top` (taken when `inclusive`, else the
// row after it) to before `bottom`.
struct EntryBand {
    int top, bottom;
    bool inclusive;
};
// Bands marked false leave out their top row: entry 3 takes rows 211 to 223 and entry 4 takes 225
// to 239, so row 224 selects nothing.
constexpr EntryBand kBands[CDateSelect::kEntries] = {
    {162, 175, true},  {177, 192, true},  {211, 224, true}, {224, 240, false}, {240, 256, false},
    {259, 272, true},  {272, 288, false}, {288, 304, false}, {307, 320, true}, {320, 336, false},
};

}  // namespace

CDateSelect::CDateSelect(CDateHost* host) : m_pHost(host) {
    m_nState = 1;
    m_nSkip = 0;
    SetHandler(0, &CDateSelect::Update);
}

CDateSelect::~CDateSelect() { SetHandler(0, &CTask::EmptyHandler); }

int CDateSelect::SelectionValue(int chosen) {
    // Indexed by the 1-based choice: 2 gives 1 but 3 gives 3, the value 2 being left out, and 11
    // and 12 both give 11.
    static constexpr int kValuesOf[kButton] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11};
    return chosen >= 1 && chosen <= kButton ? kValuesOf[chosen - 1] : -1;
}

DWORD CDateSelect::FadeDuration() { return m_pHost && m_pHost->IsDateSkip() == 1 ? 0 : kFadeMs; }

void CDateSelect::StartFade(CDirectDrawSurface* from, CDirectDrawSurface* to) {
    CDirectDrawSurface* screen = m_pHost ? m_pHost->Screen() : nullptr;
    if (!screen) return;
    // Both ends are copied first because `from` is the screen, which the fade itself draws on.
    m_aSurface[kFadeA].Blt(0, 0, kWidth, kHeight, from, 0, 0, BLT_COPY);
    m_aSurface[kFadeB].Blt(0, 0, kWidth, kHeight, to, 0, 0, BLT_COPY);
    if (m_pHost->StartFade(FadeDuration(), screen, &m_aSurface[kFadeA], &m_aSurface[kFadeB], &m_PauseLink))
        m_PauseLink.SetPause(1);
}

void CDateSelect::Update() {
    m_PauseLink.TakeResume();
    if (m_PauseLink.IsPaused()) return;
    CDirectDrawSurface* screen = m_pHost ? m_pHost->Screen() : nullptr;
    const int dateSkip = m_pHost ? m_pHost->IsDateSkip() : 0;
    switch (m_nState) {
    case 1:
        DrawCalendar(&m_aSurface[kCalendar]);
        // With a count of 0 DrawPanel leaves the digits out, so the calendar picture stays without
        // them and copying it back can blank the digits between blinks.
        if (m_nBlinkMode == 1) m_nBlinkCount = 0;
        DrawPanel(&m_aSurface[kCalendar], m_nBlinkMode == 1);
        m_nState = 2;
        break;
    case 2:
        if (m_nBlinkMode == 1) {
            m_nBlinkCount = 0;
            // Started before the fade: 500 ms of fading outlast the 300, so the digits come up at
            // the first call in state 3 after it.
            m_dwBlinkTime = EffectNow();
            m_nState = 3;
        } else {
            m_nState = 4;
        }
        if (screen) StartFade(screen, &m_aSurface[kCalendar]);
        break;
    case 3:
        if (m_nSkip || dateSkip == 1) {
            m_nSkip = 0;
            m_nState = 6;
            if (screen) DrawPanel(screen, 0);
            break;
        }
        if (EffectNow() - m_dwBlinkTime >= kBlinkMs) {
            m_dwBlinkTime = EffectNow();
            // Counts 1 and 3 show the digits, 2 hides them, and 4 moves on to the end.
            if (++m_nBlinkCount > 3) m_nState = 6;
        }
        if (screen) DrawPanel(screen, 1);
        break;
    case 4:
        if (screen) DrawPanel(screen, 0);
        break;
    case 5:
        m_nState = 6;
        if (screen) StartFade(screen, &m_aSurface[kBackground]);
        break;
    default:
        if (m_nChosen >= 1 && m_nChosen <= kButton && m_pHost)
            m_pHost->SetVariable("SEL_PID", SelectionValue(m_nChosen));
        End();
        break;
    }
}

LRESULT CDateSelect::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (m_PauseLink.IsPaused()) return 0;
    switch (uMsg) {
    case WM_MOUSEMOVE:
        // Once a pick is latched the mouse no longer moves it, so the entry clicked is the one
        // stored after the fade.
        if (!m_nChosenLatch) m_nChosen = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        m_nPressed = 1;
        return 0;
    case WM_LBUTTONUP:
        m_nPressed = 0;
        if (m_nState == 3) {
            // During the blink a click asks Update to cut it short and does not latch a choice.
            m_nSkip = 1;
            return 0;
        }
        if (m_nChosen == 0) return 1;
        m_nChosenLatch = 1;
        m_nState = 5;
        return 1;
    default:
        return 0;
    }
}

void CDateSelect::End() {
    m_bKilled = 1;
    SetRemoved(1);
    m_PauseLink.SetPause(1);
    m_PauseLink.WakeWaiter();
    for (CDirectDrawSurface& s : m_aSurface) s.Free();
}

void CDateSelect::DrawCalendar(CDirectDrawSurface* surface) {
    if (!surface) return;
    surface->Blt(0, 0, kWidth, kHeight, &m_aSurface[kBackground], 0, 0, BLT_COPY);
    BYTE alpha = 0, r = 0, g = 0, b = 0;
    if (m_pHost) m_pHost->GetWindowTint(&alpha, &r, &g, &b);
    surface->FillRectAlpha(70, 84, 120, 48, alpha, r, g, b);
    surface->FillRectAlpha(138, 152, 56, 198, alpha, r, g, b);
    surface->FillRectAlpha(506, 114, 56, 29, alpha, r, g, b);
    surface->Blt(70, 78, 120, 60, &m_aSurface[kPanel4], 0, 0, BLT_ALPHA);
    surface->Blt(438, 75, 130, 210, &m_aSurface[kPanel3], 0, 0, BLT_ALPHA);
    surface->Blt(70, 146, 130, 210, &m_aSurface[kPanel1], 0, 0, BLT_ALPHA);
    surface->Blt(438, 156, 130, 210, &m_aSurface[kPanel2], 0, 0, BLT_ALPHA);
    CFontDraw* font = m_pHost ? m_pHost->Font() : nullptr;
    HDC dc = nullptr;
    if (!font || surface->GetDC(&dc) != 0) return;
    font->SetColor(255, 255, 255);
    font->SetLook(2);
    font->SetSize(24, 24);
    char date[64];
    std::snprintf(date, sizeof date, SJ("%2d月%2d日"), m_nMonth, m_nDay);
    DrawByCharacter(font, dc, date, 80, 84, 26, 13);
    if (const char* name = DateWeekdayName(m_nWeekday)) DrawByCharacter(font, dc, name, 94, 108, 26, 13);
    surface->ReleaseDC(dc);
}

void CDateSelect::DrawPanel(CDirectDrawSurface* surface, int blink) {
    if (!surface) return;
    CDirectDrawSurface* calendar = &m_aSurface[kCalendar];
    surface->Blt(70, 78, 120, 60, calendar, 70, 78, BLT_COPY);
    surface->Blt(70, 146, 130, 210, calendar, 70, 146, BLT_COPY);
    surface->Blt(438, 75, 130, 210, calendar, 438, 75, BLT_COPY);
    // Four bytes a value as the panel's columns are laid out; a value too
    // wide for them is cut rather than written past its text.
    char texts[kValues][4] = {};
    for (int i = 0; i < kValues; ++i) {
        if (blink && (m_nBlinkCount % 2) == 0) continue;
        char wide[16];
        // While blinking the change is shown instead of the value: 12 after 9 gives 3, padded to
        // three places.
        std::snprintf(wide, sizeof wide, "%3d", blink ? m_anValue[i] - m_anPrevious[i] : m_anValue[i]);
        for (int k = 0; k < 3 && wide[k]; ++k) texts[i][k] = wide[k];
    }
    CFontDraw* font = m_pHost ? m_pHost->Font() : nullptr;
    HDC dc = nullptr;
    if (font && surface->GetDC(&dc) == 0) {
        font->SetColor(255, 255, 255);
        font->SetLook(2);
        font->SetSize(24, 24);
        auto drawValue = [&](const char* text, int x, int y) {
            for (int k = 0; k < 4; ++k, x += 13) {
                if (!text[k]) continue;
                const char ch[2] = {text[k], 0};
                font->SetPos(x, y);
                font->DrawTextDC(dc, ch);
            }
        };
        // Value 1 stands at y 154, value 2 at 186 and so on; value 0 has a place of its own on the
        // right.
        for (int i = 1; i < kValues; ++i) drawValue(texts[i], 150, 154 + 32 * (i - 1));
        drawValue(texts[0], 518, 116);
        // Released before the next blits, since a DirectDraw surface stays locked while its DC is
        // out.
        surface->ReleaseDC(dc);
    }
    surface->Blt(438, 156, 130, 210, calendar, 438, 156, BLT_COPY);
    for (int i = 0; i < kEntries; ++i) {
        if (!m_anEntryEnabled[i]) continue;
        // Lit while the mouse button is down over the entry; sliding off changes m_nChosen and
        // puts it out.
        const bool lit = m_nChosen == i + 1 && m_nPressed == 1;
        const EntryStrip& s = kStrips[i];
        surface->Blt(474, s.y, 90, s.height, &m_aSurface[lit ? kEntrySheetLit : kEntrySheet], 36, s.sourceY,
                     BLT_COPY);
    }
    if (m_nButtonEnabled) {
        const bool lit = m_nChosen == kButton && m_nPressed == 1;
        surface->Blt(438, 372, 130, 36, &m_aSurface[lit ? kButtonPictureLit : kButtonPicture], 0, 0, BLT_COLORKEY);
    }
    surface->AddDirtyRect(0, 0, kWidth, kHeight);
}

int CDateSelect::HitTest(int x, int y) const {
    // The edges are left out: x runs from 475 to 563. A disabled entry is passed over, and the
    // result is 1-based, leaving 0 for no hit.
    if (x > 474 && x < 564) {
        for (int i = 0; i < kEntries; ++i) {
            const EntryBand& b = kBands[i];
            const bool inside = (b.inclusive ? y >= b.top : y > b.top) && y < b.bottom;
            if (m_anEntryEnabled[i] && inside) return i + 1;
        }
    }
    if (m_nButtonEnabled && x > 438 && x < 568 && y > 372 && y < 408) return kButton;
    return 0;
}
