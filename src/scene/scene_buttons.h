// The system buttons on the message window: which rows of the layout table
// they use, the hit test and the row each is drawn with.
#pragma once

#include <cstdint>

// Button ids; they double as the numbers of the actions they request.
enum SceneButton : int32_t {
    kButtonNone = 0,
    kButtonBacklog = 5,
    kButtonAuto = 6,
    kButtonSave = 8,
    kButtonLoad = 9,
    kButtonSkip = 10,
    kButtonKnob = 15,
    kButtonTrack = 16,
    kButtonMuteAll = 17,
    kButtonHide = 18,
    kButtonTitle = 19,
};

// One layout row: x, y, source x, source y, width, height.
struct ButtonRow {
    int32_t x, y, sx, sy, w, h;
};

// What the hit test and the drawing depend on besides the mouse.
struct ButtonState {
    int32_t replay;          // a scene replay runs
    int32_t backlogEntries;  // the backlog has entries
    int32_t selectionShown;  // choices, masks or panels are shown
    int32_t muteAll;
    int32_t master;          // master-volume setting, 0..83
    int32_t drag;            // the knob is being dragged
};

// rows(i) gives layout row i. Returns the button under (x, y) or 0.
template <typename Rows>
int32_t HitTestButtonRows(const Rows& rows, const ButtonState& s, int x, int y);

bool PointOnRow(const ButtonRow& r, int x, int y);

// Help row of a button (drawn after the mouse has rested), or -1.
int HelpRowOfButton(int32_t id, const ButtonState& s);

template <typename Rows>
int32_t HitTestButtonRows(const Rows& rows, const ButtonState& s, int x, int y) {
    if (s.drag) return kButtonKnob;
    struct Test {
        int32_t id;
        int row;
        bool enabled;
    };
    const Test tests[] = {
        {kButtonSave, 4, !s.replay},
        {kButtonLoad, 9, !s.replay},
        {kButtonBacklog, 14, s.backlogEntries != 0},
        {kButtonHide, 34, true},
        {kButtonKnob, 44, !s.muteAll},
        {kButtonMuteAll, 39, true},
        {kButtonTrack, 44, !s.muteAll},
        {kButtonAuto, 24, !s.selectionShown},
        {kButtonSkip, 19, !s.selectionShown},
        {kButtonTitle, 29, true},
    };
    for (const Test& t : tests) {
        if (!t.enabled) continue;
        ButtonRow r = rows(t.row);
        if (t.id == kButtonKnob) r.y += s.master;
        if (t.id == kButtonTrack) r.h += 83;
        if (PointOnRow(r, x, y)) return t.id;
    }
    return kButtonNone;
}
