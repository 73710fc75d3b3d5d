/*
 * Voices register with a mixer, and each Mix call has them add resampled, gain-scaled frames to a
 * shared 32-bit accumulator before one limiting pass writes the 16-bit output. Play, Stop and the
 * setters only change state that the next Mix reads. One recursive mutex, owned by the mixer,
 * guards that state, so a setter waits while a mix is running. Voices are held by raw pointer:
 * whichever of voice and mixer is destroyed first breaks the link to the other.
 */
#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace {
// A write cursor this far ahead of the play cursor: what the output may
// already have taken.
constexpr uint32_t kWriteLeadMs = 10;

// Sums above the knee are bent smoothly toward full scale and never reach
// it, so voices and music together never clip; below it the mix is exact.
constexpr int32_t kLimiterKnee = 24576;

// The bend starts at the knee with slope 1, so there is no audible step there. A sum of 32767
// gives over = 1 and comes out as 24576 + 4095 = 28671; negative sums mirror this.
inline int16_t Limit(int32_t x) {
    const int32_t magnitude = x < 0 ? -x : x;
    if (magnitude <= kLimiterKnee) return static_cast<int16_t>(x);
    const double room = 32767.0 - kLimiterKnee;
    const double over = (magnitude - kLimiterKnee) / room;
    const int32_t bent = kLimiterKnee + static_cast<int32_t>(room * over / (1.0 + over));
    return static_cast<int16_t>(x < 0 ? -bent : bent);
}

// Both widths come out on the 16-bit scale, so one gain path serves them: 8-bit 0x80 becomes 0 and
// 255 becomes 32512. 16-bit samples are read low byte first.
inline int32_t SampleAt(const uint8_t* p, uint16_t bits) {
    if (bits == 8) return (static_cast<int32_t>(p[0]) - 128) << 8;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}
}  // namespace

