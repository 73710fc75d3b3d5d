// The yardstick every benchmark states its figures against: a plain memcpy
// of one 800x600 frame of 4-byte pixels, timed in the same program.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace frame_memcpy {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr size_t kBytes = size_t{kWidth} * kHeight * 4;

// Seconds for one frame's memcpy: the best of several runs of 20, measured
// once per program.
inline double Seconds() {
    static const double seconds = [] {
        std::vector<uint8_t> a(kBytes, 7), b(a.size());
        double best = 1e9;
        for (int run = 0; run < 50; ++run) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 20; ++i) {
                std::memcpy(b.data(), a.data(), a.size());
                benchmark::ClobberMemory();
            }
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 20);
        }
        return best;
    }();
    return seconds;
}

inline double Microseconds() { return Seconds() * 1e6; }

// The memcpy as a benchmark of its own, shown beside the others.
inline void Benchmark(benchmark::State& state) {
    std::vector<uint8_t> src(kBytes, 7), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

}  // namespace frame_memcpy
