// The application's sounds: the BGM on channel 0 and the interface sounds on
// channel 4, kept by the system sounds with the names of what they play.
#include "app/game_app.h"
#include "sound/script_sound_channels.h"

int CGameApp::PlayBgm(const char* name, BOOL loop, BOOL restart) { return m_SystemSounds.PlayBgm(name, loop, restart); }
int CGameApp::StopBgm() { return m_SystemSounds.StopBgm(); }
BOOL CGameApp::IsBgmPlaying(const char* name) { return m_SystemSounds.IsBgmPlaying(name); }
int CGameApp::PlaySystemSe(const char* name, BOOL loop, BOOL restart) {
    return m_SystemSounds.PlaySystemSe(name, loop, restart);
}
int CGameApp::StopSystemSe() { return m_SystemSounds.StopSystemSe(); }
int CGameApp::StopVoice() { return m_SystemSounds.StopVoice(); }
void CGameApp::PlaySe04c() { m_SystemSounds.PlaySe04c(); }
void CGameApp::PlaySe13a() { m_SystemSounds.PlaySe13a(); }
void CGameApp::PlaySe13b() { m_SystemSounds.PlaySe13b(); }
void CGameApp::PlaySe04b() { m_SystemSounds.PlaySe04b(); }
void CGameApp::PlaySe12b() { m_SystemSounds.PlaySe12b(); }