// Dividing by 2000 turns hundredths of a decibel into a power of ten for amplitude: -2000 (-20 dB)
// gives 0.1, or 6554. The result never exceeds 65536, so a voice is never amplified.
int32_t CMixer::GainOf(int32_t hundredthsDb) {
    if (hundredthsDb <= -10000) return 0;
    if (hundredthsDb >= 0) return 65536;
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

CMixerVoice::CMixerVoice(CMixer* mixer, const MixerFormat& format, uint32_t bytes)
    : m_pMixer(mixer), m_format(format) {
    m_blockAlign = static_cast<uint32_t>(format.channels) * (format.bits / 8);
    // Keeps the division below valid for a format with no channels or fewer than 8 bits.
    if (m_blockAlign == 0) m_blockAlign = 1;
    // A trailing partial frame is dropped: 10 bytes of 16-bit stereo make 2 playable frames.
    m_frames = bytes / m_blockAlign;
    // The bytes are silence until written: 0x80 for unsigned 8-bit samples.
    m_data.assign(bytes, format.bits == 8 ? 0x80 : 0);
    // Attaching comes last because a mix on another thread may read the voice from here on.
    if (m_pMixer) m_pMixer->Attach(this);
}

CMixerVoice::~CMixerVoice() {
    // Detach waits for a running mix, so the sample bytes are not freed while being read.
    if (m_pMixer) m_pMixer->Detach(this);
}

// Resumes from the current position without rewinding; on a voice already playing it only changes
// the looping flag. A voice without a whole frame never starts.
void CMixerVoice::Play(bool looping) {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    m_bLooping = looping;
    m_bPlaying = m_frames > 0;
}

void CMixerVoice::Stop() {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    m_bPlaying = false;
}

bool CMixerVoice::IsPlaying() const {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    return m_bPlaying;
}

bool CMixerVoice::IsLooping() const {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    return m_bPlaying && m_bLooping;
}

void CMixerVoice::SetPosition(uint32_t bytes) {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    uint64_t frame = bytes / m_blockAlign;
    // Keeps m_pos below the end, which MixInto relies on when it indexes the samples.
    if (frame >= m_frames) frame = 0;
    m_pos = frame << 32;
}

void CMixerVoice::GetPosition(uint32_t* play, uint32_t* write) const {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    uint32_t frame = static_cast<uint32_t>(m_pos >> 32);
    uint32_t p = frame * m_blockAlign;
    uint32_t w = p;
    if (m_bPlaying && m_frames > 0) {
        uint32_t rate = m_frequency ? m_frequency : m_format.rate;
        uint32_t lead = static_cast<uint32_t>((static_cast<uint64_t>(rate) * kWriteLeadMs + 999) / 1000);
        // The cap keeps the write cursor from lapping the play cursor in a short buffer. At 44100
        // the uncapped lead is 441 frames.
        lead = std::min(lead, m_frames - 1);
        w = ((frame + lead) % m_frames) * m_blockAlign;
    }
    if (play) *play = p;
    if (write) *write = w;
}

void CMixerVoice::SetVolume(int32_t v) {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    m_volume = std::clamp(v, -10000, 0);
    UpdateGains();
}

int32_t CMixerVoice::GetVolume() const {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    return m_volume;
}

void CMixerVoice::SetPan(int32_t pan) {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    m_pan = std::clamp(pan, -10000, 10000);
    UpdateGains();
}

int32_t CMixerVoice::GetPan() const {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    return m_pan;
}

void CMixerVoice::SetFrequency(uint32_t rate) {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    m_frequency = rate;
}

uint32_t CMixerVoice::GetFrequency() const {
    std::lock_guard<std::recursive_mutex> g(m_pMixer->m_lock);
    return m_frequency ? m_frequency : m_format.rate;
}

// With volume -600 and pan 1000, left gets -1600 and right stays at -600. Sums below -10000 are
// silent in GainOf.
void CMixerVoice::UpdateGains() {
    // Pan attenuates the side away from it, in the same decibel units.
    int32_t left = m_volume + (m_pan > 0 ? -m_pan : 0);
    int32_t right = m_volume + (m_pan < 0 ? m_pan : 0);
    m_gainL = CMixer::GainOf(left);
    m_gainR = CMixer::GainOf(right);
}

void CMixerVoice::MixInto(int32_t* acc, uint32_t frames, uint32_t outRate) {
    if (!m_bPlaying || m_frames == 0) return;
    const uint32_t rate = m_frequency ? m_frequency : m_format.rate;
    // Rounded up, so whole source frames are reached on time, never late.
    const uint64_t step = ((static_cast<uint64_t>(rate) << 32) + outRate - 1) / outRate;
    const uint64_t end = static_cast<uint64_t>(m_frames) << 32;
    const uint8_t* base = m_data.data();
    const uint32_t ba = m_blockAlign;
    const uint16_t bits = m_format.bits;
    const bool stereo = m_format.channels == 2;
    const int32_t gl = m_gainL, gr = m_gainR;
    const uint32_t sb = bits / 8;

    for (uint32_t i = 0; i < frames; ++i) {
        uint32_t idx = static_cast<uint32_t>(m_pos >> 32);
        uint32_t next = idx + 1;
        // The last frame blends into the first when looping, which avoids a click at the seam;
        // otherwise it is held.
        if (next >= m_frames) next = m_bLooping ? 0 : idx;
        int32_t frac = static_cast<int32_t>((m_pos >> 16) & 0xFFFF);
        const uint8_t* a = base + static_cast<size_t>(idx) * ba;
        const uint8_t* b = base + static_cast<size_t>(next) * ba;
        int32_t l0 = SampleAt(a, bits), l1 = SampleAt(b, bits);
        int32_t l = l0 + (((l1 - l0) * frac) >> 16);
        int32_t r = l;
        if (stereo) {
            int32_t r0 = SampleAt(a + sb, bits), r1 = SampleAt(b + sb, bits);
            r = r0 + (((r1 - r0) * frac) >> 16);
        }
        // The product needs 64 bits: -32768 at full gain is already -2^31, and a positive sample
        // near that size leaves no headroom.
        acc[2 * i] += static_cast<int32_t>((static_cast<int64_t>(l) * gl) >> 16);
        acc[2 * i + 1] += static_cast<int32_t>((static_cast<int64_t>(r) * gr) >> 16);
        m_pos += step;
        if (m_pos >= end) {
            if (m_bLooping) {
                // The remainder keeps the overshoot, so a 4-frame loop passing 4.25 continues at
                // 0.25 and stays in pitch, even if one step spans several loops.
                m_pos %= end;
            } else {
                // A buffer played once stops by itself at its end.
                m_pos = 0;
                // The rest of the accumulator is left as it was, so the voice adds silence from
                // here, and the next Play starts at the beginning.
                m_bPlaying = false;
                return;
            }
        }
    }
}

// The rate is a divisor in MixInto, so zero is replaced here and ignored in SetOutRate.
CMixer::CMixer(uint32_t outRate) : m_outRate(outRate ? outRate : 44100) {}

CMixer::~CMixer() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // Voices may outlive the mixer; the null tells their destructors not to detach.
    for (CMixerVoice* v : m_voices) v->m_pMixer = nullptr;
    m_voices.clear();
}

void CMixer::SetOutRate(uint32_t rate) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (rate) m_outRate = rate;
}

void CMixer::Attach(CMixerVoice* v) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_voices.push_back(v);
}

void CMixer::Detach(CMixerVoice* v) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), v), m_voices.end());
}

size_t CMixer::VoiceCount() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_voices.size();
}

// The caller provides room for frames * 2 samples. Limiting happens once, after all voices are
// summed, so their order does not affect the result; with no voices the output is silence.
void CMixer::Mix(int16_t* out, uint32_t frames) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_acc.assign(static_cast<size_t>(frames) * 2, 0);
    for (CMixerVoice* v : m_voices) v->MixInto(m_acc.data(), frames, m_outRate);
    for (size_t i = 0; i < m_acc.size(); ++i)
        out[i] = Limit(m_acc[i]);
}
