// The extras screens in the running game: their host over the application's
// objects, the title's and the scene's entry points that open them.
#include "app/extras_host_app.h"

#include "app/app_scene_host.h"
#include "app/game_app.h"
#include "app/title_host_app.h"
#include "effects/fade_cross.h"
#include "effects/scroll_normal.h"
#include "effects/transition_kinds.h"
#include "engine/task_manager.h"
#include "platform/codepage.h"
#include "platform/winmm.h"
#include "scene/game_main.h"
#include "screens/cg_mode.h"
#include "screens/confirm_dialog.h"
#include "screens/memory_mode.h"
#include "screens/omake_mode.h"
#include "screens/sound_mode.h"
#include "screens/title.h"
#include "script/layout_table.h"
#include "script/save_data.h"
#include "script/script.h"
#include "sound/script_sound_channels.h"

namespace {

CGameApp* App() { return GetGameApp(); }

}  // namespace

CAppExtrasHost* GetAppExtrasHost() {
    static CAppExtrasHost host;
    return &host;
}

CFadeCross* CAppExtrasHost::GetFadeCross() { return App()->GetFadeCross(8); }
LayoutRect CAppExtrasHost::GetOmakeRow(int i) {
    CLayoutTable* t = App()->GetLayoutTable();
    return t ? t->GetOmake(i) : LayoutRect{};
}
LayoutRect CAppExtrasHost::GetSaveLoadRow(int i) {
    CLayoutTable* t = App()->GetLayoutTable();
    return t ? t->GetSaveLoad(i) : LayoutRect{};
}
const COmakeData* CAppExtrasHost::GetCatalogue() { return App()->GetOmakeData(); }
int CAppExtrasHost::FindPicture(const char* pszFile) {
    CArchive* archive = App()->GetPictureArchive();
    const ArchiveEntry* entry = archive ? archive->Find(pszFile) : nullptr;
    return entry ? static_cast<int>(entry->position) : -1;
}
int CAppExtrasHost::HasScript(const char* pszFile) {
    CArchive* archive = App()->GetScriptArchive();
    return archive && archive->Find(pszFile) ? 1 : 0;
}
int CAppExtrasHost::GetSeenFlag(int nPosition) {
    CScript* script = App()->GetScript();
    if (!script || nPosition < 0 || nPosition >= 1024) return 0;
    return script->GetSaveData().GetSettings().pictureSeen[nPosition];
}
int32_t CAppExtrasHost::GetValue(const char* pszToken) {
    CScript* script = App()->GetScript();
    return script ? script->GetValue(pszToken) : -1;
}
DWORD CAppExtrasHost::Now() { return timeGetTime(); }
void CAppExtrasHost::PlaySe13b() { App()->PlaySe13b(); }
int CAppExtrasHost::PlayBgm(const char* pszName, int nLoop, int nRestart) {
    return App()->PlayBgm(pszName, nLoop, nRestart);
}
void CAppExtrasHost::StopBgm() { App()->StopBgm(); }
bool CAppExtrasHost::IsBgmBufferPlaying() {
    CScriptSoundChannels* channels = App()->GetSoundChannels();
    CSoundChannel* bgm = channels ? channels->GetChannel(CScriptSoundChannels::kBgm) : nullptr;
    return bgm && bgm->GetBuffer().IsPlaying();
}
void CAppExtrasHost::StopVoice() { App()->StopVoice(); }
CDirectDrawSurface* CAppExtrasHost::GetSystemButtons() {
    CGameMain* gm = App()->GetGameMain();
    if (!gm) return nullptr;
    CDirectDrawSurface* s = gm->GetButtonSurface(0);
    if (!s->HasPicture()) gm->LoadButtons();
    return s;
}
void CAppExtrasHost::EndSceneIfListed() {
    CGameMain* gm = App()->GetGameMain();
    if (gm && GetTasks()->Exists(gm)) gm->End();
}
void CAppExtrasHost::StartReplay(const char* pszScript) {
    CGameMain* gm = App()->GetGameMain();
    if (!gm) return;
    gm->StartScript(pszScript);
    gm->Start();
    App()->SetReplay(1);
    AppSceneHost().SetTitleMenuText(SJ("メニューに戻る(&T)"));
}
// No scroll effect is part of the program yet.
// The viewers' wide pictures scroll with the scene's own scroll effect.
int CAppExtrasHost::StartScroll(CDirectDrawSurface* pPicture, int x, int y, int x2, int y2, int nMs,
                                PauseLink* pWaiter) {
    auto* scroll = static_cast<CScrollNormal*>(App()->GetEffect(kEntryScrollNormal));
    if (!scroll || !pWaiter || !GetScreen()) return 0;
    if (scroll->Start(static_cast<DWORD>(nMs > 0 ? nMs : 0), x, y, x2, y2, GetScreen(), pPicture, 1) != 1) return 0;
    scroll->GetPauseLink()->SetWaiter(pWaiter);
    scroll->SetSkippable(1);
    return 1;
}
// The one confirmation dialog, centred, over the picture on the screen.
int CAppExtrasHost::OpenConfirm(const char* pszText, int nCloseWithFade) {
    CConfirmDialog* dialog = GetConfirmDialog();
    if (!dialog || dialog->IsRunning()) return 0;
    return dialog->OpenCentered(GetScreen(), nCloseWithFade, pszText);
}
int CAppExtrasHost::IsConfirmListed() {
    CConfirmDialog* dialog = GetConfirmDialog();
    return dialog && dialog->IsRunning() ? 1 : 0;
}
int CAppExtrasHost::GetConfirmAnswer() {
    CConfirmDialog* dialog = GetConfirmDialog();
    return dialog ? dialog->GetAnswer() : CExtrasHost::GetConfirmAnswer();
}
void CAppExtrasHost::PresetConfirmAnswer(int nAnswer) {
    if (CConfirmDialog* dialog = GetConfirmDialog()) dialog->SetAnswer(nAnswer);
    else CExtrasHost::PresetConfirmAnswer(nAnswer);
}
void CAppExtrasHost::SetTitleState(int nState) {
    if (CTitle* title = App()->GetTitle()) title->SetState(nState);
}
void CAppExtrasHost::DrawTitleFrame(CDirectDrawSurface* pSurface) {
    if (CTitle* title = App()->GetTitle()) title->DrawFrame(pSurface, 1);
}
PauseLink* CAppExtrasHost::GetTitleLink() {
    CTitle* title = App()->GetTitle();
    return title ? title->GetPauseLink() : nullptr;
}

