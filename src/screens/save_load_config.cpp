// The config page of the save and load screen: six sliders and two button
// pairs, each writing the settings record at once.
#include <algorithm>

#include "screens/save_load.h"
#include "screens/save_load_host.h"
#include "script/system_settings.h"

namespace {

// Turns pointer positions on the config page into settings, and draws the page back from those
// settings. HitTestConfig finds the control under the pointer and, while the button is held,
// writes the settings record, going through SetSlider for a slider drag. DrawConfig and
// ConfigHelpRow place knobs through KnobOffset, which reads the same record, so no knob position
// is stored separately. The two tables tie item codes to layout rows; m_nPressed, m_nSliderDrag
// and m_nHoverItem carry the pointer state between calls.
struct Slider {
    int knob, track;
    int row;   // normal; hover and pressed follow
    int help;
    int snap;  // half a step, so the value snaps to the nearest position
};

// In hit-test order.
const Slider kSliders[] = {
    {CSaveLoad::kTextSpeedKnob, 30, 6, 9, 50},   {CSaveLoad::kAutoWaitKnob, 31, 10, 13, 16},
    {CSaveLoad::kEffectKnob, 32, 14, 17, 50},    {CSaveLoad::kBgmKnob, 33, 18, 21, 1},
    {CSaveLoad::kVoiceKnob, 34, 22, 25, 1},      {CSaveLoad::kSeKnob, 35, 26, 29, 1},
};

// The row is the normal look, with hover and pressed in the next two rows. HitTestConfig repeats
// these row numbers as literals, so change both together.
struct Button {
    int code, row, help;
};

const Button kButtons[] = {
    {CSaveLoad::kSkipOff, 30, 34},
    {CSaveLoad::kSkipOn, 35, 39},
    {CSaveLoad::kWindowButton, 40, 44},
    {CSaveLoad::kFullScreenButton, 45, 49},
};

// The config row that is the close button's help in this mode.
constexpr int kCloseHelpRow = 5;

// Accepts a knob or a track code, so hovering either gives the same help. Code 0, meaning no drag
// or no hover, matches nothing.
const Slider* FindSlider(int code) {
    for (const Slider& s : kSliders)
        if (s.knob == code || s.track == code) return &s;
    return nullptr;
}

// All four edges are excluded: x = 10 with width 5 accepts 11 to 14.
bool InsideRect(const LayoutRect& r, int x, int y, int dx, int extraWidth) {
    const int left = r.x + dx;
    return x > left && x < left + r.width + extraWidth && y > r.y && y < r.y + r.height;
}

}  // namespace

// The scale runs backwards: the highest value sits at offset 0 and value 0 at 200. An autoWait1 of
// 5 gives 1 * 200 / 6 = 33. Clamping keeps the knob on its track when a stored value is out of
// range.
int CSaveLoad::KnobOffset(int knob) {
    const SystemSettings* s = m_pHost->GetSettings();
    if (!s) return 0;
    auto clampPos = [](int v) { return std::clamp(v, 0, kSliderLength); };
    switch (knob) {
    case kTextSpeedKnob: return clampPos((2 - s->textSpeed) * kSliderLength / 2);
    case kAutoWaitKnob: return clampPos((6 - s->autoWait1) * kSliderLength / 6);
    case kEffectKnob: return clampPos((2 - s->effects) * kSliderLength / 2);
    case kBgmKnob: return clampPos((100 - s->bgmVolume) * kSliderLength / 100);
    case kVoiceKnob: return clampPos((100 - s->voiceVolumes[0]) * kSliderLength / 100);
    case kSeKnob: return clampPos((100 - s->seVolume) * kSliderLength / 100);
    default: return 0;
    }
}

// Inverse of KnobOffset, with d already carrying the slider's snap. Division rounds down, so
// auto-wait offset 33 alone would give 6, but 33 + 16 = 49 gives 294 / 200 = 1 and so 5.
void CSaveLoad::SetSlider(int knob, int d) {
    SystemSettings* s = m_pHost->GetSettings();
    if (!s) return;
    d = std::clamp(d, 0, kSliderLength);
    switch (knob) {
    case kTextSpeedKnob: s->textSpeed = 2 - d / 100; break;
    case kAutoWaitKnob: s->autoWait1 = s->autoWait2 = 6 - (d * 6) / kSliderLength; break;
    case kEffectKnob: s->effects = 2 - d / 100; break;
    case kBgmKnob: s->bgmVolume = 100 - d / 2; break;
    case kVoiceKnob:
        for (int32_t& v : s->voiceVolumes) v = 100 - d / 2;
        break;
    case kSeKnob: s->seVolume = 100 - d / 2; break;
    default: return;
    }
    // Relies on the three volume knobs having the highest knob codes.
    if (knob >= kBgmKnob) m_pHost->ApplyVolumes();
}

