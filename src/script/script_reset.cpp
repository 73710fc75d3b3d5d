// Putting a game state back to its reset values.
#include <cstring>

#include "script/script.h"

// Resets field by field instead of clearing the whole record, because several fields keep their
// values: currentWindow, the two choice counts, windowOrder and images among them. A field added
// to ScriptState needs its own line here unless it lies in the range cleared by offset below.
void CScript::ResetState(ScriptState* s, HistoryRing* backlog, CVariable& vars)
{
    for (int w = 0; w < ScriptState::kWindows; ++w) {
        ClearPage(&s->pages[w]);
        WindowTextStyle& st = s->styles[w];
        std::memset(&st, 0, sizeof(st));
        st.red = st.green = st.blue = 255;
        st.glyphWidth = st.glyphHeight = 18;
        std::memcpy(st.fontFace, kDefaultFontFace, sizeof(kDefaultFontFace));
        s->windows[w].frameFlag = 0;
        std::memset(s->windows[w].reserved4, 0, sizeof(s->windows[w].reserved4));
    }
    s->reserved28204 = 0;
    s->reserved28208 = 0;
    s->reserved28212 = 0;
    std::memset(s->reserved62220, 0, sizeof(s->reserved62220));
    if (backlog) std::memset(backlog, 0, sizeof(*backlog));

    std::memset(s->scriptName, 0, sizeof(s->scriptName));
    s->textAddress = 0;
    std::memset(s->sceneName, 0, sizeof(s->sceneName));
    s->lineIndex = 0;
    s->choiceRun = 0;
    std::memset(s->choices, 0, sizeof(s->choices));
    std::memset(s->maskChoices, 0, sizeof(s->maskChoices));
    std::memset(s->callScripts, 0, sizeof(s->callScripts));
    std::memset(s->callLines, 0, sizeof(s->callLines));
    s->callDepth = 0;
    std::memset(s->sounds, 0, sizeof(s->sounds));
    std::memset(s->weather, 0, sizeof(s->weather));
    s->reserved62892[0] = s->reserved62892[1] = 0;
    s->winDisplay = 0;
    s->windowMoved = 1;
    s->novelFrame = 0;
    // Clears 556 bytes in one go, from selectedPanel at 67832 up to but not including
    // speedOverride at 68388. The panels and the saved priorities lie in between, so the order of
    // these fields matters here.
    std::memset(reinterpret_cast<uint8_t*>(s) + offsetof(ScriptState, selectedPanel), 0,
                offsetof(ScriptState, speedOverride) - offsetof(ScriptState, selectedPanel));
    s->speedOverride = 0;
    s->speedOverrideValue = 0;
    std::memset(&s->shownLayers, 0, sizeof(s->shownLayers));
    std::memset(&s->layers, 0, sizeof(s->layers));

    // Must run after the two tables are cleared: zero would be a valid image slot, and "none" is
    // -1. File name and wash fields are not touched, so the window layers, which are not cleared
    // first, keep theirs.
    auto resetLayer = [](LayerInfo& l, int32_t priority) {
        l.shown = 0;
        l.visible = 0;
        l.blitMode = 0;
        l.slot = -1;
        l.x = 0;
        l.y = 0;
        l.priority = priority;
        l.rate = 0;
    };
    for (int i = 0; i < 6; ++i) {
        resetLayer(s->shownLayers.layers[i], 100);
        resetLayer(s->layers.layers[i], 100);
    }
    for (int i = 0; i < 8; ++i) resetLayer(s->windowLayers[i], i == 6 ? -1 : 100);
    vars.ResetGameVariables();
}

void CScript::ResetCurrentState()
{
    if (ScriptState* s = m_SaveData.GetState()) ResetState(s, m_pBacklog, m_SaveData.GetVariables());
}
