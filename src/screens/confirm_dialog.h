// The game's one yes/no box. A screen opens it over the current picture; it
// fades in, shows a yes and a no picture button, and closes when the left
// button is released over one of them. While it is listed it pauses every
// screen, the scene and the effects below it; the opener reads the answer
// once it has closed.
#pragma once

#include "engine/msg_receiver.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/win_types.h"

class CConfirmHost;

class CConfirmDialog : public CTask, public CMsgReceiver {
public:
    // The answer: none yet, no (or refused), yes.
    enum { kAnswerNone = 0, kAnswerNo = 1, kAnswerYes = 2 };
    enum { kOpening = 1, kShown = 2, kClosing = 3, kClosed = 4 };
    static constexpr DWORD kPriority = 0x70000000u;
    static constexpr int kCentreX = 346;
    static constexpr int kCentreY = 252;

    explicit CConfirmDialog(CConfirmHost* host);
    ~CConfirmDialog() override;

    // Opens over the given screen picture with the box's top-left corner at
    // (x, y); 1 opened, 0 refused (a transition runs, or the box's pictures
    // are missing), which leaves the answer no.
    int Open(CDirectDrawSurface* screen, int closeWithFade, const char* text, int x, int y);
    int OpenCentered(CDirectDrawSurface* screen, int closeWithFade, const char* text);
    void Draw(CDirectDrawSurface* surface);
    // 2 strictly inside the yes button, 1 strictly inside the no button, else 0.
    int HitTest(int x, int y);
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Close();
    void Update();

    // Whether the box is in the task list and not yet ended.
    int IsRunning();
    // Width of the box's frame, by which callers place it left of a button.
    int GetFrameWidth();
    int32_t GetAnswer() const { return m_nAnswer; }
    // Answers a question without asking it (quit, the script's return to
    // the title, screens opened from the title).
    void SetAnswer(int32_t answer) { m_nAnswer = answer; }
    int32_t GetState() const { return m_nState; }
    int32_t IsHeld() const { return m_nHeld; }
    const char* GetText() const { return m_szText; }
    PauseLink* GetPauseLink() { return &m_PauseLink; }

private:
    void DrawPart(CDirectDrawSurface* dest, int row);
    bool Inside(int row, int x, int y);
    void Fade(CDirectDrawSurface* from, CDirectDrawSurface* to, int skippable);
    void Refuse(const char* why);

    CConfirmHost* m_pHost;
    PauseLink m_PauseLink;
    CDirectDrawSurface m_SavedScreen;
    CDirectDrawSurface m_Second;
    CDirectDrawSurface m_Parts;
    int32_t m_nState = 0;
    int32_t m_nAnswer = 0;
    int32_t m_nCloseWithFade = 0;
    int32_t m_nHeld = 0;
    char m_szText[260] = {};
    int32_t m_nOriginX = 0;
    int32_t m_nOriginY = 0;
};