int CSaveLoad::HitTestConfig(int x, int y) {
    // A running drag comes first and ignores y, so the pointer may leave the track without losing
    // the knob.
    if (const Slider* drag = FindSlider(m_nSliderDrag); drag && m_nSliderDrag == drag->knob) {
        SetSlider(drag->knob, x - m_pHost->GetConfigRow(drag->row).x + drag->snap);
        return m_nSliderDrag;
    }
    for (const Slider& s : kSliders) {
        const LayoutRect row = m_pHost->GetConfigRow(s.row);
        int code = 0;
        // The knob is tested before the track, because the track's area covers it.
        if (InsideRect(row, x, y, KnobOffset(s.knob), 0)) code = s.knob;
        else if (InsideRect(row, x, y, 0, kSliderLength)) code = s.track;
        if (code) {
            // A press only starts the drag; the value changes from the next call on.
            if (m_nPressed) m_nSliderDrag = s.knob;
            return code;
        }
    }
    SystemSettings* settings = m_pHost->GetSettings();
    if (InsideRect(m_pHost->GetConfigRow(30), x, y, 0, 0)) {
        if (m_nPressed && settings) settings->skipUnread = 0;
        return kSkipOff;
    }
    if (InsideRect(m_pHost->GetConfigRow(35), x, y, 0, 0)) {
        if (m_nPressed && settings) settings->skipUnread = 1;
        return kSkipOn;
    }
    for (int full = 0; full < 2; ++full) {
        if (!InsideRect(m_pHost->GetConfigRow(full ? 45 : 40), x, y, 0, 0)) continue;
        if (m_nPressed) {
            // Pressing the mode already in use does not switch the screen again.
            if (settings && settings->fullScreen != full) {
                settings->fullScreen = full;
                m_pHost->SetScreenMode(full);
            }
            // One switch per press, however long the button is held.
            m_nPressed = 0;
        }
        return full ? kFullScreenButton : kWindowButton;
    }
    return 0;
}

void CSaveLoad::DrawConfig(CDirectDrawSurface* surface) {
    const SystemSettings* settings = m_pHost->GetSettings();
    auto look = [&](int code, int normal) {
        if (m_nHoverItem != code) return normal;
        return m_nPressed ? normal + 2 : normal + 1;
    };
    auto draw = [&](CDirectDrawSurface* parts, int row, int dx) {
        if (!parts) return;
        const LayoutRect r = m_pHost->GetConfigRow(row);
        surface->Blt(r.x + dx, r.y, r.width, r.height, parts, r.srcX, r.srcY, 2);
    };
    CDirectDrawSurface* knobs = m_pHost->GetSystemButtons();
    for (const Slider& s : kSliders) {
        // While dragging, the knob keeps its pressed look wherever the pointer is.
        const int row = m_nSliderDrag == s.knob ? s.row + 2 : look(s.knob, s.row);
        draw(knobs, row, KnobOffset(s.knob));
    }
    for (const Button& b : kButtons) {
        int row = look(b.code, b.row);
        // The chosen button of each pair keeps the pressed look, even under the pointer. Any value
        // other than 1 counts as off or windowed.
        const bool selected = settings && ((b.code == kSkipOff && settings->skipUnread != 1) ||
                                           (b.code == kSkipOn && settings->skipUnread == 1) ||
                                           (b.code == kWindowButton && settings->fullScreen != 1) ||
                                           (b.code == kFullScreenButton && settings->fullScreen == 1));
        if (selected) row = b.row + 2;
        draw(&m_ConfigParts, row, 0);
    }
}

// Returns 0 when nothing with help is hovered. For a slider, dx moves the help along with its
// knob.
int CSaveLoad::ConfigHelpRow(int* dx) {
    *dx = 0;
    if (m_nHoverItem == kClose) return kCloseHelpRow;
    if (const Slider* s = FindSlider(m_nHoverItem)) {
        *dx = KnobOffset(s->knob);
        return s->help;
    }
    for (const Button& b : kButtons)
        if (b.code == m_nHoverItem) return b.help;
    return 0;
}
