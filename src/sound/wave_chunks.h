// The fmt and data chunks of a RIFF WAVE file in memory, found with the
// layer's mmio. The format is copied into zeroed storage of at least a full
// WAVEFORMATEX, its extra-size field cut to the bytes the chunk holds, so a
// 16-byte PCM chunk or a lying size never reads past the data.
#pragma once

#include <vector>

#include "platform/mmio_wave.h"

struct WaveChunks {
    std::vector<BYTE> format;  // WAVEFORMATEX and its extra bytes
    const BYTE* data = nullptr;
    DWORD dataSize = 0;

    const WAVEFORMATEX* Format() const { return reinterpret_cast<const WAVEFORMATEX*>(format.data()); }
};

enum WaveChunksResult {
    kWaveOk = 0,
    kWaveOpenFailed = 2,  // mmioOpen refused the memory
    kWaveNotWave = 3,     // no RIFF WAVE form
    kWaveNoFmt = 4,
    kWaveNoData = 5,
};

int ReadWaveChunks(const BYTE* file, DWORD size, WaveChunks* out);
