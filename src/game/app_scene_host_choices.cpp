// The choices of the running game: the host's one choice set, shown, hit-tested
// and answered for the scene.
#include <cstring>

#include "game/app_scene_host.h"
#include "game/script.h"
#include "game/script_state.h"

void CAppSceneHost::ShowChoices(ScriptState* state) {
    // The choice list needs both the state and a loaded script; without either the call does
    // nothing.
    if (!state || !m_pScript) return;
    ShowChoiceList(m_Select, *m_pScript, state);
}

void CAppSceneHost::ShowSelectMasks(ScriptState* state) {
    // Unlike ShowChoices this needs no script, so only the state is checked.
    if (state) ShowMaskChoices(m_Select, state);
}

void CAppSceneHost::LoadSelectMask(const char* name) { m_Select.LoadMask(name, PictureArchive()); }

// Turns the choice set's 0 for success into 1, and any other result into 0.
int CAppSceneHost::GetChoiceRect(int index, RECT* rect) { return m_Select.GetChoiceRect(index, rect) == 0 ? 1 : 0; }

int CAppSceneHost::HitTestChoiceRect(int x, int y, RECT* rect) { return m_Select.HitTestRect(x, y, rect); }

int CAppSceneHost::HitTestMask(int x, int y) { return m_Select.HitTestMask(x, y); }

int CAppSceneHost::JumpToChoice(ScriptState* state, const char* script, const char* label, int call) {
    if (!state || !m_pScript) return 0;
    // The leading :: selects the free function; inside the class the plain name would find this
    // method.
    return ::JumpToChoice(*m_pScript, state, script, label, call, MainWindow());
}

void CAppSceneHost::ResetSelection() {
    // Copied as 16 raw bytes, so the destination must hold at least that many. The choices in
    // m_Select are left as they are.
    static constexpr int32_t kReset[4] = {0, -1, -1, -1};
    std::memcpy(m_anSelectionReserved, kReset, sizeof kReset);
}
