/*
 * Decodes a sound into a DirectSound buffer and controls its playback. A static sound is decoded
 * whole in one call; a stream keeps its decoder open, and Play arms a timer whose callback runs
 * ReadStream to overwrite the part of the ring already played. The caller's thread and the timer
 * thread share this state under m_Lock, which nested calls enter again. Methods that halt or tear
 * down a stream therefore disarm the timer before they take the lock. m_dwKind, 1 for static and 2
 * for a stream, decides whether Play arms the timer and whether Restore reloads the file.
 */
#include "sound/sound_buffer.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/error_log.h"
#include "engine/time_source.h"
#include "platform/kernel32.h"
#include "sound/acm.h"
#include "sound/sound_manager.h"
#include "sound/wave_chunks.h"

CSoundBuffer::CSoundBuffer() = default;

CSoundBuffer::~CSoundBuffer() {
    Disarm();
    m_Lock.Enter();
    // A buffer that goes must not stay on the device's list.
    CSoundManager::Unregister(this);
    if (m_lpDSB) m_lpDSB->Release();
    m_lpDSB = nullptr;
    m_Lock.Leave();
}

// The flag is cleared before Kill, so a callback that gets the lock in between sees 0 and returns
// without setting the timer again. In the other order a late callback could set a new timer after
// the kill.
void CSoundBuffer::Disarm() {
    m_Lock.Enter();
    m_bArmed = 0;
    m_Lock.Leave();
    Kill();
}

// Play calls this with the lock held, so the test and the set of m_bArmed cannot interleave with
// the callback.
void CSoundBuffer::Arm() {
    if (m_bArmed) return;
    m_bArmed = 1;
    Set(kRefillMs, &CSoundBuffer::StreamTimerProc, reinterpret_cast<DWORD_PTR>(this));
}

BOOL CSoundBuffer::IsStreamArmed() {
    m_Lock.Enter();
    BOOL armed = m_bArmed ? TRUE : FALSE;
    m_Lock.Leave();
    return armed;
}

// Both values change under one lock, so the callback cannot pair a new function with an old
// argument. The function runs on the timer thread, and null means no call.
void CSoundBuffer::SetEndCallback(EndCallback callback, DWORD argument) {
    m_Lock.Enter();
    m_pEndCallback = callback;
    m_dwEndArgument = argument;
    m_Lock.Leave();
}

// Locking from offset 0 over the entire buffer gives one unbroken region, so callers fill only p1.
// A lost buffer is restored and tried once more; its old contents are gone, which is why callers
// write the region afresh.
HRESULT CSoundBuffer::LockWhole(LPVOID* p1, DWORD* n1, LPVOID* p2, DWORD* n2) {
    HRESULT hr = m_lpDSB->Lock(0, 0, p1, n1, p2, n2, DSBLOCK_ENTIREBUFFER);
    if (hr == DSERR_BUFFERLOST) {
        m_lpDSB->Restore();
        hr = m_lpDSB->Lock(0, 0, p1, n1, p2, n2, DSBLOCK_ENTIREBUFFER);
    }
    return hr;
}

// Writes the new interface straight into m_lpDSB, so the old one must have been released first, as
// Shutdown does. After two failures the member is null, which the other methods read as "no
// buffer".
HRESULT CSoundBuffer::CreateBuffer(LPDIRECTSOUND device, const WAVEFORMATEX* format, DWORD bytes, DWORD flags,
                                   DWORD retryFlags) {
    if (!device) return DSERR_INVALIDPARAM;
    WAVEFORMATEX f = *format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &f;
    HRESULT hr = device->CreateSoundBuffer(&desc, &m_lpDSB, nullptr);
    if (FAILED(hr)) {
        // The retry asks for fewer features: both retry masks drop the bits 0x60, so 0x80E0
        // becomes 0x8080 and 0x181E0 becomes 0x18180.
        desc.dwFlags = retryFlags;
        hr = device->CreateSoundBuffer(&desc, &m_lpDSB, nullptr);
    }
    if (FAILED(hr)) m_lpDSB = nullptr;
    return hr;
}

