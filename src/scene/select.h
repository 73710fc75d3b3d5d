// The choices on screen: the five choice rectangles of a text selection, the
// sixteen key colours of a mask selection and the mask picture, plus the
// steps that lay a choice list out, register the mask colours and take a
// picked choice. The scene owns the hover, key and click handling.
#pragma once

#include <cstdint>

#include "engine/msg_receiver.h"
#include "engine/task.h"
#include "graphics/direct_draw_surface.h"
#include "platform/win_types.h"

class CArchive;
class CScript;
struct ScriptState;

// Choice states.
constexpr int32_t kChoiceNone = 0;
constexpr int32_t kChoiceShown = 1;       // drawn, but it has no label to go to
constexpr int32_t kChoiceSelectable = 2;

class CSelect : public CTask, public CMsgReceiver {
public:
    static constexpr int kChoices = 5;
    static constexpr int kTextSize = 260;
    static constexpr int kColors = 16;

    CSelect();
    ~CSelect() override;
    CSelect(const CSelect&) = delete;
    CSelect& operator=(const CSelect&) = delete;

    LRESULT WndProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    // Once finished: leaves the receiver list and the task list, frees the work picture.
    void Update();

    int SetChoice(int n, int x1, int y1, int x2, int y2, int state, const char* text);
    int ClearChoices();
    // First selectable choice holding (x, y), edges included; -1 none.
    int HitTestRect(int x, int y, RECT* out) const;
    // 0 with the rectangle when choice n is selectable, else -1.
    int GetChoiceRect(int n, RECT* out) const;
    int GetChoiceState(int n) const { return n >= 0 && n < kChoices ? m_anStates[n] : kChoiceNone; }
    const char* GetChoiceText(int n) const { return n >= 0 && n < kChoices ? m_aszTexts[n] : ""; }

    int SetMaskColor(int i, uint8_t r, uint8_t g, uint8_t b);
    int ClearMaskColors();
    static int GetPixelRGB(CDirectDrawSurface* surface, int x, int y, uint8_t* r, uint8_t* g, uint8_t* b);
    // Id of the first key colour equal to the mask picture's pixel at (x, y); -1 none.
    int HitTestMask(int x, int y);
    int LoadMask(const char* name, CArchive* archive);
    CDirectDrawSurface* MaskPicture() { return &m_MaskPicture; }

    int32_t m_nFinished = 0;
    RECT m_arcChoices[kChoices] = {};
    char m_aszTexts[kChoices][kTextSize] = {};
    int32_t m_anIds[kColors];
    uint8_t m_abRed[kColors] = {};
    uint8_t m_abGreen[kColors] = {};
    uint8_t m_abBlue[kColors] = {};
    CDirectDrawSurface m_WorkPicture;
    CDirectDrawSurface m_MaskPicture;
    int32_t m_anStates[kChoices] = {};
};

// Lays the current window's choice texts out as its page, one line each,
// and registers their rectangles; returns how many were registered (also
// left in the state's choice count).
int ShowChoiceList(CSelect& select, CScript& script, ScriptState* state);
// Registers the key colours of the used mask entries; returns their number
// (also left in the state's mask-choice count).
int ShowMaskChoices(CSelect& select, ScriptState* state);
// Takes a picked choice: refuses when the return stack is full, pushes the
// current place when `call` is 1, loads `file` when it is not empty, then
// jumps to `label`. 1 when it jumped.
int JumpToChoice(CScript& script, ScriptState* state, const char* file, const char* label, int call, HWND owner);

// Where the pointer glides to the first selectable choice: the target in
// screen coordinates and the change per millisecond of the 200 ms glide.
struct ChoiceGlide {
    double targetX, targetY, stepX, stepY, ms;
};
// `choice` is relative to the text layer at (layerX, layerY), `window` the
// main window's screen rectangle, `menu` the menu-bar height and (startX,
// startY) the pointer in screen coordinates, so the glide is a straight line.
ChoiceGlide MakeChoiceGlide(const RECT& choice, int layerX, int layerY, const RECT& window, int menu, int startX,
                            int startY);
