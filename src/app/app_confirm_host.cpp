// The confirmation dialog in the running game: its host over the
// application's objects, and the scene host's entry points that ask it.
#include "app/app_scene_host.h"
#include "app/app_screen_host.h"
#include "app/game_app.h"
#include "effects/fade_cross.h"
#include "engine/error_log.h"
#include "screens/confirm_dialog.h"
#include "screens/confirm_dialog_host.h"

namespace {

CGameApp* App() { return GetGameApp(); }

class CAppConfirmHost : public TAppScreenHost<CConfirmHost> {
public:
    // The box opens over screens that use the other cross-fade.
    CFadeCross* GetFadeCross() override { return App()->GetFadeCross(8); }
    LayoutRect GetEtcRow(int i) override {
        CLayoutTable* t = App()->GetLayoutTable();
        return t ? t->GetEtc(i) : LayoutRect{};
    }
    int IsTransitionRunning() override { return App()->IsTransitionRunning() ? 1 : 0; }
    void PlaySe13b() override { App()->PlaySe13b(); }
    void Log(const char* message) override { g_ErrorLog.Write(message); }
};

}  // namespace

CConfirmHost* AppConfirmHost() {
    static CAppConfirmHost host;
    return &host;
}

int CAppSceneHost::OpenConfirm(const char* text, int x, int y) {
    CConfirmDialog* box = App() ? App()->GetConfirmDialog() : nullptr;
    if (!box || box->IsRunning()) return 0;
    return box->Open(SecondarySurface(), 1, text, x, y);
}

int CAppSceneHost::IsConfirmRunning() { return App() && App()->IsConfirmDialogRunning() ? 1 : 0; }

int CAppSceneHost::ConfirmAnswer() {
    CConfirmDialog* box = App() ? App()->GetConfirmDialog() : nullptr;
    return box ? box->GetAnswer() : 0;
}

void CAppSceneHost::PresetConfirmAnswer(int answer) {
    if (CConfirmDialog* box = App() ? App()->GetConfirmDialog() : nullptr) box->SetAnswer(answer);
}
