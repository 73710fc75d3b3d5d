// Sound recipes: music loops, interface sounds, effects and voice lines are
// synthesised here and encoded with the ffmpeg program (bit-exact output).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "demobuild.h"

namespace demo {

namespace {

constexpr float kPi = 3.14159265f;

// While tones are being mixed, samples may exceed the range; Normalise brings them back before
// output. samples.size() is frames times channels.
struct Pcm {
    int rate = 22050;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
};

// Semitone 9 is the A at 440 Hz, so 0 gives about 261.6; negative numbers go lower, -12 being one
// octave down.
float NoteHz(int semitone) {
    return 440.0f * std::pow(2.0f, (semitone - 9) / 12.0f);  // 0 = C4
}

// Adds a plucked or bowed tone; positions wrap so that a loop joins cleanly.
void Tone(Pcm& p, double start, double dur, float hz, float gain, float attack, float decay, float pan, bool wrap,
          int harmonics = 3) {
    const int frames = int(p.samples.size()) / p.channels;
    // The tail runs for three decay times after dur, by when it has fallen to about 5 %: dur 0.5
    // and decay 0.25 sound for 1.25 seconds.
    const int s0 = int(start * p.rate), n = int((dur + decay * 3) * p.rate);
    for (int i = 0; i < n; ++i) {
        int at = s0 + i;
        // Past the end, a looping sound continues at its start, while a single one is cut off.
        if (at >= frames) {
            if (!wrap) break;
            at %= frames;
        }
        float t = float(i) / p.rate;
        float env = t < attack ? t / attack : (t < dur ? 1.0f : std::exp(-(t - dur) / decay));
        // A short attack marks a plucked tone, which fades from the start; a slower one holds its
        // level until dur.
        if (attack < 0.02f) env *= std::exp(-t / (dur + decay));
        float v = 0;
        for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * kPi * hz * h * t) / (h * h);
        v *= gain * env;
        // pan runs from -1, left, to 1, right: 0.5 gives the weights 0.35 and 1.05.
        if (p.channels == 2) {
            p.samples[size_t(at) * 2] += v * (1 - pan) * 0.7f;
            p.samples[size_t(at) * 2 + 1] += v * (1 + pan) * 0.7f;
        } else {
            p.samples[at] += v;
        }
    }
}

void Normalise(Pcm& p, float peak) {
    // Starting above zero keeps a silent buffer from causing a division by zero.
    float m = 1e-6f;
    for (float v : p.samples) m = std::max(m, std::fabs(v));
    for (float& v : p.samples) v *= peak / m;
}

// A loop of chords, bass, an arpeggio and a pentatonic melody.
Pcm Music(const Recipe& r) {
    Pcm p;
    p.rate = 44100;
    p.channels = 2;
    const int bars = r.GetInt("bars", 8), tempo = r.GetInt("tempo", 84), key = r.GetInt("key", 2);
    // A whole number of 4-beat bars: 8 bars at tempo 84 last 32 * 60 / 84, about 22.9 seconds.
    // Tones wrap at this length, so the tails of the last bar sound in the first.
    const double beat = 60.0 / tempo, length = bars * 4 * beat;
    p.samples.assign(size_t(length * p.rate) * 2, 0.0f);
    static const int progressions[3][4] = {{0, 9, 5, 7}, {0, 5, 9, 7}, {9, 5, 0, 7}};
    const int* prog = progressions[r.GetInt("progression", 0) % 3];
    const bool minor = r.Get("mode") == "minor";
    Rand rnd(uint32_t(r.GetInt("seed", 1)));
    static const int penta[5] = {0, 2, 4, 7, 9};
    int step = 2;
    for (int bar = 0; bar < bars; ++bar) {
        int root = key + prog[bar % 4] - (minor ? 3 : 0);
        // In major the chord on 9 is the minor one. In minor mode the roots move down 3 semitones
        // and the inequality flips, so that chord becomes major and the others minor.
        bool minorChord = (prog[bar % 4] == 9) != minor;
        int third = minorChord ? 3 : 4;
        double t0 = bar * 4 * beat;
        for (int n : {0, third, 7}) Tone(p, t0, 4 * beat - 0.05, NoteHz(root + n - 12), 0.10f, 0.5f, 0.6f, 0.2f * (n - 3) / 4, true, 2);
        Tone(p, t0, 2 * beat, NoteHz(root - 24), 0.22f, 0.01f, 0.4f, 0, true, 2);
        Tone(p, t0 + 2 * beat, 2 * beat, NoteHz(root - 24 + 7), 0.18f, 0.01f, 0.4f, 0, true, 2);
        for (int e = 0; e < 8; ++e) {
            int n = (e % 4 == 3) ? 12 : (e % 4) * (e % 2 ? third : 7) / 2;
            Tone(p, t0 + e * beat / 2, beat / 2, NoteHz(root + n), 0.05f, 0.005f, 0.25f, e % 2 ? 0.5f : -0.5f, true);
        }
        for (int q = 0; q < 4; ++q) {
            // The draw comes first even on beat 0, which is never a rest, and a rest draws no
            // further numbers. Changing this order changes the melody for a given seed.
            if (rnd.Unit() < 0.25f && q != 0) continue;
            // A random walk of at most 2 steps at a time, held to 0..9, which is two octaves of
            // the five-note scale: step 7 is penta[2] plus 12, or 16 semitones above key in major.
            step = std::clamp(step + int(rnd.Next() % 5) - 2, 0, 9);
            int n = key + penta[step % 5] + 12 * (step / 5) + (minor ? -3 : 0);
            double d = (rnd.Unit() < 0.3f ? 2 : 1) * beat;
            Tone(p, t0 + q * beat, d * 0.9, NoteHz(n + 12), 0.16f, 0.01f, 0.5f, 0.1f, true);
        }
    }
    Normalise(p, 0.7f);
    return p;
}

// Interface and effect sounds.
Pcm Effect(const Recipe& r) {
    Pcm p;
    const std::string& k = r.kind;
    const float ms = float(r.GetInt("ms", 200));
    p.samples.assign(size_t(ms / 1000 * p.rate), 0.0f);
    Rand rnd(uint32_t(r.GetInt("seed", 3)));
    const float hz = float(r.GetInt("freq", 880));
    if (k == "blip") {
        Tone(p, 0, ms / 2000, hz, 0.6f, 0.002f, ms / 3000, 0, false, 2);
    } else if (k == "click") {
        Tone(p, 0, 0.01, hz, 0.7f, 0.001f, 0.02f, 0, false, 4);
        Tone(p, 0.03, 0.02, hz * 1.5f, 0.5f, 0.001f, 0.04f, 0, false, 2);
    } else if (k == "back") {
        Tone(p, 0, 0.04, hz * 1.5f, 0.5f, 0.002f, 0.04f, 0, false, 2);
        Tone(p, 0.06, 0.05, hz, 0.5f, 0.002f, 0.06f, 0, false, 2);
    } else if (k == "chime" || k == "bell") {
        // Three notes 0.07 seconds apart ring into one another: from a freq of 880 they are 880,
        // 1108.8 and 1337.6 Hz.
        for (int i = 0; i < 3; ++i) Tone(p, i * 0.07, 0.05, hz * (1 + i * 0.26f), 0.4f, 0.002f, ms / 2500, 0, false, 3);
    } else if (k == "thud") {
        for (size_t i = 0; i < p.samples.size(); ++i) {
            float t = float(i) / p.rate;
            p.samples[i] = (std::sin(2 * kPi * (60 + 40 * std::exp(-t * 20)) * t) + 0.3f * (rnd.Unit() * 2 - 1)) *
                           std::exp(-t * 9);
        }
    } else if (k == "noise") {
        // filtered noise; "rain" stays even so that it loops, "swoosh" swells and fades
        float lp = 0, lp2 = 0;
        const bool rain = r.Get("shape") == "rain";
        const float cut = rain ? 0.35f : 0.08f;
        for (size_t i = 0; i < p.samples.size(); ++i) {
            float t = float(i) / p.samples.size();
            // Each step moves the filter by the share cut towards its input, which dulls the
            // noise. lp2 filters lp once more and comes out weaker, hence the factor 3 below.
            lp += cut * (rnd.Unit() * 2 - 1 - lp);
            lp2 += cut * (lp - lp2);
            float env = rain ? 1.0f : std::sin(kPi * t) * std::sin(kPi * t);
            p.samples[i] = (rain ? lp : lp2 * 3) * env;
        }
        if (rain) {
            // cross-fade the end into the start for a seamless loop
            size_t n = p.samples.size(), f = n / 8;
            // At i = 0 the result is sample n - f, the natural successor of the last one kept, so
            // the loop joins without a step. Of 8000 samples, 1000 are blended in and then dropped
            // from the end, leaving 7000.
            for (size_t i = 0; i < f; ++i) {
                float a = float(i) / f;
                p.samples[i] = p.samples[i] * a + p.samples[n - f + i] * (1 - a);
            }
            p.samples.resize(n - f);
        }
    }
    Normalise(p, 0.8f);
    return p;
}

// A voice line: syllables of a pulse voice shaped by two vowel formants.
Pcm Voice(const Recipe& r) {
    Pcm p;
    const int syllables = r.GetInt("syllables", 8);
    const float pitch = float(r.GetInt("pitch", 240));
    const float syl = 0.14f;
    p.samples.assign(size_t((syllables * syl + 0.3f) * p.rate), 0.0f);
    Rand rnd(uint32_t(r.GetInt("seed", 5)));
    static const float vowels[5][2] = {{800, 1200}, {350, 2300}, {300, 800}, {450, 1900}, {500, 900}};
    // The phase and the filter memory run on across syllables, so the pulses and the resonance do
    // not restart at the joins.
    float phase = 0;
    float y1[2] = {0, 0}, y2[2] = {0, 0};
    for (int s = 0; s < syllables; ++s) {
        const float* v = vowels[rnd.Next() % 5];
        const float rise = (s == syllables - 1) ? -0.15f : rnd.Range(-0.08f, 0.1f);
        const int n = int(syl * p.rate), at = int((0.1f + s * syl) * p.rate);
        for (int i = 0; i < n && at + i < int(p.samples.size()); ++i) {
            float t = float(i) / n;
            float f0 = pitch * (1 + rise * t) * (1 + 0.03f * std::sin(t * 9));
            phase += f0 / p.rate;
            float src = phase - std::floor(phase) < 0.12f ? 1.0f : 0.0f;  // glottal pulses
            float out = 0;
            for (int f = 0; f < 2; ++f) {
                // two-pole resonators at the formants
                float w = 2 * kPi * v[f] / p.rate, rr = 0.97f;
                // rr below 1 makes the ringing die away; at 1 or more the output would not settle.
                // y2 must take the old y1 before y1 is overwritten.
                float y = src + 2 * rr * std::cos(w) * y1[f] - rr * rr * y2[f];
                y2[f] = y1[f];
                y1[f] = y;
                out += y * (f ? 0.5f : 1.0f);
            }
            float env = std::sin(kPi * t);
            p.samples[at + i] += out * env;
        }
    }
    Normalise(p, 0.7f);
    return p;
}

Bytes PcmToWave(const Pcm& p, int bits) {
    const uint32_t frames = uint32_t(p.samples.size() / p.channels);
    const uint32_t block = uint32_t(p.channels * bits / 8), data = frames * block;
    Bytes w(44 + data);
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) w[at + i] = uint8_t(v >> (8 * i));
    };
    std::copy_n("RIFF", 4, w.begin());
    // The RIFF size leaves out its own 8-byte head: 44 + data - 8.
    put(4, 36 + data, 4);
    std::copy_n("WAVEfmt ", 8, w.begin() + 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, uint32_t(p.channels), 2);
    put(24, uint32_t(p.rate), 4);
    put(28, uint32_t(p.rate) * block, 4);
    put(32, block, 2);
    put(34, uint32_t(bits), 2);
    std::copy_n("data", 4, w.begin() + 36);
    put(40, data, 4);
    for (size_t i = 0; i < p.samples.size(); ++i) {
        float v = std::clamp(p.samples[i], -1.0f, 1.0f);
        // 8-bit WAVE samples are unsigned around 128, so -1..1 becomes 1..255; 16-bit ones are
        // signed, and the mask keeps the two low bytes of a negative value.
        if (bits == 8)
            w[44 + i] = uint8_t(std::lround(v * 127) + 128);
        else
            put(44 + i * 2, uint32_t(int16_t(std::lround(v * 32767))) & 0xFFFF, 2);
    }
    return w;
}

