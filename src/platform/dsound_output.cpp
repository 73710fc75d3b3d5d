#include "platform/dsound_output.h"

#include <SDL.h>

#include <mutex>

#include "platform/dsound_output_internal.h"
#include "platform/mixer.h"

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

void Callback(void*, Uint8* stream, int len) {
    Mixer().Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len / 4));
}

void CloseLocked() {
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
    Mixer().SetOutRate(rate);
    SDL_PauseAudioDevice(g_dev, 0);
    return true;
}