// Needs the timer disarmed and the lock held. StopLocked comes before the decoders are closed
// because it rewinds them and refills the ring from them.
void CSoundBuffer::Shutdown() {
    CSoundManager::Unregister(this);
    StopLocked();
    if (m_lpDSB) m_lpDSB->Release();
    m_lpDSB = nullptr;
    m_Mp3.Close();
    m_Ogg.Close();
    m_dwKind = 0;
}

// Runs in stages: identify the data, size the work area, decode, create the buffer, copy. Each
// stage runs only while result is 0, so the first failure fixes the returned code. The decoders
// are locals and the samples are copied, so the buffer needs nothing from data after the return.
int CSoundBuffer::CreateStaticSoundBuffer(LPDIRECTSOUND device, const BYTE* data, DWORD size) {
    Disarm();
    m_Lock.Enter();
    Shutdown();
    int result = 0;
    CAcm acm;
    COggVorbis ogg;
    WaveChunks wave;
    const WAVEFORMATEX* format = nullptr;
    DWORD pcmSize = 0;
    enum { kFromAcm, kFromOgg, kFromWave } source = kFromWave;
    std::vector<BYTE> work;

    int w = data ? ReadWaveChunks(data, size, &wave) : kWaveOpenFailed;
    if (w == kWaveOpenFailed) {
        g_ErrorLog.Printf("CSoundBuffer::CreateStaticSoundBuffer : mmioOpenの失敗");
        result = 2;
    } else if (w == kWaveNotWave) {
        // Data without a wave header is offered to the ACM decoder first and then to Ogg Vorbis.
        // If both refuse it, the caller gets the ACM code.
        int code = acm.Open(data, size);
        if (code == 0) {
            source = kFromAcm;
        } else if (ogg.OpenNoCopy(data, size) == 0) {
            source = kFromOgg;
        } else {
            g_ErrorLog.Printf("CSoundBuffer::CreateStaticSoundBuffer : Waveファイルでない");
            result = code;
        }
    } else if (w == kWaveNoFmt) {
        g_ErrorLog.Printf("CSoundBuffer::CreateStaticSoundBuffer : fmtチャンクが指定できない");
        result = 4;
    } else if (w == kWaveNoData) {
        g_ErrorLog.Printf("CSoundBuffer::CreateStaticSoundBuffer : データチャンクなさげ");
        result = 5;
    } else if (wave.Format()->wFormatTag != WAVE_FORMAT_PCM) {
        // A wave file holding compressed samples takes the ACM path as well, using its own format
        // header and data chunk.
        if (acm.OpenStream(wave.Format(), wave.data, wave.dataSize) != 0) {
            g_ErrorLog.Printf("CSoundBuffer::非対応のWAVE FORMAT");
            result = 6;
        } else {
            source = kFromAcm;
        }
    }

    if (result == 0) {
        if (source == kFromAcm) {
            format = acm.GetDstFormat();
            pcmSize = acm.GetDstSize();
        } else if (source == kFromOgg) {
            format = ogg.GetFormat();
            pcmSize = ogg.GetPcmSize();
        } else {
            format = wave.Format();
            pcmSize = wave.dataSize;
        }
        try {
            // The area starts out as silence, which is 0x80 for unsigned 8-bit samples and 0 for
            // 16-bit ones. Anything the decoder leaves unwritten therefore makes no noise.
            work.assign(static_cast<size_t>(pcmSize) + 4096, format->wBitsPerSample == 8 ? 0x80 : 0);
        } catch (const std::bad_alloc&) {
            g_ErrorLog.Printf("CSoundBuffer::Acmでの変換に失敗");
            result = 9;
        }
    }
    if (result == 0) {
        if (source == kFromAcm) {
            if (acm.ConvertAll(work.data()) != 0) {
                g_ErrorLog.Printf("CSoundBuffer::Acmでの変換に失敗");
                result = 9;
            } else {
                // The size known before the conversion only served to reserve space. The buffer is
                // created with the size really produced, so it carries no tail of padding.
                pcmSize = acm.GetConvertedSize();
            }
        } else if (source == kFromOgg) {
            ogg.Read(work.data(), pcmSize, FALSE);
        } else {
            std::memcpy(work.data(), wave.data, pcmSize);
        }
    }
    if (result == 0 && FAILED(CreateBuffer(device, format, pcmSize, kStaticFlags, kStaticRetryFlags))) {
        g_ErrorLog.Printf("CSoundBuffer::CreateStatocSoundBufferのCreateSoundBuffer()で失敗");
        result = 7;
    }
    if (result == 0) {
        LPVOID p1 = nullptr, p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        if (FAILED(LockWhole(&p1, &n1, &p2, &n2))) {
            g_ErrorLog.Printf("CSoundBuffer::CreateStaticSoundBufferのLock()に失敗");
            result = 8;
        } else {
            std::memcpy(p1, work.data(), std::min(n1, pcmSize));
            if (FAILED(m_lpDSB->Unlock(p1, n1, p2, n2))) {
                g_ErrorLog.Printf("CSoundBuffer::CreateStaticSoundBufferのUnlock()に失敗");
                result = 10;
            }
        }
        if (result != 0) {
            // A buffer that could not be filled is dropped, so a later Play returns 1 instead of
            // playing undefined memory.
            m_lpDSB->Release();
            m_lpDSB = nullptr;
        }
    }
    if (result == 0) m_dwKind = 1;
    m_Lock.Leave();
    return result;
}

