#include "platform/dsound_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/dsound_output_internal.h"
#include "platform/mixer.h"
#include "platform/winmm.h"

namespace {
std::mutex g_outLock;
bool g_manual = false;
int g_holders = 0;
bool g_sdlAudio = false;
SDL_AudioDeviceID g_dev = 0;

CMixer& Mixer() {
    static CMixer mixer(44100);
    return mixer;
}

// In virtual time the sounds move with the clock, not with the device: the
// output mixes only the frames the clock has gone on by and is silent for the
// rest, so a stream's refills see the cursors a player would.
struct VirtualPace {
    bool on = false;
    DWORD last = 0;
    uint64_t owedMs1000 = 0;  // frames owed, times 1000 over the rate
} g_pace;

// The scenario tests' recording ($QM_SCENARIO_AUDIO): exactly the frames the
// mixer produced, without the silence the device is padded with in virtual
// time, so its length is the game time it covers.
FILE* g_record = nullptr;

void MixOut(int16_t* out, uint32_t frames) {
    Mixer().Mix(out, frames);
    if (g_record) std::fwrite(out, 4, frames, g_record);
}

// Frames the virtual clock has gone on by since the last call, at most `cap`.
uint32_t TakeOwed(uint32_t cap) {
    DWORD now = timeGetTime();
    if (!g_pace.on) g_pace = VirtualPace{true, now, 0};
    g_pace.owedMs1000 += static_cast<uint64_t>(now - g_pace.last) * Mixer().OutRate();
    g_pace.last = now;
    uint32_t owed = static_cast<uint32_t>(std::min<uint64_t>(g_pace.owedMs1000 / 1000, cap));
    g_pace.owedMs1000 -= static_cast<uint64_t>(owed) * 1000;
    return owed;
}

void Callback(void*, Uint8* stream, int len) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    const uint32_t frames = static_cast<uint32_t>(len / 4);
    if (!QmIsVirtualTime()) {
        g_pace.on = false;
        MixOut(out, frames);
        return;
    }
    uint32_t owed = TakeOwed(frames);
    if (owed) MixOut(out, owed);
    std::fill(out + static_cast<size_t>(owed) * 2, out + static_cast<size_t>(frames) * 2, int16_t{0});
}

// Mixes what the clock still owes, so the recording reaches the moment the
// output closes.
void CatchUpLocked() {
    if (!g_dev || !g_record || !QmIsVirtualTime()) return;
    SDL_LockAudioDevice(g_dev);
    std::vector<int16_t> buf(2048 * 2);
    while (uint32_t owed = TakeOwed(2048)) MixOut(buf.data(), owed);
    SDL_UnlockAudioDevice(g_dev);
}

void CloseLocked() {
    CatchUpLocked();
    if (g_record) {
        std::fclose(g_record);
        g_record = nullptr;
    }
    if (g_dev) {
        SDL_CloseAudioDevice(g_dev);
        g_dev = 0;
    }
    if (g_sdlAudio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_sdlAudio = false;
    }
}
}  // namespace

void DirectSoundUseManualOutput(bool manual) {
    std::lock_guard<std::mutex> g(g_outLock);
    if (manual) CloseLocked();
    g_manual = manual;
}

CMixer* DirectSoundMixer() { return &Mixer(); }

void DirectSoundOutputCatchUp() {
    std::lock_guard<std::mutex> g(g_outLock);
    CatchUpLocked();
}

bool DirectSoundOutputIsManual() {
    std::lock_guard<std::mutex> g(g_outLock);
    return g_manual;
}

bool DirectSoundOutputOpen() {
    std::lock_guard<std::mutex> g(g_outLock);
    return g_dev != 0;
}

bool DirectSoundOutputAvailable() {
    std::lock_guard<std::mutex> g(g_outLock);
    if (g_manual || g_sdlAudio) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    g_sdlAudio = true;
    return true;
}

void DirectSoundOutputAcquire() {
    std::lock_guard<std::mutex> g(g_outLock);
    ++g_holders;
}

void DirectSoundOutputRelease() {
    std::lock_guard<std::mutex> g(g_outLock);
    if (--g_holders == 0) CloseLocked();
}

bool DirectSoundOutputOpenAt(uint32_t rate) {
    std::lock_guard<std::mutex> g(g_outLock);
    if (g_manual) {
        Mixer().SetOutRate(rate);
        return true;
    }
    if (g_dev) {
        if (Mixer().OutRate() == rate) return true;
        CatchUpLocked();
        SDL_CloseAudioDevice(g_dev);
        g_dev = 0;
    }
    if (!g_sdlAudio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        g_sdlAudio = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    // The mixer's own format is forced on SDL, which converts if it must.
    g_dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!g_dev) return false;
    if (const char* path = std::getenv("QM_SCENARIO_AUDIO"); path && *path && !g_record)
        g_record = std::fopen(path, "ab");
    Mixer().SetOutRate(rate);
    // Paced from the moment the output opens.
    g_pace = VirtualPace{QmIsVirtualTime(), timeGetTime(), 0};
    SDL_PauseAudioDevice(g_dev, 0);
    return true;
}
