// The story's date between scenes: a cross-fade from the screen to a black or
// white card with the month, day and weekday, a hold of a second (or until
// Enter or a click), and a cross-fade back to the screen as it was.
#pragma once

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/win_types.h"

class CFontDraw;

// What the date screens need of the running game: the screen, the shared
// cross-fade, the rasteriser and the two switches that take the time out.
class CDateHost {
public:
    virtual ~CDateHost() = default;
    virtual CDirectDrawSurface* Screen() = 0;
    // The shared cross-fade of `ms` from `from` to `to` on `dest`, whole
    // screen, skippable, with `waiter` woken at its end; 1 when it runs.
    virtual int StartFade(DWORD ms, CDirectDrawSurface* dest, CDirectDrawSurface* from, CDirectDrawSurface* to,
                          PauseLink* waiter) = 0;
    virtual CFontDraw* Font() = 0;
    // The player's date-skip setting.
    virtual int IsDateSkip() = 0;
    // The scene's skip mode.
    virtual int IsSkipMode() = 0;
    // The message window's colour and transparency settings (low bytes).
    virtual void GetWindowTint(BYTE* alpha, BYTE* r, BYTE* g, BYTE* b) { *alpha = *r = *g = *b = 0; }
    // A story variable.
    virtual void SetVariable(const char* name, int32_t value) {}
};

// The weekday's name (0 Sunday to 6 Saturday), null for any other number.
const char* DateWeekdayName(int weekday);
// Draws text one character at a time into a DC, the pen moving a full cell
// after a double-byte character and half a cell after a single-byte one.
void DrawByCharacter(CFontDraw* font, HDC dc, const char* text, int x, int y, int full, int half);

class CDateCard : public CTask, public CMsgReceiver {
public:
    explicit CDateCard(CDateHost* host = nullptr);
    ~CDateCard() override;

    void SetHost(CDateHost* host) { m_pHost = host; }
    void Open();
    void SetDate(int month, int day, int weekday, int white);
    void SetBackground(CDirectDrawSurface* surface);
    void Render(CDirectDrawSurface* surface);
    void Update();
    void End();
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    PauseLink* GetPauseLink() { return &m_PauseLink; }
    int32_t GetState() const { return m_nState; }
    int32_t IsClicked() const { return m_nClicked; }

    static constexpr DWORD kPriority = 0x80000000u;
    static constexpr DWORD kFadeMs = 1000;
    static constexpr DWORD kHoldMs = 1000;

    PauseLink m_PauseLink;

private:
    DWORD FadeDuration();
    void StartFade(CDirectDrawSurface* to);

    CDateHost* m_pHost;
    CDirectDrawSurface m_Background;
    CDirectDrawSurface m_WorkA;
    CDirectDrawSurface m_WorkB;
    int32_t m_nClicked = 0;
    int32_t m_nState = 0;
    int32_t m_nMonth = 0;
    int32_t m_nDay = 0;
    int32_t m_nWeekday = 0;
    int32_t m_nWhite = 0;
    DWORD m_dwHoldStart = 0;
};