// Ogg Vorbis is tried first and MP3 second. The decoder that accepts the data stays open as a
// member, since later refills go on reading from it.
int CSoundBuffer::CreateStreamSoundBuffer(LPDIRECTSOUND device, const BYTE* data, DWORD size) {
    Disarm();
    m_Lock.Enter();
    Shutdown();
    int result = 0;
    const WAVEFORMATEX* format = nullptr;
    if (data && m_Ogg.Open(data, size) == 0) {
        format = m_Ogg.GetFormat();
    } else if (data && m_Mp3.OpenData(data, size) == 0) {
        format = m_Mp3.GetDstFormat();
    } else {
        g_ErrorLog.Printf("CSoundBuffer::CreateStreamSoundBuffer m_Mp3.Open error\n");
        result = 1;
    }
    if (result == 0) {
        // One second of sound: 44100 Hz, stereo, 16 bits gives 176400 bytes, of which the 500 ms
        // timer interval uses up 88200.
        m_dwBufferBytes = format->nAvgBytesPerSec;
        if (FAILED(CreateBuffer(device, format, m_dwBufferBytes, kStreamFlags, kStreamRetryFlags))) {
            g_ErrorLog.Printf("CSoundBuffer::CreateStreamSoundBufferのCreateSoundBuffer()で失敗");
            result = 7;
        }
    }
    if (result == 0) {
        LPVOID p1 = nullptr, p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        if (FAILED(LockWhole(&p1, &n1, &p2, &n2))) {
            g_ErrorLog.Printf("CSoundBuffer::CreateStreamSoundBufferのLock()に失敗");
            result = 8;
        } else {
            FillPcm(static_cast<BYTE*>(p1), n1, FALSE);
            if (FAILED(m_lpDSB->Unlock(p1, n1, p2, n2))) {
                g_ErrorLog.Printf("CSoundBuffer::CreateSteramSoundBufferのUnlock()に失敗");
                result = 10;
            }
        }
    }
    if (result == 0) {
        m_dwKind = 2;
        m_dwNextWrite = 0;
        // The whole ring was just filled for a cursor at 0.
        m_bRefilled = true;
        m_dwLastPlay = 0;
    } else {
        // Both decoders are closed too, or FillPcm would still find one open without a buffer to
        // feed.
        if (m_lpDSB) m_lpDSB->Release();
        m_lpDSB = nullptr;
        m_Mp3.Close();
        m_Ogg.Close();
    }
    m_Lock.Leave();
    return result;
}

