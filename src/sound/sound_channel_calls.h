// What the script object and the scene ask of the eleven script sound channels
// (0 "bgm01", 1 "bgm02", 2 to 4 "se01" to "se03", 5 to 10 "voice01" to
// "voice06"). The sound side implements it over its real channels; this default
// does nothing, so the script engine runs without sound (tests, tools).
// Channel numbers given here are always 0 to 10.
#pragma once

#include <cstdint>

class CSoundChannelCalls {
public:
    static constexpr int kChannels = 11;

    virtual ~CSoundChannelCalls() = default;

    // The channel's own operations; results as the channel gives them.
    virtual int Stop(int channel) { return 0; }
    virtual int StopKeepTask(int channel) { return 0; }
    virtual int StopAndRelease(int channel) { return 0; }
    // Reads the file and prepares its buffer without playing (kind 2: streaming).
    virtual int Load(int channel, uint32_t kind, const char* fileName) { return 0; }
    virtual int PlayLoaded(int channel, int loop) { return 0; }
    virtual int Play(int channel, uint32_t kind, const char* fileName, int loop) { return 0; }
    virtual int FadeIn(int channel, uint32_t kind, const char* fileName, int loop, int wait, uint32_t ms) { return 0; }
    virtual int FadeOut(int channel, int wait, uint32_t ms) { return 0; }
    // The channel volume (the fade target), in hundredths of a decibel.
    virtual void SetChannelVolume(int channel, int32_t volume) {}
    // The channel's buffer.
    virtual int SetBufferVolume(int channel, int32_t volume) { return 0; }
    virtual int IsBufferPlaying(int channel) { return 0; }
    virtual int IsBufferLoop(int channel) { return 0; }
    virtual void SetBufferMute(int channel, int mute) {}
};

// The do-nothing channels, used until the sound side installs its own.
CSoundChannelCalls& NullSoundChannels();
