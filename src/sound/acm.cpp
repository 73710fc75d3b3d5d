/*
 * Turns MP3 or other encoded sound into PCM through a Windows ACM stream. Opening picks a PCM
 * format, opens the stream and asks how large the output may become; the caller then provides that
 * much room and converts the whole source at once or chunk by chunk. MP3 data first goes through a
 * header parse that builds the wave format ACM needs. The source is only pointed at, so it must
 * stay valid until ConvertAll is done.
 */
#include "sound/acm.h"

#include <cstring>

#include "sound/engine_links.h"

namespace {
// kbit/s of MPEG-1 by layer (index 1 Layer III, 2 Layer II, 3 Layer I) and
// bitrate index; 0 marks the free and the forbidden index.
constexpr DWORD kBitrates[4][16] = {
    {},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
};
constexpr DWORD kRates[4] = {44100, 48000, 32000, 0};
}  // namespace

CAcm::CAcm() = default;

CAcm::~CAcm() { Close(); }

void CAcm::Close() {
    if (m_hStream) acmStreamClose(m_hStream, 0);
    m_hStream = nullptr;
    m_bOpen = 0;
    m_dwDstSize = 0;
}

int CAcm::ParseMp3(const BYTE* data, DWORD size, Mp3Frames* out) {
    if (!data || size < 129) return 5;
    const BYTE* p = data;
    DWORD left = size;
    if (std::memcmp(p, "ID3", 3) == 0) {
        // The tag size is four groups of 7 bits, and 10 is the tag's own header: bytes 0, 0, 2, 1
        // give 2 * 128 + 1 + 10 = 267 bytes to skip.
        DWORD tag = ((static_cast<DWORD>(p[6] & 0x7F) * 128 + (p[7] & 0x7F)) * 128 + (p[8] & 0x7F)) * 128 +
                    (p[9] & 0x7F) + 10;
        if (tag >= left || left - tag <= 128) return 6;
        p += tag;
        left -= tag;
    }
    if (p[0] != 0xFF) return 7;
    // The top three bits complete the 11-bit frame sync, and the next two must both be set, the
    // code of MPEG-1.
    if ((p[1] & 0xF8) != 0xF8) return 8;
    DWORD layer = (p[1] >> 1) & 3;
    if (layer == 0) {
        SoundDebugOutput("CAcm::Open MP3が無効なレイヤ");
        return 1;
    }
    DWORD kbps = kBitrates[layer][p[2] >> 4];
    DWORD rate = kRates[(p[2] >> 2) & 3];
    // A free or forbidden bitrate or the reserved rate has no value to divide by.
    if (kbps == 0 || rate == 0) return kBadMp3Header;
    m_Mp3Format = {};
    m_Mp3Format.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    m_Mp3Format.wfx.nChannels = (p[3] >> 6) == 3 ? 1 : 2;
    m_Mp3Format.wfx.nSamplesPerSec = rate;
    m_Mp3Format.wfx.nAvgBytesPerSec = kbps * 1000 / 8;
    m_Mp3Format.wfx.nBlockAlign = 1;
    m_Mp3Format.wfx.wBitsPerSample = 0;
    m_Mp3Format.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    m_Mp3Format.wID = MPEGLAYER3_ID_MPEG;
    m_Mp3Format.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
    // At 128 kbit/s and 44100 Hz this is 18432000 / 44100, cut to 417 bytes.
    m_Mp3Format.nBlockSize = static_cast<WORD>(144000 * kbps / rate);
    m_Mp3Format.nFramesPerBlock = 1;
    m_Mp3Format.nCodecDelay = 1393;
    // An ID3v1 tag at the end is no audio.
    if (left >= 128 && std::memcmp(data + size - 128, "TAG", 3) == 0) left -= 128;
    out->frame = p;
    out->length = left;
    return 0;
}

int CAcm::Open(const BYTE* data, DWORD size) {
    Mp3Frames f;
    int r = ParseMp3(data, size, &f);
    if (r) return r;
    if (f.length <= 4) return 5;
    return OpenStream(&m_Mp3Format.wfx, f.frame + 4, f.length - 4);
}

