/*
 * Decodes a sound ahead of its use: source bytes are taken chunk by chunk, converted through ACM
 * and appended to a PCM buffer from which CopyPcm serves requests. The ring does not wrap; its
 * valid bytes start at index 0, run for m_dwRingFill bytes and are moved down after a read.
 * OpenData must succeed before CopyPcm gives sound, since Open alone builds no ring. One lock
 * guards this state and is entered again by nested calls, so it has to be recursive.
 */
#include "sound/mp3.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sound/wave_chunks.h"

CMp3::CMp3() = default;

CMp3::~CMp3() { Close(); }

BYTE CMp3::SilenceByte() const {
    const WAVEFORMATEX* f = GetDstFormat();
    // Eight-bit PCM is unsigned, so its silence is the midpoint 0x80; wider samples rest at 0.
    return f && f->wBitsPerSample == 8 ? 0x80 : 0;
}

int CMp3::Open(const BYTE* data, DWORD size) {
    m_Lock.Enter();
    int r;
    WaveChunks wave;
    int w = ReadWaveChunks(data, size, &wave);
    if (w == kWaveOpenFailed) {
        r = 2;
    } else if (w != kWaveNotWave) {
        if (w != kWaveOk) {
            r = w;
        } else {
            // The format must stay valid while the stream lives: the base keeps its copy.
            m_dwChunkSize = std::max<DWORD>(1, wave.Format()->nBlockAlign);
            m_pSrcStart = wave.data;
            m_dwSrcLength = wave.dataSize;
            // Opening with one chunk's size makes GetDstSize the output of one chunk, the unit
            // OpenData multiplies by kRingChunks.
            r = OpenStream(wave.Format(), m_pSrcStart, std::min(m_dwChunkSize, m_dwSrcLength));
        }
    } else {
        Mp3Frames f;
        if (ParseMp3(data, size, &f) != 0 || f.length <= 4) {
            r = 1;
        } else {
            // With frames of 417 bytes a chunk is 4170 bytes.
            m_dwChunkSize = kFramesPerChunk * m_Mp3Format.nBlockSize;
            m_pSrcStart = f.frame + 4;
            m_dwSrcLength = f.length - 4;
            r = m_dwChunkSize > 4 ? OpenStream(&m_Mp3Format.wfx, m_pSrcStart, m_dwChunkSize - 4) : 1;
        }
    }
    m_Lock.Leave();
    return r;
}

int CMp3::OpenData(const BYTE* data, DWORD size) {
    m_Lock.Enter();
    Close();
    int r = 0;
    try {
        m_DataCopy.assign(data, data + size);
    } catch (const std::bad_alloc&) {
        SoundDebugOutput("CSoundBuffer:CreateStreamSoundBuffer メモリたりまへん\n");
        r = 1;
    }
    if (r == 0) r = Open(m_DataCopy.data(), size);
    if (r == 0) {
        // Any length streams: a sound shorter than the ring simply ends early.
        m_dwRingCapacity = kRingChunks * GetDstSize();
        m_Ring.assign(m_dwRingCapacity, SilenceByte());
        m_dwRingFill = 0;
        m_dwReadPos = 0;
        m_bEnd = 0;
        Restart();
        Decode(FALSE);
        m_dwConsumed = 0;
    } else {
        Close();
    }
    m_Lock.Leave();
    return r;
}

const BYTE* CMp3::NextChunk(DWORD maximum, DWORD* bytes) {
    // A source of 10000 bytes read in chunks of 4170 gives 4170, 4170, 1660 and then null.
    DWORD left = m_dwReadPos < m_dwSrcLength ? m_dwSrcLength - m_dwReadPos : 0;
    *bytes = std::min(maximum, left);
    if (*bytes == 0) return nullptr;
    const BYTE* p = m_pSrcStart + m_dwReadPos;
    m_dwReadPos += *bytes;
    return p;
}

