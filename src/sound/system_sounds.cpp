/*
 * Plays the application's music and interface sounds on fixed script channels and remembers the
 * name started on each. Both play calls meet in one routine, which sets the volume, compares the
 * name with the remembered one and then leaves the sound alone, restarts it or starts the new one.
 * Bind has to come first, since without channels the play calls return 0.
 */
#include "sound/system_sounds.h"

#include <cstring>

namespace {
bool SameNameNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
    }
    // Equal when both ended together, so "se1" and "se13" differ.
    return *a == *b;
}

void CopyName(char* memory, const char* name) {
    std::memset(memory, 0, 260);
    std::strncpy(memory, name ? name : "", 259);
}
}  // namespace

void CSystemSounds::Bind(CScriptSoundChannels* channels, ApplyVolume applyVolume, void* context) {
    m_pChannels = channels;
    m_pApplyVolume = applyVolume;
    m_pContext = context;
}

int CSystemSounds::PlayOn(int channel, DWORD kind, char* memory, const char* name, BOOL loop, BOOL restart) {
    if (!m_pChannels || !name) return 0;
    if (m_pApplyVolume) m_pApplyVolume(channel, m_pContext);
    CSoundChannel* ch = m_pChannels->GetChannel(channel);
    if (ch->GetBuffer().IsPlaying() && SameNameNoCase(name, memory)) {
        if (!restart) return 0;  // the music goes on without a gap
        ch->Stop();
    }
    int r = ch->Play(kind, name, loop);
    CopyName(memory, name);
    return r;
}

int CSystemSounds::PlayBgm(const char* name, BOOL loop, BOOL restart) {
    return PlayOn(CScriptSoundChannels::kBgm, 2, m_szBgm, name, loop, restart);
}

int CSystemSounds::StopBgm() {
    if (m_pChannels) m_pChannels->GetChannel(CScriptSoundChannels::kBgm)->Stop();
    m_szBgm[0] = 0;
    return 0;
}

BOOL CSystemSounds::IsBgmPlaying(const char* name) {
    if (!m_pChannels || !name) return FALSE;
    // Letter case counts here, unlike in PlayOn, and the name compared is the one given when the
    // music was started.
    return std::strcmp(name, m_szBgm) == 0 &&
           m_pChannels->GetChannel(CScriptSoundChannels::kBgm)->GetBuffer().IsPlaying();
}

int CSystemSounds::PlaySystemSe(const char* name, BOOL loop, BOOL restart) {
    return PlayOn(CScriptSoundChannels::kSystemSe, 1, m_szSystemSe, name, loop, restart);
}

int CSystemSounds::StopSystemSe() {
    if (m_pChannels) m_pChannels->GetChannel(CScriptSoundChannels::kSystemSe)->Stop();
    m_szSystemSe[0] = 0;
    return 0;
}

int CSystemSounds::StopVoice() {
    if (m_pChannels) m_pChannels->GetChannel(CScriptSoundChannels::kFirstVoice)->Stop();
    return 0;
}

void CSystemSounds::PlayFixed(const char* name) {
    // Stopping clears the remembered name, so a second press of the same button starts the sound
    // again from its beginning.
    StopSystemSe();
    PlaySystemSe(name, FALSE, FALSE);
}