int CSoundBuffer::Play(BOOL loop) {
    m_Lock.Enter();
    if (!m_lpDSB) {
        m_Lock.Leave();
        return 1;
    }
    // Set before the playing check, so a call that returns 2 still changes the loop flag the next
    // refill uses.
    m_bLoop = loop ? 1 : 0;
    DWORD now = CTimeSource::GetTime();
    if (m_bPaused) {
        m_bPaused = 0;
        // Moves the start forward by the length of the pause. Started at 1000, paused at 4000 and
        // resumed at 9000, the start becomes 6000, and the elapsed time is still 3000.
        m_dwStartTime += now - m_dwPauseTime;
    } else {
        DWORD status = 0;
        m_lpDSB->GetStatus(&status);
        if (status & DSBSTATUS_PLAYING) {
            m_Lock.Leave();
            return 2;
        }
        m_lpDSB->SetCurrentPosition(0);
        m_dwStartTime = now;
    }
    m_dwPauseTime = 0;
    m_lpDSB->SetVolume(m_bMute ? DSBVOLUME_MIN : m_lVolume);
    // A stream's ring must go round even when the sound plays once; whether the sound itself
    // repeats is settled by the loop flag given to the decoder. A static buffer loops only on
    // request.
    HRESULT hr = m_lpDSB->Play(0, 0, (m_bLoop || m_dwKind == 2) ? DSBPLAY_LOOPING : 0);
    if (hr == DSERR_BUFFERLOST) {
        int r = Restore();
        m_Lock.Leave();
        return r;
    }
    // One timer per stream: a resumed or replayed stream keeps the one it has.
    if (m_dwKind == 2) Arm();
    m_Lock.Leave();
    return 0;
}

int CSoundBuffer::Pause() {
    // A paused stream needs no refills; resuming arms the timer again.
    Disarm();
    m_Lock.Enter();
    DWORD status = 0;
    if (!m_lpDSB || FAILED(m_lpDSB->GetStatus(&status)) || !(status & DSBSTATUS_PLAYING)) {
        m_Lock.Leave();
        return 1;
    }
    // This flag makes the next Play continue from the kept position instead of rewinding to 0.
    m_bPaused = 1;
    m_lpDSB->Stop();
    m_dwPauseTime = CTimeSource::GetTime();
    m_Lock.Leave();
    return 0;
}

void CSoundBuffer::Stop() {
    Disarm();
    m_Lock.Enter();
    StopLocked();
    m_Lock.Leave();
}

// Brings a playing or paused sound back to its start; in other states it does nothing. Needs the
// lock held.
void CSoundBuffer::StopLocked() {
    if (!m_lpDSB) return;
    DWORD status = 0;
    m_lpDSB->GetStatus(&status);
    if (!(status & DSBSTATUS_PLAYING) && !m_bPaused) return;
    // The decoders go back to the start before the ring is filled below, so the next Play begins
    // with the first second of the sound.
    m_Mp3.Rewind();
    m_Ogg.ResetCarry();
    m_Ogg.Seek(0);
    m_dwNextWrite = 0;
    m_dwEndCount = 0;
    m_bArmed = 0;
    m_bRefilled = false;
    m_lpDSB->Stop();
    m_lpDSB->SetCurrentPosition(0);
    m_bPaused = 0;
    m_dwStartTime = 0;
    m_dwPauseTime = 0;
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (SUCCEEDED(LockWhole(&p1, &n1, &p2, &n2))) {
        // For a static sound neither decoder is open, so FillPcm writes nothing and the samples
        // stay in place.
        FillPcm(static_cast<BYTE*>(p1), n1, FALSE);
        m_lpDSB->Unlock(p1, n1, p2, n2);
        m_bRefilled = true;
        m_dwLastPlay = 0;
    }
}

