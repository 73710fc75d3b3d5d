// A date-and-selection screen: the calendar with the date, seven numbers and
// up to ten entries and a button; the entry chosen goes to the variable
// "SEL_PID". The application keeps one; nothing in the game opens it.
#pragma once

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/win_types.h"
#include "scene/date_card.h"

class CDateSelect : public CTask, public CMsgReceiver {
public:
    explicit CDateSelect(CDateHost* host = nullptr);
    ~CDateSelect() override;

    void SetHost(CDateHost* host) { m_pHost = host; }
    void Update();
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void End();
    void DrawCalendar(CDirectDrawSurface* surface);
    void DrawPanel(CDirectDrawSurface* surface, int blink);
    // 0 none, 1 to 10 an enabled entry, 12 the enabled button.
    int HitTest(int x, int y) const;
    // The value "SEL_PID" takes for a chosen entry (1 to 12), -1 for none.
    static int SelectionValue(int chosen);

    PauseLink* GetPauseLink() { return &m_PauseLink; }

    static constexpr int kEntries = 10;
    static constexpr int kValues = 7;
    static constexpr int kButton = 12;

    PauseLink m_PauseLink;
    int32_t m_nSkippable = 1;
    // In order: background, calendar, the two fade sources, panel picture 1,
    // entry sheet, highlighted entry sheet, panel pictures 2 to 4, button,
    // highlighted button.
    enum Surface {
        kBackground, kCalendar, kFadeA, kFadeB, kPanel1, kEntrySheet, kEntrySheetLit,
        kPanel2, kPanel3, kPanel4, kButtonPicture, kButtonPictureLit, kSurfaces
    };
    CDirectDrawSurface m_aSurface[kSurfaces];
    int32_t m_nState = 1;
    int32_t m_nChosen = 0;
    int32_t m_nReserved1 = 0;
    int32_t m_anEntryEnabled[kEntries] = {};
    int32_t m_nReserved2 = 0;
    int32_t m_nButtonEnabled = 0;
    int32_t m_nPressed = 0;
    int32_t m_nChosenLatch = 0;
    int32_t m_anPrevious[kValues] = {};
    int32_t m_anValue[kValues] = {};
    int32_t m_nBlinkMode = 0;
    int32_t m_nBlinkCount = 0;
    DWORD m_dwBlinkTime = 0;
    int32_t m_nMonth = 0;
    int32_t m_nDay = 0;
    int32_t m_nWeekday = 0;
    int32_t m_nSkip = 0;

private:
    DWORD FadeDuration();
    void StartFade(CDirectDrawSurface* from, CDirectDrawSurface* to);

    CDateHost* m_pHost;
};
