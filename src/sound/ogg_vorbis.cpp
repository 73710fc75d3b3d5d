/*
 * Opens Ogg Vorbis data held in memory and hands out 16-bit PCM in requests of any size.
 * vorbisfile gets this object as its data source, and the callbacks lead back to it to read and
 * seek within the memory block. Read first uses up bytes left over from the request before, then
 * decodes in pieces of up to 4096 bytes and keeps the surplus for the next one. Opening, reading,
 * seeking and closing take one lock, which must be recursive because Open calls Close while
 * holding it.
 */
#include "sound/ogg_vorbis.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {
constexpr int kMaxErrorsInARow = 64;
}  // namespace

COggVorbis::COggVorbis() { Reset(); }

COggVorbis::~COggVorbis() { Close(); }

void COggVorbis::Reset() {
    // Must run only once vorbisfile has let go of the stream, since this frees an owned copy and
    // wipes m_Vf.
    if (m_bOwnsData) delete[] m_pData;
    m_pData = nullptr;
    m_bOwnsData = 0;
    m_dwPcmSize = 0;
    m_bOpen = 0;
    m_dwDataSize = 0;
    m_dwReadPos = 0;
    m_Format = {};
    std::memset(&m_Vf, 0, sizeof m_Vf);
    std::memset(m_Carry, 0, sizeof m_Carry);
    m_dwCarry = 0;
}

size_t COggVorbis::ReadCallback(void* ptr, size_t size, size_t count, void* self) {
    return static_cast<COggVorbis*>(self)->fread_memory(ptr, size, count);
}

int COggVorbis::SeekCallback(void* self, ogg_int64_t offset, int origin) {
    return static_cast<COggVorbis*>(self)->fseek_memory(offset, origin);
}

// Frees nothing; the data is released by Reset or stays with the caller.
int COggVorbis::CloseCallback(void* self) { return static_cast<COggVorbis*>(self)->m_pData ? 0 : -1; }

long COggVorbis::TellCallback(void* self) {
    auto* o = static_cast<COggVorbis*>(self);
    return o->m_pData ? static_cast<long>(o->m_dwReadPos) : -1;
}

size_t COggVorbis::fread_memory(void* ptr, size_t size, size_t count) {
    if (!m_pData) return static_cast<size_t>(-1);
    // A position sought past the end leaves nothing to read.
    size_t left = m_dwReadPos < m_dwDataSize ? m_dwDataSize - m_dwReadPos : 0;
    if (size == 0 || count == 0 || left == 0) return 0;
    size_t want = size * count;
    // The division catches an overflowed product. With size 4, count 3 and 10 bytes left, 10 bytes
    // are copied but 2 whole items are reported.
    if (want / size != count || want > left) want = left;
    std::memcpy(ptr, m_pData + m_dwReadPos, want);
    m_dwReadPos += static_cast<DWORD>(want);
    return want / size;
}

int COggVorbis::fseek_memory(ogg_int64_t offset, int origin) {
    ogg_int64_t target;
    switch (origin) {
        case SEEK_SET: target = offset; break;
        case SEEK_CUR: target = static_cast<ogg_int64_t>(m_dwReadPos) + offset; break;
        case SEEK_END: target = static_cast<ogg_int64_t>(m_dwDataSize) + offset; break;
        default:
            QM_SOUND_LOG("COggVorbis::fseek_memoryで無効なorigin");
            m_dwReadPos = 0;
            return 0;
    }
    // Any position a DWORD can hold is accepted, even past the end; a refused target leaves the
    // position as it was.
    if (target < 0 || target > 0xFFFFFFFFll) return -1;
    m_dwReadPos = static_cast<DWORD>(target);
    return 0;
}

int COggVorbis::OpenOn(const BYTE* data, DWORD size, bool owns) {
    // These are set before the open, because ov_open_callbacks already reads and seeks through the
    // callbacks.
    m_pData = data;
    m_dwDataSize = size;
    m_dwReadPos = 0;
    m_bOwnsData = owns ? 1 : 0;
    ov_callbacks cb;
    cb.read_func = &COggVorbis::ReadCallback;
    cb.seek_func = &COggVorbis::SeekCallback;
    cb.close_func = &COggVorbis::CloseCallback;
    cb.tell_func = &COggVorbis::TellCallback;
    if (ov_open_callbacks(this, &m_Vf, nullptr, 0, cb) != 0) {
        // vorbisfile has released what it took; only the copy is left.
        Reset();
        return 1;
    }
    vorbis_info* vi = ov_info(&m_Vf, -1);
    if (!vi || vi->channels < 1 || vi->channels > 0xFFFF || vi->rate <= 0) {
        ov_clear(&m_Vf);
        Reset();
        return 1;
    }
    m_Format.wFormatTag = WAVE_FORMAT_PCM;
    m_Format.nChannels = static_cast<WORD>(vi->channels);
    m_Format.nSamplesPerSec = static_cast<DWORD>(vi->rate);
    m_Format.wBitsPerSample = 16;
    m_Format.nBlockAlign = static_cast<WORD>(2 * vi->channels);
    // Stereo at 44100 Hz gives 4 * 44100 = 176400 bytes per second.
    m_Format.nAvgBytesPerSec = m_Format.nBlockAlign * m_Format.nSamplesPerSec;
    ogg_int64_t total = ov_pcm_total(&m_Vf, -1);
    m_dwPcmSize = total > 0 ? static_cast<DWORD>(static_cast<uint64_t>(total) * m_Format.nBlockAlign) : 0;
    m_bOpen = 1;
    return 0;
}

