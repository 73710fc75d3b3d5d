// One DirectSound secondary buffer playing one sound: static (decoded whole
// at creation) or streaming (a one-second ring that the timer thread refills
// every 500 ms from a decoder).
#pragma once

#include <string>

#include "engine/critical_section.h"
#include "engine/mm_timer.h"
#include "platform/dsound.h"
#include "sound/mp3.h"
#include "sound/ogg_vorbis.h"

class CSoundBuffer : public CMMTimer {
public:
    using EndCallback = void (*)(CSoundBuffer* buffer, DWORD argument);
    static constexpr UINT kRefillMs = 500;
    static constexpr DWORD kStaticFlags = 0x80E0;
    static constexpr DWORD kStaticRetryFlags = 0x8080;
    static constexpr DWORD kStreamFlags = 0x181E0;
    static constexpr DWORD kStreamRetryFlags = 0x18180;

    CSoundBuffer();
    ~CSoundBuffer() override;

    int CreateStaticSoundBuffer(LPDIRECTSOUND device, const BYTE* data, DWORD size);
    int CreateStreamSoundBuffer(LPDIRECTSOUND device, const BYTE* data, DWORD size);
    // 0; 1 no buffer; 2 playing already.
    int Play(BOOL loop);
    // 0; 1 no buffer or not playing. The position stays.
    int Pause();
    void Stop();
    BOOL IsPlaying();
    BOOL IsLoop() const { return m_bLoop; }
    // 1 for a value above 0 or below -10000.
    int SetVolume(LONG volume);
    void SetMute(BOOL on);
    BOOL IsMute() const { return m_bMute; }
    HRESULT SetPan(LONG pan);
    // 99 = the decoder reached the end of the data.
    int FillPcm(BYTE* destination, DWORD bytes, BOOL loop);
    // 0 or the decoder's code; 99 the end; 8 and 10 lock failures; 13 paused;
    // 15 no buffer; 16 not running.
    int ReadStream();
    static void StreamTimerProc(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    int Restore();
    void Release();
    int LoadStatic(LPDIRECTSOUND device, const char* path);
    void SetFileName(const char* name) { m_strFileName = name ? name : ""; }
    void SetEndCallback(EndCallback callback, DWORD argument);

    DWORD GetKind() const { return m_dwKind; }
    DWORD GetBufferBytes() const { return m_dwBufferBytes; }
    DWORD GetEndCount() const { return m_dwEndCount; }
    BOOL IsStreamArmed();

    LPDIRECTSOUNDBUFFER m_lpDSB = nullptr;
    CMp3 m_Mp3;

private:
    // Takes the stream off the timer and waits for a refill in flight. Never
    // with the lock held on another thread than the timer's, or a refill
    // waiting for the lock could never finish.
    void Disarm();
    void Arm();
    void Shutdown();
    void StopLocked();
    HRESULT LockWhole(LPVOID* p1, DWORD* n1, LPVOID* p2, DWORD* n2);
    HRESULT CreateBuffer(LPDIRECTSOUND device, const WAVEFORMATEX* format, DWORD bytes, DWORD flags,
                         DWORD retryFlags);

    DWORD m_dwNextWrite = 0;
    EndCallback m_pEndCallback = nullptr;
    DWORD m_dwEndArgument = 0;
    DWORD m_dwStartTime = 0;
    DWORD m_bPaused = 0;
    DWORD m_dwBufferBytes = 0;
    CCriticalSection m_Lock;
    DWORD m_bMute = 0;
    LONG m_lVolume = 0;
    DWORD m_dwEndCount = 0;
    DWORD m_dwKind = 0;
    COggVorbis m_Ogg;
    std::string m_strFileName;
    DWORD m_bLoop = 0;
    DWORD m_dwPauseTime = 0;
    // The stream is wanted on the timer; only then may a refill re-arm it.
    DWORD m_bArmed = 0;
    // The play cursor at the last refill: unmoved, it means nothing to fill.
    DWORD m_dwLastPlay = 0;
    bool m_bRefilled = false;
};