int CAcm::OpenStream(const WAVEFORMATEX* source, const BYTE* data, DWORD size) {
    // Close is not virtual, so this is the base version even when CMp3 makes the call; CMp3's data
    // copy, which data may point into, survives.
    Close();
    if (!source) return 1;
    const BYTE* raw = reinterpret_cast<const BYTE*>(source);
    m_SrcFormat.assign(raw, raw + sizeof(WAVEFORMATEX) + source->cbSize);
    m_pSrcData = data;
    m_dwSrcSize = size;
    m_PcmFormat = {};
    m_PcmFormat.wFormatTag = WAVE_FORMAT_PCM;
    const auto* src = reinterpret_cast<const WAVEFORMATEX*>(m_SrcFormat.data());
    // Only the format tag is fixed here; ACM chooses the rate, channels and sample width.
    if (acmFormatSuggest(nullptr, src, &m_PcmFormat, sizeof m_PcmFormat, ACM_FORMATSUGGESTF_WFORMATTAG) != 0)
        return 1;
    if (acmStreamOpen(&m_hStream, nullptr, src, &m_PcmFormat, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) != 0) {
        m_hStream = nullptr;
        return 2;
    }
    if (acmStreamSize(m_hStream, size, &m_dwDstSize, ACM_STREAMSIZEF_SOURCE) != 0) {
        Close();
        return 3;
    }
    if (m_dwDstSize == 0) {
        Close();
        return 4;
    }
    // Set last, because the getters and conversions take it as proof of a usable stream.
    m_bOpen = 1;
    m_bRestart = true;
    return 0;
}

DWORD CAcm::GetChunkDstSize(DWORD bytes) const {
    DWORD out = 0;
    if (!m_bOpen || acmStreamSize(m_hStream, bytes, &out, ACM_STREAMSIZEF_SOURCE) != 0) return 0;
    return out;
}

int CAcm::ConvertAll(BYTE* destination) {
    if (!m_bOpen) return 1;
    m_Header = {};
    m_Header.cbStruct = sizeof m_Header;
    m_Header.pbSrc = const_cast<BYTE*>(m_pSrcData);
    m_Header.cbSrcLength = m_dwSrcSize;
    m_Header.pbDst = destination;
    m_Header.cbDstLength = m_dwDstSize;
    if (acmStreamPrepareHeader(m_hStream, &m_Header, 0) != 0) return 2;
    // The source goes in as one piece, so the codec must both start and flush in this call.
    MMRESULT r = acmStreamConvert(m_hStream, &m_Header, ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END);
    m_dwConverted = m_Header.cbDstLengthUsed;
    acmStreamUnprepareHeader(m_hStream, &m_Header, 0);
    return r == 0 ? 0 : 3;
}

int CAcm::Convert(const BYTE* source, DWORD bytes, BYTE* destination, DWORD* produced) {
    if (produced) *produced = 0;
    if (!m_bOpen) return 1;
    DWORD dst = 0;
    // No destination size is passed in: the caller must have room for GetChunkDstSize(bytes), the
    // same figure computed here.
    if (acmStreamSize(m_hStream, bytes, &dst, ACM_STREAMSIZEF_SOURCE) != 0) return 4;
    m_Header = {};
    m_Header.cbStruct = sizeof m_Header;
    m_Header.pbSrc = const_cast<BYTE*>(source);
    m_Header.cbSrcLength = bytes;
    m_Header.pbDst = destination;
    m_Header.cbDstLength = dst;
    if (acmStreamPrepareHeader(m_hStream, &m_Header, 0) != 0) return 2;
    MMRESULT r = acmStreamConvert(m_hStream, &m_Header, m_bRestart ? ACM_STREAMCONVERTF_START : 0);
    // Later chunks continue the codec's state, so the start flag is not sent again until Restart
    // asks for it.
    m_bRestart = false;
    m_dwConverted = m_Header.cbDstLengthUsed;
    if (produced) *produced = m_dwConverted;
    acmStreamUnprepareHeader(m_hStream, &m_Header, 0);
    return r == 0 ? 0 : 3;
}
