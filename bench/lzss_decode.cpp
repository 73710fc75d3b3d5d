// LZSS decoding speed of the archive reader, on a picture-like and on a
// hard-to-compress input, beside a frame memcpy (800x600x4).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/archive.h"
#include "engine/format_keys.h"
#include "exm_writer.h"

#ifndef QM_GAME_DIR
#define QM_GAME_DIR "game"  // without the demo build: run it from the build folder
#endif

namespace {

std::vector<uint8_t> PictureLike(size_t size) {
    std::vector<uint8_t> out(size);
    // i / 3 is the pixel and % 800 its column, giving a ramp from 0 to 254 across each row; the
    // three channels are offset by 0, 40 and 80 and wrap past 255. Column 400 gives 127, 167, 207.
    // All rows are equal, so the packer finds plenty of repeats.
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>((i / 3 % 800) * 255 / 800 + (i % 3) * 40);
    return out;
}

std::vector<uint8_t> Noise(size_t size) {
    std::vector<uint8_t> out(size);
    uint32_t x = 1;
    // A linear congruential generator modulo 2^32. Bits 16 to 23 are taken because the lowest bits
    // of such a generator repeat after short periods. The first byte is 198, and the sequence is
    // the same on each run.
    for (uint8_t& b : out) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
    return out;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& input) {
    // Packing happens once, outside the timed loop, so only decoding is measured.
    std::vector<uint8_t> packed = exm::EncodeLzss(input.data(), input.size());
    std::vector<uint8_t> out(input.size());
    for (auto _ : state) {
        CArchive::DecodeLzss(packed.data(), static_cast<UINT>(packed.size()), out.data(), static_cast<UINT>(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts decoded bytes, not packed ones, so inputs that pack differently can still be
    // compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

// A full-screen 24-bit picture.
void BM_LzssDecodePicture(benchmark::State& state) { Decode(state, PictureLike(800 * 600 * 3)); }
void BM_LzssDecodeNoise(benchmark::State& state) { Decode(state, Noise(800 * 600 * 3)); }

// Every picture of the demo's picture archive, as stored.
void BM_LzssDecodeDemoPictures(benchmark::State& state) {
    const std::string path = std::string(QM_GAME_DIR) + "/data01.exm";
    CArchive archive;
    archive.SetKey(kArchiveDirectoryKey);
    // An archive without compression is turned away too, since its stored bytes would be no input
    // for DecodeLzss.
    if (!archive.Open(path.c_str()) || !archive.IsCompressed()) {
        state.SkipWithError("the demo's picture archive is not there");
        return;
    }
    // One archive entry held in memory: its bytes as stored and a buffer of the decoded size. All
    // disk reading is done before the timing starts.
    struct File {
        std::vector<uint8_t> stored;
        std::vector<uint8_t> out;
    };
    std::vector<File> files;
    std::ifstream in(path, std::ios::binary);
    size_t bytes = 0;
    for (const auto& [name, e] : archive.GetDirectory()) {
        File f{std::vector<uint8_t>(e.storedSize), std::vector<uint8_t>(e.decodedSize)};
        in.seekg(e.offset);
        in.read(reinterpret_cast<char*>(f.stored.data()), e.storedSize);
        bytes += e.decodedSize;
        files.push_back(std::move(f));
    }
    for (auto _ : state) {
        // One iteration decodes every entry, so the reported time is for the whole archive, not
        // for one picture.
        for (File& f : files)
            CArchive::DecodeLzss(f.stored.data(), UINT(f.stored.size()), f.out.data(), UINT(f.out.size()));
        benchmark::ClobberMemory();
    }
    state.counters["files"] = double(files.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_Memcpy(benchmark::State& state) {
    // This frame has 4 bytes per pixel, 1,920,000 in all, while the synthetic pictures have 3, or
    // 1,440,000. Allow for that third when comparing times.
    std::vector<uint8_t> src(size_t(800) * 600 * 4, 7), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
    }
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodeNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecodeDemoPictures)->Unit(benchmark::kMillisecond);
