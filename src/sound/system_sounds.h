// The game application's own sounds: the BGM on channel 0 and the interface
// sounds on channel 4, each with the name of what it plays, so a screen that
// asks for the music already playing does not restart it.
#pragma once

#include "sound/script_sound_channels.h"

class CSystemSounds {
public:
    // applyVolume sets a channel's volume from the settings before it plays.
    using ApplyVolume = void (*)(int channel, void* context);

    void Bind(CScriptSoundChannels* channels, ApplyVolume applyVolume, void* context);

    int PlayBgm(const char* name, BOOL loop, BOOL restart);
    int StopBgm();
    BOOL IsBgmPlaying(const char* name);
    int PlaySystemSe(const char* name, BOOL loop, BOOL restart);
    int StopSystemSe();
    int StopVoice();

    void PlaySe04c() { PlayFixed("se04c.ogg"); }  // the pointer moved onto another button
    void PlaySe13a() { PlayFixed("se13a.ogg"); }  // a button pressed
    void PlaySe13b() { PlayFixed("se13b.ogg"); }  // back, close or no
    void PlaySe04b() { PlayFixed("se04b.ogg"); }  // the choice cursor moved
    void PlaySe12b() { PlayFixed("se12b.ogg"); }  // a choice taken

    const char* GetBgmName() const { return m_szBgm; }
    const char* GetSystemSeName() const { return m_szSystemSe; }

private:
    int PlayOn(int channel, DWORD kind, char* memory, const char* name, BOOL loop, BOOL restart);
    void PlayFixed(const char* name);

    CScriptSoundChannels* m_pChannels = nullptr;
    ApplyVolume m_pApplyVolume = nullptr;
    void* m_pContext = nullptr;
    char m_szBgm[260] = {};
    char m_szSystemSe[260] = {};
};
