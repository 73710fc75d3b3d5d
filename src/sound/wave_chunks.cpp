/*
 * Walks a RIFF WAVE image in memory through mmio, copies its fmt chunk and points at its data
 * chunk. Every path after a successful open closes the handle. The data pointer refers to the
 * caller's own bytes, which must outlive the result.
 */
#include "sound/wave_chunks.h"

#include <algorithm>
#include <cstring>

#include "platform/mmio.h"

int ReadWaveChunks(const BYTE* file, DWORD size, WaveChunks* out) {
    *out = WaveChunks();
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = const_cast<char*>(reinterpret_cast<const char*>(file));
    info.cchBuffer = static_cast<LONG>(std::min<DWORD>(size, 0x7FFFFFFF));
    HMMIO h = mmioOpenA(nullptr, &info, MMIO_READ);
    if (!h) return kWaveOpenFailed;
    MMCKINFO riff{}, ck{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) {
        mmioClose(h, 0);
        return kWaveNotWave;
    }
    ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || ck.cksize < sizeof(PCMWAVEFORMAT_16)) {
        mmioClose(h, 0);
        return kWaveNoFmt;
    }
    out->format.assign(std::max<size_t>(ck.cksize, sizeof(WAVEFORMATEX)), 0);
    std::memcpy(out->format.data(), file + ck.dwDataOffset, ck.cksize);
    auto* wfx = reinterpret_cast<WAVEFORMATEX*>(out->format.data());
    // A 40-byte chunk leaves 40 - 18 = 22 extra bytes, so a cbSize of 100 is cut to 22; a 16-byte
    // chunk leaves 0.
    DWORD extra = ck.cksize > sizeof(WAVEFORMATEX) ? ck.cksize - sizeof(WAVEFORMATEX) : 0;
    if (wfx->cbSize > extra) wfx->cbSize = static_cast<WORD>(extra);
    // Leaves the fmt chunk, so the search for data starts behind it.
    mmioAscend(h, &ck, 0);
    ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        mmioClose(h, 0);
        out->format.clear();
        return kWaveNoData;
    }
    out->data = file + ck.dwDataOffset;
    out->dataSize = ck.cksize;
    mmioClose(h, 0);
    return kWaveOk;
}