int CMp3::Decode(BOOL loop) {
    m_Lock.Enter();
    int r = 0;
    bool wrapped = false;
    // Tested on every pass, because another thread may call Close in the gap between chunks and
    // empty the ring.
    while (!m_Ring.empty()) {
        // Room for what this very chunk may become, so no conversion can
        // write past the ring's end.
        DWORD peek = std::min(m_dwChunkSize, m_dwReadPos < m_dwSrcLength ? m_dwSrcLength - m_dwReadPos : 0);
        DWORD need = peek ? GetChunkDstSize(peek) : 0;
        if (m_dwRingCapacity - m_dwRingFill < std::max<DWORD>(need, 1)) {
            r = 2;
            break;
        }
        DWORD bytes = 0;
        const BYTE* chunk = NextChunk(m_dwChunkSize, &bytes);
        DWORD produced = 0;
        if (chunk) Convert(chunk, bytes, m_Ring.data() + m_dwRingFill, &produced);
        // A short or missing chunk marks the end of the source; what it produced still counts.
        if (bytes < m_dwChunkSize) {
            QM_SOUND_LOG("Mp3Fileの終端に来てるもよう");
            m_dwRingFill += produced;
            m_bEnd = 1;
            if (!loop) {
                // m_dwRingFill stays at the end of the real data, so this silence is not counted
                // as valid.
                std::fill(m_Ring.begin() + m_dwRingFill, m_Ring.end(), SilenceByte());
            } else {
                m_dwReadPos = 0;
                // A source that ends on a whole chunk leaves the ring empty
                // here; a looping sound goes on from its start rather than
                // reporting an end. Once only, so a source that gives nothing
                // cannot spin.
                if (m_dwRingFill == 0 && !wrapped) {
                    wrapped = true;
                    continue;
                }
            }
            r = 0;
            break;
        }
        // NextChunk has already moved on, so another call tries the chunk after this one.
        if (produced == 0) {
            r = 3;
            break;
        }
        m_dwConsumed += bytes;
        m_dwRingFill += produced;
        // Let the other thread in between chunks.
        m_Lock.Leave();
        m_Lock.Enter();
    }
    m_Lock.Leave();
    return r;
}

int CMp3::CopyPcm(BYTE* destination, DWORD bytes, BOOL loop) {
    m_Lock.Enter();
    if (m_Ring.empty()) {
        m_Lock.Leave();
        return 1;
    }
    for (;;) {
        if (m_dwRingFill >= bytes) {
            std::memcpy(destination, m_Ring.data(), bytes);
            m_dwRingFill -= bytes;
            std::memmove(m_Ring.data(), m_Ring.data() + bytes, m_dwRingFill);
            // Left before the refill, so that the gaps Decode makes between chunks really free the
            // lock for other threads.
            m_Lock.Leave();
            return Decode(loop);
        }
        QM_SOUND_LOG("CMp3::CopyPcmで有効なバッファサイズより大きいサイズを要求された ValidSize %d demandSize %d",
                     static_cast<int>(m_dwRingFill), static_cast<int>(bytes));
        // With 3000 bytes valid and 5000 asked for, this copies 3000, refills, and serves the
        // other 2000 on the next pass.
        std::memcpy(destination, m_Ring.data(), m_dwRingFill);
        destination += m_dwRingFill;
        bytes -= m_dwRingFill;
        m_dwRingFill = 0;
        Decode(loop);
        if (m_dwRingFill == 0) {
            std::memset(destination, SilenceByte(), bytes);
            m_Lock.Leave();
            return 99;
        }
    }
}

void CMp3::Rewind() {
    m_Lock.Enter();
    m_dwReadPos = 0;
    m_dwRingFill = 0;
    m_dwConsumed = 0;
    m_bEnd = 0;
    // Makes the next conversion start anew instead of continuing the codec's state from the old
    // position.
    Restart();
    Decode(FALSE);
    m_Lock.Leave();
}

int CMp3::Close() {
    m_Lock.Enter();
    // Read before the base Close clears the flag; a second Close is allowed and returns 1.
    int r = IsOpen() ? 0 : 1;
    CAcm::Close();
    m_DataCopy.clear();
    m_DataCopy.shrink_to_fit();
    m_Ring.clear();
    m_Ring.shrink_to_fit();
    m_dwRingCapacity = 0;
    m_dwRingFill = 0;
    m_dwSrcLength = 0;
    m_pSrcStart = nullptr;
    m_dwReadPos = 0;
    m_Lock.Leave();
    return r;
}