bool Encode(BuildContext& ctx, const Pcm& p, const std::string& format, const std::string& name, Bytes* out) {
    if (format == "pcm" || format == "pcm8") {
        *out = PcmToWave(p, format == "pcm8" ? 8 : 16);
        return true;
    }
    // The file names are fixed, so calls that share a workDir must not run at the same time.
    const std::string in = ctx.workDir + "/snd_in.wav", res = ctx.workDir + "/snd_out";
    if (!WriteFile(in, PcmToWave(p, 16))) return false;
    // Metadata is dropped and the bitexact flags are set so that the output does not pick up
    // varying tags or version strings.
    std::vector<std::string> cmd = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", in,
                                    "-map_metadata", "-1", "-fflags", "+bitexact", "-flags", "+bitexact"};
    std::string ext;
    if (format == "ogg") {
        cmd.insert(cmd.end(), {"-c:a", "libvorbis", "-q:a", "1", "-f", "ogg"});
    } else if (format == "mp3") {
        cmd.insert(cmd.end(), {"-c:a", "libmp3lame", "-b:a", "64k", "-id3v2_version", "0", "-write_id3v1", "0",
                               "-write_xing", "0", "-f", "mp3"});
    } else if (format == "adpcm_ms" || format == "adpcm_ima") {
        cmd.insert(cmd.end(), {"-c:a", format == "adpcm_ms" ? "adpcm_ms" : "adpcm_ima_wav", "-f", "wav"});
    } else {
        std::fprintf(stderr, "demobuild: %s: unknown sound format %s\n", name.c_str(), format.c_str());
        return false;
    }
    cmd.push_back(res);
    if (RunProgram(cmd) != 0) {
        std::fprintf(stderr, "demobuild: ffmpeg could not encode %s\n", name.c_str());
        return false;
    }
    return ReadFile(res, out);
}

}  // namespace

