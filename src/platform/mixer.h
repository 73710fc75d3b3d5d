// The software mixer behind the layer's DirectSound: voices of any PCM format
// (8 or 16 bit, mono or stereo, any rate) resampled and summed into 16-bit
// stereo at the output rate. It knows nothing of SDL: the audio callback pulls
// from it in the program, and tests pull by hand, which is their clock.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

class CMixer;

struct MixerFormat {
    uint16_t channels = 2;  // 1 or 2
    uint16_t bits = 16;     // 8 (unsigned) or 16 (signed)
    uint32_t rate = 44100;  // frames per second
};

// One sound: its own bytes, a position in them and how it is heard. Every
// method takes the mixer's lock; the bytes themselves are written by the owner
// through Data() (the two-region lock of the buffer), as on the real device.
class CMixerVoice {
public:
    CMixerVoice(CMixer* mixer, const MixerFormat& format, uint32_t bytes);
    ~CMixerVoice();
    CMixerVoice(const CMixerVoice&) = delete;
    CMixerVoice& operator=(const CMixerVoice&) = delete;

    uint8_t* Data() { return m_data.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(m_data.size()); }
    const MixerFormat& Format() const { return m_format; }
    uint32_t BlockAlign() const { return m_blockAlign; }

    void Play(bool looping);
    void Stop();  // keeps the position
    bool IsPlaying() const;
    bool IsLooping() const;
    void SetPosition(uint32_t bytes);
    // Play cursor: the byte the mixer reads next. Write cursor: the first byte
    // that is safe to write, a short lead ahead of it.
    void GetPosition(uint32_t* play, uint32_t* write) const;
    void SetVolume(int32_t hundredthsDb);  // -10000 (silent) to 0
    int32_t GetVolume() const;
    void SetPan(int32_t pan);  // -10000 (left only) to 10000 (right only)
    int32_t GetPan() const;
    void SetFrequency(uint32_t rate);  // 0 = the format's own rate
    uint32_t GetFrequency() const;

private:
    friend class CMixer;
    void UpdateGains();
    // Adds this voice into an interleaved stereo accumulator; mixer lock held.
    void MixInto(int32_t* acc, uint32_t frames, uint32_t outRate);

    CMixer* m_pMixer;
    MixerFormat m_format;
    uint32_t m_blockAlign;
    uint32_t m_frames;
    std::vector<uint8_t> m_data;
    uint64_t m_pos = 0;  // 32.32 fixed point, in frames
    uint32_t m_frequency = 0;
    bool m_bPlaying = false;
    bool m_bLooping = false;
    int32_t m_volume = 0;
    int32_t m_pan = 0;
    int32_t m_gainL = 65536;  // 16.16
    int32_t m_gainR = 65536;
};

class CMixer {
public:
    explicit CMixer(uint32_t outRate = 44100);
    ~CMixer();
    CMixer(const CMixer&) = delete;
    CMixer& operator=(const CMixer&) = delete;

    uint32_t OutRate() const { return m_outRate; }
    void SetOutRate(uint32_t rate);
    // Mixes the next frames of every playing voice into interleaved 16-bit
    // stereo, advancing their positions.
    void Mix(int16_t* out, uint32_t frames);
    size_t VoiceCount() const;

    // Amplitude factor (16.16) of an attenuation in hundredths of a decibel.
    static int32_t GainOf(int32_t hundredthsDb);

private:
    friend class CMixerVoice;
    void Attach(CMixerVoice* v);
    void Detach(CMixerVoice* v);

    mutable std::recursive_mutex m_lock;
    uint32_t m_outRate;
    std::vector<CMixerVoice*> m_voices;
    std::vector<int32_t> m_acc;
};
