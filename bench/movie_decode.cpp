// One 800x600 frame of the demo's opening movie decoded and converted into a
// 32-bit surface, and the conversion alone, beside a plain memcpy of the
// same frame so the ratio to memory speed shows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame_memcpy.h"
#include "platform/movie_file.h"

#ifndef QM_GAME_DIR
#define QM_GAME_DIR "game"  // without the demo build: run it from the build folder
#endif

namespace {

constexpr int W = 800, H = 600;
const std::string kMovie = std::string(QM_GAME_DIR) + "/Movie/op.mpg";

void MovieDecodeAndConvertFrame(benchmark::State& state) {
    QmMovieFile movie;
    if (!movie.Open(kMovie.c_str()) || movie.Width() != W || movie.Height() != H) {
        state.SkipWithError("the demo movie is not there");
        return;
    }
    std::vector<uint8_t> frame(size_t(W) * H * 4);
    int64_t t = 0;
    for (auto _ : state) {
        t += 400000;  // the next frame at 25 a second
        if (movie.VideoEnded()) {
            state.PauseTiming();
            movie.Seek(0);
            t = 400000;
            state.ResumeTiming();
        }
        movie.AdvanceTo(t);
        movie.Convert(frame.data(), W * 4, W, H, 8888);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(MovieDecodeAndConvertFrame)->Unit(benchmark::kMicrosecond);

void MovieConvertFrame(benchmark::State& state) {
    QmMovieFile movie;
    if (!movie.Open(kMovie.c_str())) {
        state.SkipWithError("the demo movie is not there");
        return;
    }
    movie.AdvanceTo(20000000);
    std::vector<uint8_t> frame(size_t(W) * H * 4);
    for (auto _ : state) {
        movie.Convert(frame.data(), W * 4, W, H, uint32_t(state.range(0)));
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(MovieConvertFrame)->Arg(8888)->Arg(565)->Unit(benchmark::kMicrosecond);

BENCHMARK(frame_memcpy::Benchmark)->Name("Memcpy")->Unit(benchmark::kMicrosecond);

}  // namespace
