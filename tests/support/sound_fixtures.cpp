/*
 * Loads sound files from the fixture folder and builds WAVE files in memory. WaveBuilder gathers
 * chunks in m_body in call order, and Build puts the RIFF header in front without changing them,
 * so one builder can be built repeatedly. MakePcmWave chains a format and a data chunk, and Sine
 * makes samples that can be passed to it.
 */
#include "support/sound_fixtures.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qmtest {

namespace {
void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

Bytes LoadSoundFixture(const std::string& name) {
    std::filesystem::path dir = QM_SOUND_FIXTURE_DIR;
    std::ifstream in(dir / name, std::ios::binary);
    if (!in) return {};
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A negative claimedSize writes the real length; another value changes just the size field, not
// the bytes stored. RIFF chunks start on even offsets, so an odd body gets a pad byte that its
// size leaves out.
WaveBuilder& WaveBuilder::Chunk(const char id[4], const Bytes& body, int64_t claimedSize) {
    m_body.insert(m_body.end(), id, id + 4);
    Put32(m_body, claimedSize < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(claimedSize));
    m_body.insert(m_body.end(), body.begin(), body.end());
    if (body.size() & 1) m_body.push_back(0);
    return *this;
}

WaveBuilder& WaveBuilder::Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool withCbSize) {
    Bytes f;
    // Bytes per sample frame: 2 channels of 16 bits give 4, and at 44100 Hz 176400 bytes a second.
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * align);
    Put16(f, align);
    Put16(f, bits);
    if (withCbSize) Put16(f, 0);
    return Chunk("fmt ", f);
}

Bytes WaveBuilder::Build(const char form[4]) const {
    Bytes out = {'R', 'I', 'F', 'F'};
    // The RIFF size counts the four form bytes and the chunks, not the eight bytes before them.
    Put32(out, static_cast<uint32_t>(m_body.size() + 4));
    out.insert(out.end(), form, form + 4);
    out.insert(out.end(), m_body.begin(), m_body.end());
    return out;
}

Bytes MakePcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<int16_t>& samples) {
    Bytes data;
    for (int16_t s : samples) {
        // 8-bit WAVE samples are unsigned: -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
        if (bits == 8)
            data.push_back(static_cast<uint8_t>((s >> 8) + 128));
        else
            Put16(data, static_cast<uint16_t>(s));
    }
    return WaveBuilder().Fmt(1, channels, rate, bits, false).Data(data).Build();
}

std::vector<int16_t> Sine(uint32_t frames, uint16_t channels, uint32_t rate, double freq, double amplitude) {
    std::vector<int16_t> s;
    s.reserve(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2.0 * M_PI * freq * i / rate);
        for (uint16_t c = 0; c < channels; ++c) s.push_back(static_cast<int16_t>(std::lround(v)));
    }
    return s;
}

}  // namespace qmtest
