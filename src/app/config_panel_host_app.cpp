/*
 * Carries out the settings panel's requests on the application's live objects: the script's
 * settings, the scene, the title, the sound channels, the backlog and the confirmation dialog. It
 * keeps no state and fetches each object at the call, so a request for a scene, title, backlog or
 * dialog that does not exist is skipped or answered with a default. The application itself must
 * exist. A question runs through OpenConfirm, then IsConfirmRunning until it closes, then
 * GetConfirmAnswer.
 */
#include "app/config_panel_host_app.h"

#include "scene/game_main.h"
#include "scene/history.h"
#include "scene/scene_volume.h"
#include "screens/confirm_dialog.h"
#include "screens/title.h"
#include "script/script.h"
#include "sound/script_sound_channels.h"
#include "sound/sound_buffer.h"

namespace {

CGameApp* App() { return GetGameApp(); }

}  // namespace

CAppConfigPanelHost* GetAppConfigPanelHost() {
    static CAppConfigPanelHost host;
    return &host;
}

// Hands out the script's live settings, not a copy, so a change the panel makes is at once what
// the rest of the game reads. The script must exist by the time this is called.
SystemSettings* CAppConfigPanelHost::GetSettings() { return &App()->GetScript()->GetSaveData().GetSettings(); }

bool CAppConfigPanelHost::IsSceneRunning() {
    CGameMain* scene = App()->GetGameMain();
    return scene && scene->IsRunning();
}

void CAppConfigPanelHost::EndScene() {
    if (CGameMain* scene = App()->GetGameMain()) scene->End();
}

void CAppConfigPanelHost::ReopenTitle() {
    if (CTitle* title = App()->GetTitle()) title->Reopen();
}

void CAppConfigPanelHost::QuitNow() { App()->QuitNow(); }

void CAppConfigPanelHost::SetScreenMode(int full) { App()->SetScreenMode(full); }

int CAppConfigPanelHost::IsFullScreen() { return App()->IsFullScreen() ? 1 : 0; }

void CAppConfigPanelHost::ApplyChannelMutes() {
    if (CGameMain* scene = App()->GetGameMain()) scene->ApplyChannelMutes();
}

void CAppConfigPanelHost::ApplyBacklogVoiceVolumes() {
    if (CHistory* history = App()->GetHistory()) history->ApplyVoiceVolume();
}

void CAppConfigPanelHost::RefreshSceneWindows() {
    if (CGameMain* scene = App()->GetGameMain()) scene->RefreshWindows();
}

// Both channels 0 and 1 are set, and a channel without a buffer is passed over. The level is
// converted first because the buffer takes an attenuation. The level is not stored in the settings
// here.
void CAppConfigPanelHost::SetBgmLevel(int level) {
    CScriptSoundChannels* channels = App()->GetSoundChannels();
    if (!channels) return;
    for (int c = 0; c <= 1; ++c)
        if (CSoundBuffer* buffer = channels->GetChannelBuffer(c)) buffer->SetVolume(LevelToAttenuation(level));
}

// The sample is played through the backlog object, so without one there is no sound.
void CAppConfigPanelHost::PlaySample(const char* name, int level) {
    if (CHistory* history = App()->GetHistory()) history->PlaySample(name, LevelToAttenuation(level));
}

// The panel's question: the one confirmation dialog, centred or at the
// screen's corner, fading back on close.
int CAppConfigPanelHost::OpenConfirm(const char* text, int centred) {
    CConfirmDialog* dialog = GetConfirmDialog();
    // The dialog is shared with other screens, so a question asked while it is up is refused with
    // 0 and leaves the open one alone.
    if (!dialog || dialog->IsRunning()) return 0;
    return centred ? dialog->OpenCentered(GetScreen(), 1, text) : dialog->Open(GetScreen(), 1, text, 0, 0);
}
bool CAppConfigPanelHost::IsConfirmRunning() {
    CConfirmDialog* dialog = GetConfirmDialog();
    return dialog && dialog->IsRunning();
}
// With no dialog, both this and PresetConfirmAnswer fall back to the base class.
int CAppConfigPanelHost::GetConfirmAnswer() {
    CConfirmDialog* dialog = GetConfirmDialog();
    return dialog ? dialog->GetAnswer() : CConfigPanelHost::GetConfirmAnswer();
}
void CAppConfigPanelHost::PresetConfirmAnswer(int answer) {
    if (CConfirmDialog* dialog = GetConfirmDialog()) dialog->SetAnswer(answer);
    else CConfigPanelHost::PresetConfirmAnswer(answer);
}
