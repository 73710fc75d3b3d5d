// One second of output from the mixer with the eleven script channels
// playing at once, in the formats the game uses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/mixer.h"

namespace {

void BM_MixElevenChannelsOneSecond(benchmark::State& state) {
    CMixer mixer(44100);
    const MixerFormat formats[] = {{2, 16, 44100}, {2, 16, 44100}, {1, 16, 22050}, {2, 16, 44100},
                                   {1, 8, 22050},  {1, 16, 22050}, {1, 16, 22050}, {1, 16, 44100},
                                   {2, 16, 48000}, {1, 16, 22050}, {1, 16, 11025}};
    std::vector<std::unique_ptr<CMixerVoice>> voices;
    for (const MixerFormat& f : formats) {
        auto v = std::make_unique<CMixerVoice>(&mixer, f, f.rate * f.channels * f.bits / 8);
        for (uint32_t i = 0; i < v->Size(); ++i) v->Data()[i] = static_cast<uint8_t>(i * 7);
        v->SetVolume(-600);
        v->Play(true);
        voices.push_back(std::move(v));
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        // As the audio callback asks for it: 1024 frames at a time.
        for (uint32_t done = 0; done < 44100; done += 1024) mixer.Mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 44100);
}
BENCHMARK(BM_MixElevenChannelsOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
