/*
 * Keeps choice rectangles and key colours in tables and answers which entry a point falls on.
 * ShowChoiceList and ShowMaskChoices clear a CSelect and refill it from the script state; the hit
 * tests then search those tables, by rectangle or by the colour of a mask pixel. JumpToChoice does
 * not touch CSelect, so its caller turns a picked index into a file and a label. The task itself
 * idles until m_nFinished becomes 1.
 */
#include "scene/select.h"

#include <cstring>

#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/user32.h"
#include "script/script.h"
#include "script/script_state.h"

namespace {

// Copies a fixed-width field that may fill its whole width without a NUL.
template <size_t N>
void FieldText(char (&out)[N + 1], const char (&field)[N]) {
    // The extra byte stays zero after the copy, so the result is terminated even when all N bytes
    // are text.
    std::memset(out, 0, sizeof out);
    std::memcpy(out, field, N);
}

// The region a choice list is laid out in, and where each box reaches at least.
constexpr RECT kChoiceRegion = {0, 0, 480, 120};
constexpr int kChoiceMinRight = 452;

}  // namespace

CSelect::CSelect() {
    SetName("CSelect::EventProc");
    SetReceiverName("CSelect::EventProc");
    SetHandler(0, &CSelect::Update);
    // The ids have no initialiser in the class; -1 marks a slot without a colour.
    for (int32_t& id : m_anIds) id = -1;
}

CSelect::~CSelect() = default;

void CSelect::Update() {
    if (m_nFinished != 1) return;
    SetRemoved(1);
    m_bKilled = 1;
    m_WorkPicture.Free();
}

int CSelect::SetChoice(int n, int x1, int y1, int x2, int y2, int state, const char* text) {
    if (n < 0 || n >= kChoices) return 0;
    m_arcChoices[n] = {x1, y1, x2, y2};
    m_anStates[n] = state;
    std::memset(m_aszTexts[n], 0, kTextSize);
    // At most 259 bytes are copied into the zeroed buffer, so longer text is cut and still ends in
    // a NUL.
    if (text) std::memcpy(m_aszTexts[n], text, strnlen(text, kTextSize - 1));
    return 1;
}

int CSelect::ClearChoices() {
    for (int n = 0; n < kChoices; ++n) {
        m_arcChoices[n] = {};
        m_anStates[n] = kChoiceNone;
    }
    return 1;
}

int CSelect::HitTestRect(int x, int y, RECT* out) const {
    for (int n = 0; n < kChoices; ++n) {
        const RECT& r = m_arcChoices[n];
        // A choice that is merely shown is passed over, so a point on it can still hit a
        // selectable one behind it.
        if (m_anStates[n] != kChoiceSelectable) continue;
        if (x < r.left || x > r.right || y < r.top || y > r.bottom) continue;
        if (out) *out = r;
        return n;
    }
    return -1;
}

int CSelect::GetChoiceRect(int n, RECT* out) const {
    if (n < 0 || n >= kChoices || m_anStates[n] != kChoiceSelectable) return -1;
    if (out) *out = m_arcChoices[n];
    return 0;
}

int CSelect::SetMaskColor(int i, uint8_t r, uint8_t g, uint8_t b) {
    if (i < 0 || i >= kColors) return 0;
    m_abRed[i] = r;
    m_abGreen[i] = g;
    m_abBlue[i] = b;
    // The id is the slot's own index, which is what HitTestMask hands back on a match.
    m_anIds[i] = i;
    return 1;
}

int CSelect::ClearMaskColors() {
    for (int i = 0; i < kColors; ++i) {
        m_abRed[i] = m_abGreen[i] = m_abBlue[i] = 0;
        // A cleared slot still compares equal to a black pixel, but its -1 then reads as no hit.
        m_anIds[i] = -1;
    }
    return 1;
}

int CSelect::GetPixelRGB(CDirectDrawSurface* surface, int x, int y, uint8_t* r, uint8_t* g, uint8_t* b) {
    HDC dc = nullptr;
    // If no DC can be had this value stays, and its low three bytes come out as 255, 255, 255.
    COLORREF c = CLR_INVALID;
    if (surface && surface->GetDC(&dc) == DRAW_OK && dc) {
        c = ::GetPixel(dc, x, y);
        surface->ReleaseDC(dc);
    }
    *r = static_cast<uint8_t>(c & 0xFF);
    *g = static_cast<uint8_t>((c >> 8) & 0xFF);
    *b = static_cast<uint8_t>((c >> 16) & 0xFF);
    return 1;
}

int CSelect::HitTestMask(int x, int y) {
    // Off the picture (or with none loaded) the pixel read fails and would
    // read as white, picking a white key colour where nothing is drawn.
    if (!m_MaskPicture.HasPicture()) return -1;
    if (x < 0 || y < 0 || x >= m_MaskPicture.GetWidth() || y >= m_MaskPicture.GetHeight()) return -1;
    uint8_t r = 0, g = 0, b = 0;
    GetPixelRGB(&m_MaskPicture, x, y, &r, &g, &b);
    for (int i = 0; i < kColors; ++i)
        if (m_abRed[i] == r && m_abGreen[i] == g && m_abBlue[i] == b) return m_anIds[i];
    return -1;
}

