/*
 * Answers the options dialog by passing each request on to the running application's own objects,
 * fetched anew on every call, so the host keeps no state of its own. The scene, the backlog and
 * the sound channels may be absent: the request then does nothing, or the voice wait reads as 0.
 */
#include "app/option_dialog_host_app.h"

#include "app/game_app.h"
#include "engine/twl_window.h"
#include "scene/game_main.h"
#include "scene/history.h"
#include "script/script.h"
#include "sound/script_sound_channels.h"

namespace {

CGameApp* App() { return GetGameApp(); }

}  // namespace

CAppOptionDialogHost* GetAppOptionDialogHost() {
    static CAppOptionDialogHost host;
    return &host;
}

// The address of the save data's own settings, not a copy. The application and its script must
// exist by now.
SystemSettings* CAppOptionDialogHost::GetSettings() { return &App()->GetScript()->GetSaveData().GetSettings(); }

HWND CAppOptionDialogHost::GetMainWindow() { return App()->GetWindow() ? App()->GetWindow()->GetHandle() : nullptr; }

CFontDraw* CAppOptionDialogHost::GetFontDraw() { return App()->GetFontDraw(); }

void CAppOptionDialogHost::RefreshMenuChecks() { App()->UpdateMenuChecks(GetSettings()); }

void CAppOptionDialogHost::ApplyBacklogVoiceVolumes() {
    if (CHistory* history = App()->GetHistory()) history->ApplyVoiceVolume();
}

void CAppOptionDialogHost::RefreshSceneWindows() {
    if (CGameMain* scene = App()->GetGameMain()) scene->RefreshWindows();
}

int CAppOptionDialogHost::GetVoiceWait() {
    CGameMain* scene = App()->GetGameMain();
    return scene ? scene->m_nVoiceWait : 0;
}

void CAppOptionDialogHost::ClearVoiceWait() {
    if (CGameMain* scene = App()->GetGameMain()) scene->m_nVoiceWait = 0;
}

void CAppOptionDialogHost::StopPlayingVoices() {
    CScriptSoundChannels* channels = App()->GetSoundChannels();
    if (!channels) return;
    // Both ends count: the six voice channels 5 to 10 stop, while music and effects on 0 to 4 play
    // on.
    for (int c = 5; c <= 10; ++c)
        if (channels->IsBufferPlaying(c)) channels->GetChannel(c)->Stop();
}
