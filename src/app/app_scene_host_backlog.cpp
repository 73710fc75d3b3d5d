// The backlog screen in the running game: the scene opens and closes it through
// its host, and the screen reaches the application through its own host here.
#include <cstring>

#include "app/app_scene_host.h"
#include "app/game_app.h"
#include "effects/weather_set.h"
#include "engine/twl_app.h"
#include "scene/game_main.h"
#include "scene/history.h"
#include "scene/mes_win_draw.h"

namespace {

// Nothing is cached here: each call looks its object up again through the scene host or the
// application. An object created after this host is therefore picked up by the next call, and
// until then the getters give null, an empty rectangle or 0 and the setters do nothing.
class CAppHistoryHost : public CHistoryHost {
public:
    CTaskManager* Tasks() override { return AppSceneHost().Tasks(); }
    CMsgReceiverList* Receivers() override { return AppSceneHost().Receivers(); }
    CArchive* PictureArchive() override { return AppSceneHost().PictureArchive(); }
    CArchive* SoundArchive() override {
        CGameApp* app = GetGameApp();
        return app ? app->GetSoundArchive() : nullptr;
    }
    CDirectDrawSurface* SecondarySurface() override { return AppSceneHost().SecondarySurface(); }
    // Surface 0 is handed over as it stands; unlike the save screen's host, this one does not load
    // the button pictures when the surface has none.
    CDirectDrawSurface* ButtonSurface() override {
        CGameApp* app = GetGameApp();
        return app && app->GetGameMain() ? app->GetGameMain()->GetButtonSurface(0) : nullptr;
    }
    LayoutRect Row(int i) override {
        CLayoutTable* layout = AppSceneHost().Layout();
        return layout ? layout->GetHistory(i) : LayoutRect{};
    }
    SystemSettings* Settings() override {
        CGameApp* app = GetGameApp();
        return app ? app->GetSettings() : nullptr;
    }
    void SetMenuEnables(int title, int save, int load, int options) override {
        if (CGameApp* app = GetGameApp()) app->SetMenuEnables(title, save, load, options);
    }
    void SetMesWinEnabled(int on) override {
        CGameApp* app = GetGameApp();
        if (app && app->GetMesWinDraw()) app->GetMesWinDraw()->SetEnabled(on);
    }
    void PlaySe04c() override { AppSceneHost().PlaySe04c(); }
    void SetWeatherDrawing(int on) override {
        CGameApp* app = GetGameApp();
        if (app && app->GetWeather()) app->GetWeather()->SetDrawing(on);
    }
    // Passes DoAction's result through, so a 0 can also mean that there is no scene to act on.
    int DoSceneAction() override {
        CGameApp* app = GetGameApp();
        return app && app->GetGameMain() ? app->GetGameMain()->DoAction() : 0;
    }
};

}  // namespace

// The host is built on the first call and shared by all callers, who must not delete it.
CHistoryHost* AppHistoryHost() {
    static CAppHistoryHost s_Host;
    return &s_Host;
}

// A request made while the screen is running is dropped, so the caller and receiver given at the
// first opening are not replaced.
void CAppSceneHost::OpenBacklog(CTask* caller, CMsgReceiver* receiver) {
    if (m_pHistory && !m_pHistory->IsRunning()) m_pHistory->Open(caller, receiver);
}

int CAppSceneHost::BacklogCount() { return m_pHistory ? m_pHistory->GetRing()->count : 0; }

// The script state's reset empties the ring itself; this is the scene's own reset.
void CAppSceneHost::ClearBacklog() {
    // Clearing the whole ring also zeroes its count, so BacklogCount reports 0 straight
    // afterwards. This works only while HistoryRing stays plain data, without members that need a
    // constructor or destructor.
    if (m_pHistory) std::memset(m_pHistory->GetRing(), 0, sizeof(HistoryRing));
}

int CAppSceneHost::IsBacklogRunning() { return m_pHistory ? m_pHistory->IsRunning() : 0; }

// Close is forwarded only to a running screen, so calling this twice or with no backlog linked is
// harmless.
void CAppSceneHost::CloseBacklog() {
    if (m_pHistory && m_pHistory->IsRunning()) m_pHistory->Close();
}
