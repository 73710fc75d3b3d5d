// Sounds for the sound tests: small encoded files committed beside this
// helper (made with the ffmpeg command line, see sound_data/README.md) and
// RIFF WAVE files built in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmtest {

using Bytes = std::vector<uint8_t>;

// The bytes of sound_data/<name>; empty when the file is missing.
Bytes LoadSoundFixture(const std::string& name);

// A RIFF WAVE file put together chunk by chunk, so tests can leave chunks
// out, lie about their sizes or cut the file short.
class WaveBuilder {
public:
    WaveBuilder& Chunk(const char id[4], const Bytes& body, int64_t claimedSize = -1);
    WaveBuilder& Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool withCbSize = true);
    WaveBuilder& Data(const Bytes& body, int64_t claimedSize = -1) { return Chunk("data", body, claimedSize); }
    Bytes Build(const char form[4] = "WAVE") const;

private:
    Bytes m_body;
};

// A PCM WAVE whose samples are given as 16-bit values (8-bit files store
// value / 256 + 128).
Bytes MakePcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<int16_t>& samples);
// Interleaved 16-bit samples of a sine of the given amplitude.
std::vector<int16_t> Sine(uint32_t frames, uint16_t channels, uint32_t rate, double freq, double amplitude);

}  // namespace qmtest
