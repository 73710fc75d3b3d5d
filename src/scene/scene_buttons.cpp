/*
 * Tests points against layout rows and maps button ids to their help rows.
 */
#include "scene/scene_buttons.h"

bool PointOnRow(const ButtonRow& r, int x, int y) {
    // All four edges are excluded: a row with x 10 and w 5 is hit from 11 to 14.
    return x > r.x && y > r.y && x < r.x + r.w && y < r.y + r.h;
}

int HelpRowOfButton(int32_t id, const ButtonState& s) {
    switch (id) {
        case kButtonSave: return s.replay ? -1 : 8;
        case kButtonLoad: return s.replay ? -1 : 13;
        case kButtonBacklog: return s.backlogEntries ? 18 : -1;
        case kButtonSkip: return 23;
        case kButtonAuto: return 28;
        case 11:
        case kButtonTitle: return 33;
        case kButtonHide: return 38;
        case kButtonMuteAll: return 43;
        case kButtonKnob: return 48;
        default: return -1;
    }
}
