// The streaming ACM decoder: MP3 data or RIFF WAVE data of any format the
// layer's ACM converts, decoded ahead into a ring of 32 converted chunks.
#pragma once

#include <vector>

#include "sound/acm.h"
#include "sound/engine_links.h"

class CMp3 : public CAcm {
public:
    static constexpr DWORD kRingChunks = 32;
    static constexpr DWORD kFramesPerChunk = 10;

    CMp3();
    ~CMp3() override;

    // The call of a streaming buffer: copies the data, opens it, decodes ahead.
    int OpenData(const BYTE* data, DWORD size);
    // RIFF WAVE (2 open failed, 4 no fmt, 5 no data) or MP3 (1 for every
    // fault of the header), then the stream's code.
    int Open(const BYTE* data, DWORD size) override;
    // 0, 2 or 3 from the refill; 1 without a ring; 99 the data has ended
    // (the rest of the request is silence).
    int CopyPcm(BYTE* destination, DWORD bytes, BOOL loop);
    // 0 decoded to the end or to a full ring, 2 the ring is full, 3 a chunk
    // gave nothing.
    int Decode(BOOL loop);
    const BYTE* NextChunk(DWORD maximum, DWORD* bytes);
    void Rewind();
    int Close();

    DWORD GetRingFill() const { return m_dwRingFill; }
    DWORD GetRingCapacity() const { return m_dwRingCapacity; }
    DWORD GetChunkSize() const { return m_dwChunkSize; }

private:
    BYTE SilenceByte() const;

    DWORD m_dwConsumed = 0;
    DWORD m_bEnd = 0;
    DWORD m_dwChunkSize = 0;
    DWORD m_dwRingFill = 0;
    std::vector<BYTE> m_DataCopy;
    const BYTE* m_pSrcStart = nullptr;
    DWORD m_dwSrcLength = 0;
    DWORD m_dwReadPos = 0;
    std::vector<BYTE> m_Ring;
    DWORD m_dwRingCapacity = 0;
    CCriticalSection m_Lock;
};