BOOL CSoundBuffer::IsPlaying() {
    m_Lock.Enter();
    DWORD status = 0;
    BOOL playing = m_lpDSB && SUCCEEDED(m_lpDSB->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
    m_Lock.Leave();
    return playing;
}

// While muted the value is only stored, and SetMute(0) or a later Play applies it. Otherwise the
// result is the one DirectSound gives.
int CSoundBuffer::SetVolume(LONG volume) {
    if (volume > DSBVOLUME_MAX || volume < DSBVOLUME_MIN) return 1;
    m_Lock.Enter();
    m_lVolume = volume;
    int r = 0;
    if (!m_bMute && m_lpDSB) r = m_lpDSB->SetVolume(volume);
    m_Lock.Leave();
    return r;
}

void CSoundBuffer::SetMute(BOOL on) {
    m_Lock.Enter();
    m_bMute = on ? 1 : 0;
    if (m_lpDSB) m_lpDSB->SetVolume(m_bMute ? DSBVOLUME_MIN : m_lVolume);
    m_Lock.Leave();
}

// The pan is not remembered, so it has to be set again on a newly created buffer.
HRESULT CSoundBuffer::SetPan(LONG pan) {
    m_Lock.Enter();
    HRESULT hr = m_lpDSB ? m_lpDSB->SetPan(pan) : DSERR_INVALIDCALL;
    m_Lock.Leave();
    return hr;
}

// With no decoder open it returns 0 and leaves the destination untouched. Callers hold the lock,
// since decoding moves the shared read position.
int CSoundBuffer::FillPcm(BYTE* destination, DWORD bytes, BOOL loop) {
    if (m_Mp3.IsOpen()) return m_Mp3.CopyPcm(destination, bytes, loop);
    if (m_Ogg.IsOpen()) return m_Ogg.Read(destination, bytes, loop);
    return 0;
}

// Refills the ring from the last write offset up to the play cursor, which is the part already
// heard. The timer callback calls it with the lock already held.
int CSoundBuffer::ReadStream() {
    m_Lock.Enter();
    int r = 0;
    // Declared up here because a goto may not jump over an initialised variable.
    DWORD play = 0, write = 0;
    DWORD start = 0, length = 0;
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    HRESULT hr;
    if (!m_lpDSB) {
        g_ErrorLog.Printf("CSoundBuffer::ReadStream m_lpDSB がNULL");
        r = 15;
        goto done;
    }
    if (m_bPaused) {
        r = 13;
        goto done;
    }
    if (FAILED(m_lpDSB->GetCurrentPosition(&play, &write)))
        g_ErrorLog.Printf("CSoundBuffer::ReadStream GetCurrentPositionが変");
    if (play == 0 && write == 0) {
        r = 16;
        goto done;
    }
    if (m_dwNextWrite >= m_dwBufferBytes) m_dwNextWrite = 0;
    start = m_dwNextWrite;
    // Right after a refill an unmoved play cursor sits on the next write
    // offset: that is nothing to fill, not a whole ring.
    if (play == start && m_bRefilled && play == m_dwLastPlay) goto done;
    // With a ring of 176400, start 88200 and play 150000 give 61800 bytes. When the cursor has
    // wrapped, start 150000 and play 30000 give 26400 + 30000 = 56400, and the next write offset
    // becomes 206400 % 176400 = 30000.
    length = play > start ? play - start : m_dwBufferBytes - start + play;
    m_dwNextWrite = (start + length) % m_dwBufferBytes;
    hr = m_lpDSB->Lock(start, length, &p1, &n1, &p2, &n2, 0);
    if (hr == DSERR_BUFFERLOST) {
        m_lpDSB->Restore();
        hr = m_lpDSB->Lock(start, length, &p1, &n1, &p2, &n2, 0);
    }
    if (FAILED(hr)) {
        g_ErrorLog.Printf("CSoundBuffer::ReadStreamのLock()に失敗 hr = %d offset %d size %d", static_cast<int>(hr),
                          static_cast<int>(start), static_cast<int>(length));
        r = 8;
        goto done;
    }
    r = FillPcm(static_cast<BYTE*>(p1), n1, m_bLoop);
    // The second region exists only when the range crosses the end of the ring; in the wrapped
    // example it is the 30000 bytes at the front.
    if (p2 && n2) FillPcm(static_cast<BYTE*>(p2), n2, m_bLoop);
    if (FAILED(m_lpDSB->Unlock(p1, n1, p2, n2))) {
        g_ErrorLog.Printf("CSoundBuffer::ReadStreamのUnlock()に失敗");
        r = 10;
    }
    m_dwLastPlay = play;
    m_bRefilled = true;
done:
    m_Lock.Leave();
    return r;
}

// Refills the stream, then either sets the timer again or ends the sound. Setting it afresh after
// each refill lets Disarm break the chain by clearing a flag.
void CSoundBuffer::StreamTimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* self = reinterpret_cast<CSoundBuffer*>(user);
    EndCallback ended = nullptr;
    DWORD argument = 0;
    self->m_Lock.Enter();
    // Tested under the lock: a stream stopped or paused meanwhile is left alone.
    if (!self->m_bArmed) {
        self->m_Lock.Leave();
        return;
    }
    if (self->ReadStream() == 99) {
        // The end is first reported while decoded sound is still waiting in the ring. Two reports
        // only raise the count from 0 to 2 and the third stops: about 1000 ms later, time enough
        // for the one-second ring to play out.
        if (self->m_dwEndCount >= 2) {
            DWORD play = 0, write = 0;
            if (self->m_lpDSB) self->m_lpDSB->GetCurrentPosition(&play, &write);
            g_ErrorLog.Printf("CSoundBufferStream SILENCE!! but... a = %d b = %d", static_cast<int>(play),
                              static_cast<int>(write));
            // On the timer thread the kill does not wait for this very callback.
            self->Stop();
            // Copied under the lock but called after it is left, so the callback does not run with
            // the buffer locked. The buffer is not touched again after that call.
            ended = self->m_pEndCallback;
            argument = self->m_dwEndArgument;
            self->m_Lock.Leave();
            if (ended) ended(self, argument);
            return;
        }
        ++self->m_dwEndCount;
    }
    if (self->m_bArmed) self->Set(kRefillMs, &CSoundBuffer::StreamTimerProc, user);
    self->m_Lock.Leave();
}