bool BuildSound(BuildContext& ctx, const Recipe& r) {
    Pcm p;
    if (r.kind == "music")
        p = Music(r);
    else if (r.kind == "voice")
        p = Voice(r);
    else
        p = Effect(r);
    if (p.samples.empty()) {
        std::fprintf(stderr, "demobuild: sounds.txt:%d: nothing to play in %s\n", r.line, r.name.c_str());
        return false;
    }
    // An explicit format wins over the file ending. Without one, a .wav name means pcm and other
    // endings pass as they are; a name with no dot gives an empty format, which Encode rejects.
    std::string format = r.Get("format");
    if (format.empty()) {
        auto dot = r.name.rfind('.');
        std::string ext = dot == std::string::npos ? "" : r.name.substr(dot + 1);
        format = ext == "wav" ? "pcm" : ext;
    }
    Bytes out;
    if (!Encode(ctx, p, format, r.name, &out)) return false;
    ctx.data.sounds[r.name] = std::move(out);
    return true;
}

// The movie's sound: a slow swell on the main chord.
bool WriteMovieSound(const std::string& path, double seconds, const std::vector<double>& marks) {
    Pcm p;
    p.rate = 44100;
    p.channels = 2;
    p.samples.assign(size_t(seconds * p.rate) * 2, 0.0f);
    // 0.2 + (seconds - 1.4) + three decays of 0.4 makes seconds, so the chord has faded out as the
    // track ends. The four notes are spread from pan -0.5 to 0.5.
    for (int n : {2, 6, 9, 14}) Tone(p, 0.2, seconds - 1.4, NoteHz(n), 0.2f, 1.2f, 0.4f, (n - 8) / 12.0f, false, 3);
    Tone(p, 0.0, seconds - 1.0, NoteHz(-22), 0.3f, 0.8f, 0.4f, 0, false, 2);
    // The pad stays soft so that each beep stands well above it: a beep
    // starts on the sample where its flash is due.
    Normalise(p, 0.15f);
    const double kPi = 3.14159265358979323846;
    for (double at : marks) {
        // Adding 0.5 rounds to the nearest frame: a mark at 1.0 second starts on frame 44100. A
        // beep that runs past the end is cut by the loop condition.
        const size_t s0 = size_t(at * p.rate + 0.5), n = size_t(0.08 * p.rate);
        for (size_t i = 0; i < n && (s0 + i) * 2 + 1 < p.samples.size(); ++i) {
            // Added after Normalise, so the level is known: 0.15 + 0.55 gives at most 0.70 and
            // does not clip while beeps do not overlap. The phase starts at zero for each beep.
            float v = 0.55f * float(std::sin(2 * kPi * 2000.0 * double(i) / p.rate));
            p.samples[(s0 + i) * 2] += v;
            p.samples[(s0 + i) * 2 + 1] += v;
        }
    }
    return WriteFile(path, PcmToWave(p, 16));
}

}  // namespace demo
