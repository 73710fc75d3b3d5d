// The eleven script sound channels ("bgm01", "bgm02", "se01" to "se03",
// "voice01" to "voice06") behind the calls the script object and the scene
// make on them.
#pragma once

#include "sound/sound_channel.h"
#include "sound/sound_channel_calls.h"

class CScriptSoundChannels : public CSoundChannelCalls {
public:
    static constexpr int kBgm = 0;
    static constexpr int kSystemSe = 4;
    static constexpr int kFirstVoice = 5;

    // Every channel reads the sound archive; the three effect channels fall
    // back to a second one.
    void SetArchives(CArchive* archive, CArchive* fallback);
    CSoundChannel* GetChannel(int channel) { return &m_aChannels[channel]; }
    // The channel's buffer, or null outside 0 to 10.
    CSoundBuffer* GetChannelBuffer(int channel);
    int Stop(int channel) override;
    int StopKeepTask(int channel) override;
    int StopAndRelease(int channel) override;
    int Load(int channel, uint32_t kind, const char* fileName) override;
    int PlayLoaded(int channel, int loop) override;
    int Play(int channel, uint32_t kind, const char* fileName, int loop) override;
    int FadeIn(int channel, uint32_t kind, const char* fileName, int loop, int wait, uint32_t ms) override;
    int FadeOut(int channel, int wait, uint32_t ms) override;
    void SetChannelVolume(int channel, int32_t volume) override;
    int SetBufferVolume(int channel, int32_t volume) override;
    int IsBufferPlaying(int channel) override;
    int IsBufferLoop(int channel) override;
    void SetBufferMute(int channel, int mute) override;

private:
    static bool Valid(int channel) { return channel >= 0 && channel < kChannels; }
    CSoundChannel m_aChannels[kChannels];
};
