// The WAVE, MP3 and Ogg openers on outside bytes, each followed by a short
// decode, as a static or streaming buffer would do with them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/acm.h"
#include "sound/mp3.h"
#include "sound/ogg_vorbis.h"
#include "sound/wave_chunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs over 1 MiB (1 << 20 bytes) are skipped, which also keeps the size well inside a
    // DWORD.
    if (size > (1 << 20)) return 0;
    const DWORD n = static_cast<DWORD>(size);
    std::vector<BYTE> out(64 * 1024);

    WaveChunks wave;
    // PCM data needs no decoding, so only a file that parses and names another format goes on to
    // the decoder.
    if (ReadWaveChunks(data, n, &wave) == kWaveOk && wave.Format()->wFormatTag != WAVE_FORMAT_PCM) {
        CAcm acm;
        // The decoded size depends on the input, so it is held to 8 MiB before a buffer of that
        // size is allocated.
        if (acm.OpenStream(wave.Format(), wave.data, wave.dataSize) == 0 && acm.GetDstSize() <= (8u << 20)) {
            std::vector<BYTE> pcm(acm.GetDstSize());
            acm.ConvertAll(pcm.data());
        }
    }
    {
        CAcm acm;
        if (acm.Open(data, n) == 0 && acm.GetDstSize() <= (8u << 20)) {
            std::vector<BYTE> pcm(acm.GetDstSize());
            acm.ConvertAll(pcm.data());
        }
    }
    {
        CMp3 mp3;
        if (mp3.OpenData(data, n) == 0) {
            // The last argument alternates 0, 1, 0, 1, so both settings run on one stream; a
            // return of 99 stops early.
            for (int i = 0; i < 4; ++i)
                if (mp3.CopyPcm(out.data(), static_cast<DWORD>(out.size()), i & 1) == 99) break;
            mp3.Rewind();
            mp3.CopyPcm(out.data(), 1000, FALSE);
        }
    }
    {
        COggVorbis ogg;
        if (ogg.Open(data, n) == 0) {
            for (int i = 0; i < 4; ++i)
                if (ogg.Read(out.data(), static_cast<DWORD>(out.size()), i & 1) == 99) break;
            ogg.Seek(0);
        }
    }
    return 0;
}
