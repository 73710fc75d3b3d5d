// Ogg Vorbis to 16-bit PCM over vorbisfile, reading from memory through
// callbacks; for streams (which keep a private copy of the data) and for the
// one-shot decode of a static buffer (which reads the caller's memory).
#pragma once

#include <vorbis/vorbisfile.h>

#include "platform/mmio_wave.h"
#include "sound/engine_links.h"

class COggVorbis {
public:
    static constexpr DWORD kCarrySize = 4096;

    COggVorbis();
    virtual ~COggVorbis();
    COggVorbis(const COggVorbis&) = delete;
    COggVorbis& operator=(const COggVorbis&) = delete;

    // 0; 1 null data or vorbisfile refuses it; 2 not Ogg.
    int Open(const BYTE* data, DWORD size);
    // 0; 1 null; 2 not Ogg; 3 vorbisfile refuses it. The memory must outlive
    // the decoder.
    int OpenNoCopy(const BYTE* data, DWORD size);
    // Fills bytes of PCM: 0 from what was carried over, 1 decoded, 99 the
    // stream ended without loop (the rest of the request is silence).
    int Read(BYTE* dest, DWORD bytes, BOOL loop);
    void Seek(DWORD ms);
    void ResetCarry();
    void Close();
    BOOL IsOpen() const { return m_bOpen; }
    DWORD GetPcmSize() const { return m_bOpen ? m_dwPcmSize : 0; }
    const WAVEFORMATEX* GetFormat() const { return m_bOpen ? &m_Format : nullptr; }

    static size_t ReadCallback(void* ptr, size_t size, size_t count, void* self);
    static int SeekCallback(void* self, ogg_int64_t offset, int origin);
    static int CloseCallback(void* self);
    static long TellCallback(void* self);

private:
    size_t fread_memory(void* ptr, size_t size, size_t count);
    int fseek_memory(ogg_int64_t offset, int origin);
    int OpenOn(const BYTE* data, DWORD size, bool owns);
    int ReadLocked(BYTE* dest, DWORD bytes, BOOL loop);
    void Reset();

    DWORD m_dwPcmSize = 0;
    DWORD m_bOpen = 0;
    DWORD m_dwDataSize = 0;
    DWORD m_dwReadPos = 0;
    const BYTE* m_pData = nullptr;
    WAVEFORMATEX m_Format{};
    DWORD m_bOwnsData = 0;
    OggVorbis_File m_Vf{};
    BYTE m_Carry[kCarrySize]{};
    DWORD m_dwCarry = 0;
    CCriticalSection m_Lock;
};
