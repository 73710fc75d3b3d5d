// One ACM conversion of a whole sound (static buffers of MP3 and non-PCM
// WAVE data), chunk conversions for the streaming decoder, and the parse of
// an MP3 file's first frame header into an MPEG layer-3 wave format.
#pragma once

#include <vector>

#include "platform/acm.h"
#include "platform/mmio_wave.h"

class CAcm {
public:
    // An MP3 header whose bitrate or sampling-rate index names no value.
    static constexpr int kBadMp3Header = 9;

    CAcm();
    virtual ~CAcm();
    CAcm(const CAcm&) = delete;
    CAcm& operator=(const CAcm&) = delete;

    // MP3 data: 0, or 5 too short, 6 only a tag, 7 no frame sync, 8 not
    // MPEG-1, 1 invalid layer, 9 bad header, or OpenStream's code.
    virtual int Open(const BYTE* data, DWORD size);
    // 0, or 1 no PCM format suggested, 2 stream refused, 3 no size, 4 nothing
    // to decode.
    virtual int OpenStream(const WAVEFORMATEX* source, const BYTE* data, DWORD size);
    // The whole source into destination (GetDstSize bytes): 0, 1 not open,
    // 2 prepare failed, 3 convert failed.
    virtual int ConvertAll(BYTE* destination);
    // One chunk: 0, 1 not open, 4 no size, 2, 3.
    int Convert(const BYTE* source, DWORD bytes, BYTE* destination, DWORD* produced);

    const WAVEFORMATEX* GetDstFormat() const { return m_bOpen ? &m_PcmFormat : nullptr; }
    DWORD GetDstSize() const { return m_bOpen ? m_dwDstSize : 0; }
    DWORD GetConvertedSize() const { return m_dwConverted; }
    // Destination bytes a chunk of this many source bytes may become.
    DWORD GetChunkDstSize(DWORD bytes) const;
    bool IsOpen() const { return m_bOpen != 0; }
    void Close();

protected:
    struct Mp3Frames {
        const BYTE* frame;  // the first frame header
        DWORD length;       // from it to the end, an ID3v1 tag left out
    };
    // Steps shared with the streaming decoder: the frames and the format.
    int ParseMp3(const BYTE* data, DWORD size, Mp3Frames* out);
    // The next conversion starts afresh (after an open or a rewind).
    void Restart() { m_bRestart = true; }

    std::vector<BYTE> m_SrcFormat;  // a private copy of the source format
    const BYTE* m_pSrcData = nullptr;
    DWORD m_dwSrcSize = 0;
    WAVEFORMATEX m_PcmFormat{};
    HACMSTREAM m_hStream = nullptr;
    ACMSTREAMHEADER m_Header{};
    DWORD m_dwDstSize = 0;
    MPEGLAYER3WAVEFORMAT m_Mp3Format{};
    BYTE m_bOpen = 0;
    DWORD m_dwConverted = 0;
    bool m_bRestart = true;
};