int CSoundBuffer::Restore() {
    m_Lock.Enter();
    DWORD status = 0;
    int r = 0;
    if (!m_lpDSB) {
        r = 1;
    } else if (FAILED(m_lpDSB->GetStatus(&status))) {
        r = 2;
    } else if (status & DSBSTATUS_BUFFERLOST) {
        while (m_lpDSB->Restore() == DSERR_BUFFERLOST) Sleep(10);
        // Restoring gives back the memory but not the samples, so the buffer is released and a
        // static sound is decoded again from its file.
        m_lpDSB->Release();
        m_lpDSB = nullptr;
        if (m_dwKind == 1) {
            // A copy, because LoadStatic assigns m_strFileName from the path it is given.
            std::string name = m_strFileName;
            LoadStatic(CSoundManager::GetDirectSound(), name.c_str());
        }
    }
    m_Lock.Leave();
    return r;
}

void CSoundBuffer::Release() {
    Disarm();
    m_Lock.Enter();
    Shutdown();
    m_Lock.Leave();
}

// Returns 1 when the path is empty or the file cannot be opened, sized, held in memory or read in
// full; other failures keep the code of CreateStaticSoundBuffer.
int CSoundBuffer::LoadStatic(LPDIRECTSOUND device, const char* path) {
    if (!path || !*path) return 1;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD size = GetFileSize(h, nullptr);
    std::vector<BYTE> data;
    DWORD got = 0;
    // GetFileSize reports failure with this value, which must not reach resize as a length.
    bool ok = size != 0xFFFFFFFF;
    if (ok) {
        try {
            data.resize(size);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (ok) ok = ReadFile(h, data.data(), size, &got, nullptr) && got == size;
    CloseHandle(h);
    if (!ok) return 1;
    int r = CreateStaticSoundBuffer(device, data.data(), size);
    if (r == 0) {
        // Stored only on success, so a failed load keeps the earlier name for Restore.
        m_strFileName = path;
        m_dwKind = 1;
    }
    return r;
}