int COggVorbis::Open(const BYTE* data, DWORD size) {
    m_Lock.Enter();
    Close();
    int r;
    if (!data) {
        r = 1;
    } else if (size < 4 || std::memcmp(data, "OggS", 4) != 0) {
        r = 2;
    } else {
        BYTE* copy = new (std::nothrow) BYTE[size];
        if (!copy) {
            r = 1;
        } else {
            std::memcpy(copy, data, size);
            // Ownership passes with this call: if OpenOn fails, its Reset has already freed the
            // copy.
            r = OpenOn(copy, size, true);
        }
    }
    m_Lock.Leave();
    return r;
}

int COggVorbis::OpenNoCopy(const BYTE* data, DWORD size) {
    m_Lock.Enter();
    Close();
    int r;
    if (!data)
        r = 1;
    else if (size < 4 || std::memcmp(data, "OggS", 4) != 0)
        r = 2;
    else
        r = OpenOn(data, size, false) ? 3 : 0;
    m_Lock.Leave();
    return r;
}

void COggVorbis::Close() {
    m_Lock.Enter();
    if (m_bOpen) {
        // ov_clear comes first, because it needs m_Vf intact to free its memory and Reset wipes
        // it.
        ov_clear(&m_Vf);
        Reset();
    }
    m_Lock.Leave();
}

void COggVorbis::Seek(DWORD ms) {
    m_Lock.Enter();
    // Bytes carried from the old position stay; without a ResetCarry the next Read begins with
    // them.
    if (m_bOpen) ov_time_seek(&m_Vf, ms / 1000.0);
    m_Lock.Leave();
}

void COggVorbis::ResetCarry() {
    m_Lock.Enter();
    m_dwCarry = 0;
    m_Lock.Leave();
}

int COggVorbis::Read(BYTE* dest, DWORD bytes, BOOL loop) {
    m_Lock.Enter();
    int r;
    if (!m_bOpen) {
        std::memset(dest, 0, bytes);
        r = 99;
    } else {
        r = ReadLocked(dest, bytes, loop);
    }
    m_Lock.Leave();
    return r;
}

int COggVorbis::ReadLocked(BYTE* dest, DWORD bytes, BOOL loop) {
    // This also answers a request for 0 bytes, so the code below has at least one byte to fill.
    if (m_dwCarry >= bytes) {
        std::memcpy(dest, m_Carry, bytes);
        m_dwCarry -= bytes;
        std::memmove(m_Carry, m_Carry + bytes, m_dwCarry);
        return 0;
    }
    std::memcpy(dest, m_Carry, m_dwCarry);
    DWORD done = m_dwCarry;
    m_dwCarry = 0;
    char piece[kCarrySize];
    // A stream that gives nothing from its start cannot fill a looped request.
    // Only a rewind says so: a request may begin right at the end, when the
    // one before ended on the sound's last byte.
    bool gotSinceSeek = true;
    int errors = 0;
    for (;;) {
        int section = 0;
        long n = ov_read(&m_Vf, piece, static_cast<int>(kCarrySize), 0, 2, 1, &section);
        if (n < 0) {
            // A hole in the data is skipped; data that only ever fails ends.
            if (++errors < kMaxErrorsInARow) continue;
            // Too many failures in a row are treated like the end of the stream, so a looped read
            // may still rewind.
            n = 0;
        } else {
            errors = 0;
        }
        if (n == 0) {
            if (!loop || !gotSinceSeek) {
                std::memset(dest + done, 0, bytes - done);
                return 99;
            }
            ov_pcm_seek(&m_Vf, 0);
            gotSinceSeek = false;
            continue;
        }
        gotSinceSeek = true;
        DWORD got = static_cast<DWORD>(n);
        // With 10000 bytes asked for, 1000 carried and full pieces, done reaches 9192; the third
        // piece supplies 808 and leaves 3288 to carry.
        if (done + got >= bytes) {
            DWORD need = bytes - done;
            std::memcpy(dest + done, piece, need);
            // The surplus fits m_Carry, because a piece is no larger than kCarrySize.
            m_dwCarry = got - need;
            std::memcpy(m_Carry, piece + need, m_dwCarry);
            return 1;
        }
        std::memcpy(dest + done, piece, got);
        done += got;
    }
}