int CSelect::LoadMask(const char* name, CArchive* archive) {
    m_MaskPicture.Free();
    m_MaskPicture.Load(name ? name : "", archive);
    return 1;
}

int ShowChoiceList(CSelect& select, CScript& script, ScriptState* state) {
    // An index outside the window table falls back to window 0, so the page and style lookups stay
    // in range.
    const int w = state->currentWindow >= 0 && state->currentWindow < ScriptState::kWindows ? state->currentWindow : 0;
    MessagePage* page = &state->pages[w];
    const WindowTextStyle* style = &state->styles[w];
    CScript::ClearPage(page);
    select.ClearChoices();
    int count = 0;
    for (const ChoiceEntry& e : state->choices)
        if (e.text[0]) ++count;
    state->choiceCount = count;

    int registered = 0;
    for (int k = 0; k < ScriptState::kChoices; ++k) {
        const ChoiceEntry& e = state->choices[k];
        if (!e.text[0]) continue;
        char text[sizeof e.text + 1];
        FieldText(text, e.text);
        // The glyphs from here up to the count after both appends belong to this choice; the box
        // is measured over them.
        const int first = page->glyphCount;
        script.AppendText(page, first, style, text, kChoiceRegion);
        script.AppendText(page, page->glyphCount, style, "\n", kChoiceRegion);
        // An entry of another kind keeps its line on the page but gets no rectangle, so it cannot
        // be hit.
        if (e.kind != 0) continue;
        // The box grows from an inverted start: the minima begin high and the maxima low. Glyphs
        // spanning x 0 to 72 and y 24 to 48 give (0, 24, 452, 48), because the right edge never
        // falls below kChoiceMinRight.
        int x1 = 800, y1 = 600, x2 = kChoiceMinRight, y2 = 0;
        const int end = page->glyphCount < MessagePage::kGlyphs ? page->glyphCount : MessagePage::kGlyphs;
        for (int g = first < 0 ? 0 : first; g < end; ++g) {
            const MessageGlyph& gl = page->glyphs[g];
            if (gl.x < x1) x1 = gl.x;
            if (gl.y < y1) y1 = gl.y;
            if (gl.x + gl.width > x2) x2 = gl.x + gl.width;
            if (gl.y + gl.height > y2) y2 = gl.y + gl.height;
        }
        const int st = e.label[0] ? kChoiceSelectable : kChoiceShown;
        // Registered under k, not under the running count, so a hit index also addresses
        // state->choices when empty entries lie between.
        select.SetChoice(k, x1, y1, x2, y2, st, text);
        ++registered;
    }
    state->choiceCount = registered;
    return registered;
}

int ShowMaskChoices(CSelect& select, ScriptState* state) {
    select.ClearMaskColors();
    int count = 0;
    for (const MaskChoiceEntry& e : state->maskChoices) {
        if (e.used != 1) continue;
        select.SetMaskColor(e.index, e.keyRed, e.keyGreen, e.keyBlue);
        ++count;
    }
    state->maskChoiceCount = count;
    return count;
}

int JumpToChoice(CScript& script, ScriptState* state, const char* file, const char* label, int call, HWND owner) {
    // A depth a damaged save left below zero is as unusable as a full stack.
    if (state->callDepth + 1 >= ScriptState::kCallStack || state->callDepth < 0) {
        MessageBoxA(owner, SJ("JUMP-RETURNのスタック数がオーバーしました。"), "ERROR", MB_OK);
        return 0;
    }
    if (call == 1) {
        // The return place is stored before Load is given the state, while it still names the
        // calling script and line.
        const int d = state->callDepth;
        std::memset(state->callScripts[d], 0, sizeof state->callScripts[d]);
        // The name may fill its field without a NUL, so its length is bounded by the field size.
        std::memcpy(state->callScripts[d], state->scriptName, strnlen(state->scriptName, sizeof state->scriptName));
        state->callLines[d] = state->lineIndex;
        state->callDepth = d + 1;
    }
    if (file && file[0] && !script.Load(state, file, 1)) return 0;
    return script.JumpToLabel(state, label ? label : "") ? 1 : 0;
}

ChoiceGlide MakeChoiceGlide(const RECT& choice, int layerX, int layerY, const RECT& window, int menu, int startX,
                            int startY) {
    ChoiceGlide g{};
    g.ms = 200;
    g.targetX = choice.left + window.left + layerX + 40;
    g.targetY = choice.top + window.top + layerY + 2 * menu + 20;
    // 0.005 is 1/200, matching the 200 ms. The difference is start minus target: from 600 to 200
    // the step is 2.0, so a positive step means the target lies to the left.
    g.stepX = (startX - g.targetX) * 0.005;
    g.stepY = (startY - g.targetY) * 0.005;
    return g;
}
