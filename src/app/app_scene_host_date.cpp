// The date card in the running game: the display's screen, the scene's
// shared cross-fade (entry 9), the rasteriser, the player's date-skip
// setting, the scene's skip mode, the window colour and the story variables.
#include "app/app_scene_host.h"
#include "app/game_app.h"
#include "scene/date_card.h"
#include "scene/game_main.h"
#include "script/script.h"
#include "script/system_settings.h"

namespace {

class CAppDateHost : public CDateHost {
public:
    CDirectDrawSurface* Screen() override { return AppSceneHost().SecondarySurface(); }
    int StartFade(DWORD ms, CDirectDrawSurface* dest, CDirectDrawSurface* from, CDirectDrawSurface* to,
                  PauseLink* waiter) override {
        return AppSceneHost().StartSceneFade(ms, dest, from, to, waiter);
    }
    CFontDraw* Font() override { return AppSceneHost().Font(); }
    // Without an application or settings the answer is 0, the same as the setting being off.
    int IsDateSkip() override {
        CGameApp* app = GetGameApp();
        SystemSettings* s = app ? app->GetSettings() : nullptr;
        return s ? s->dateSkip : 0;
    }
    // Any non-zero skip mode is reported as 1, so callers cannot tell different modes apart here.
    int IsSkipMode() override {
        CGameApp* app = GetGameApp();
        CGameMain* scene = app ? app->GetGameMain() : nullptr;
        return scene && scene->m_nSkipMode ? 1 : 0;
    }
    // Only the low 8 bits of each setting are kept: 255 passes unchanged, while 256 would come out
    // as 0. With no settings all four outputs are set to 0, so the caller never reads unset bytes.
    // The pointers themselves must be valid.
    void GetWindowTint(BYTE* alpha, BYTE* r, BYTE* g, BYTE* b) override {
        CGameApp* app = GetGameApp();
        SystemSettings* s = app ? app->GetSettings() : nullptr;
        *alpha = s ? static_cast<BYTE>(s->windowAlpha & 0xFF) : 0;
        *r = s ? static_cast<BYTE>(s->windowColour[0] & 0xFF) : 0;
        *g = s ? static_cast<BYTE>(s->windowColour[1] & 0xFF) : 0;
        *b = s ? static_cast<BYTE>(s->windowColour[2] & 0xFF) : 0;
    }
    // Without a script the value is dropped silently, and the caller gets no sign of it.
    void SetVariable(const char* name, int32_t value) override {
        CGameApp* app = GetGameApp();
        if (CScript* script = app ? app->GetScript() : nullptr) script->GetSaveData().GetVariables().Set(name, value);
    }
};

}  // namespace

CDateHost& AppDateHost() {
    static CAppDateHost host;
    return host;
}

// Returns 1 once the card is open and the waiter is linked to it. With no card it returns 0 before
// touching the waiter, so a caller must not pause on a card after a 0.
int CAppSceneHost::OpenDateCard(int month, int day, int weekday, int white, PauseLink* waiter) {
    CGameApp* app = GetGameApp();
    CDateCard* card = app ? app->GetDateCard() : nullptr;
    if (!card) return 0;
    card->Open();
    card->SetDate(month, day, weekday, white);
    card->SetBackground(SecondarySurface());
    card->GetPauseLink()->SetWaiter(waiter);
    return 1;
}
