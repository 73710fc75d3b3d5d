// The choices of the running game: the host's one choice set, shown, hit-tested
// and answered for the scene, and the pointer's glide onto the first choice.
#include <cstring>

#include "app/app_scene_host.h"
#include "app/game_app.h"
#include "platform/user32.h"
#include "scene/game_main.h"
#include "scene/layer_order.h"
#include "scene/select.h"
#include "script/script.h"
#include "script/script_state.h"
#include "script/system_settings.h"

namespace {

// The one choice set. It is never destroyed: its mask picture is a display
// surface, and the display's own records are gone by the time static objects
// are destroyed at exit.
CSelect& Choices() {
    static CSelect* select = new CSelect;
    return *select;
}

CGameMain* Scene() {
    CGameApp* app = GetGameApp();
    return app ? app->GetGameMain() : nullptr;
}

}  // namespace

void CAppSceneHost::ShowChoices(ScriptState* state) {
    if (!state || !m_pScript) return;
    if (ShowChoiceList(Choices(), *m_pScript, state) < 1) return;
    CGameMain* scene = Scene();
    if (!scene || m_pScript->GetSaveData().GetSettings().cursorToChoices == 0) return;
    RECT choice{};
    int n = 0;
    while (n < CSelect::kChoices && Choices().GetChoiceRect(n, &choice) != 0) ++n;
    if (n == CSelect::kChoices) return;  // every choice is shown only: nowhere to go
    RECT window{};
    HWND hwnd = MainWindow();
    if (!hwnd || !GetWindowRect(hwnd, &window)) return;
    POINT start{};
    GetCursorPos(&start);
    const int w = state->currentWindow >= 0 && state->currentWindow < ScriptState::kWindows ? state->currentWindow : 0;
    const LayerInfo& text = state->windowLayers[kWindowLayerText + w];
    const ChoiceGlide g = MakeChoiceGlide(choice, text.x, text.y, window, GetSystemMetrics(SM_CYMENU), start.x, start.y);
    scene->m_dGlideX = g.targetX;
    scene->m_dGlideY = g.targetY;
    scene->m_dGlideStepX = g.stepX;
    scene->m_dGlideStepY = g.stepY;
    scene->m_dGlideMs = g.ms;
    scene->m_dwGlideStart = Now();
    scene->m_nGlide = 1;
}

void CAppSceneHost::ShowSelectMasks(ScriptState* state) {
    if (state) ShowMaskChoices(Choices(), state);
}

void CAppSceneHost::LoadSelectMask(const char* name) { Choices().LoadMask(name, PictureArchive()); }

int CAppSceneHost::GetChoiceRect(int index, RECT* rect) { return Choices().GetChoiceRect(index, rect) == 0 ? 1 : 0; }

int CAppSceneHost::HitTestChoiceRect(int x, int y, RECT* rect) { return Choices().HitTestRect(x, y, rect); }

int CAppSceneHost::HitTestMask(int x, int y) { return Choices().HitTestMask(x, y); }

int CAppSceneHost::JumpToChoice(ScriptState* state, const char* script, const char* label, int call) {
    if (!state || !m_pScript) return 0;
    return ::JumpToChoice(*m_pScript, state, script, label, call, MainWindow());
}

void CAppSceneHost::ResetSelection() {
    static constexpr int32_t kReset[4] = {0, -1, -1, -1};
    if (CGameMain* scene = Scene()) std::memcpy(scene->m_anSelection, kReset, sizeof kReset);
}