// The title's states 15, 16 and 17: the gallery, the music screen and the
// scene replay screen on its first page, each waking the title on close.
int CAppTitleHost::OpenExtras(int nState, PauseLink* pWaiter) {
    CDirectDrawSurface* screen = GetScreen();
    PauseLink* link = nullptr;
    if (nState == 15 && App()->GetCGMode()) {
        App()->GetCGMode()->Open(screen, 0);
        link = App()->GetCGMode()->GetPauseLink();
    } else if (nState == 16 && App()->GetSoundMode()) {
        App()->GetSoundMode()->Open(screen, 0);
        link = App()->GetSoundMode()->GetPauseLink();
    } else if (nState == 17 && App()->GetMemoryMode()) {
        App()->GetMemoryMode()->OpenAt(screen, 0, 1);
        link = App()->GetMemoryMode()->GetPauseLink();
    }
    if (!link) return 0;
    link->SetWaiter(pWaiter);
    return 1;
}

// The end of a replay's script opens the extras screen with no picture of
// its own; it hands the title its menu back when it closes.
void CAppSceneHost::OpenExtras() {
    if (COmakeMode* omake = App()->GetOmakeMode()) omake->Open(nullptr);
}

// A return to the title during a replay goes back to the scene replay
// screen, on the page of its last visit.
void CAppSceneHost::OpenMemoryAt() {
    CMemoryMode* memory = App()->GetMemoryMode();
    if (!memory) return;
    memory->OpenAt(SecondarySurface(), 0, 0);
    // The title waits on this screen; a screen first opened here has no
    // waiter of its own yet.
    if (!memory->GetPauseLink()->GetWaiter()) memory->GetPauseLink()->SetWaiter(GetAppExtrasHost()->GetTitleLink());
}
