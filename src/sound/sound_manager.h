// The sound device: the DirectSound object shared by every handle, set up at
// priority level with a 44100 Hz stereo 16-bit primary format, and the list
// of streaming buffers that activation restores.
#pragma once

#include <vector>

#include "engine/critical_section.h"
#include "engine/msg_receiver.h"
#include "platform/dsound.h"

class CSoundBuffer;

class CSoundManager : public CMsgReceiver {
public:
    CSoundManager();
    // The device goes with the last handle, so buffers owned elsewhere stay
    // usable while any handle lives.
    ~CSoundManager() override;

    HRESULT Init(HWND window);
    HRESULT SetPrimaryFormat(WORD channels, DWORD rate, WORD bits);
    static LPDIRECTSOUND GetDirectSound();
    static BOOL IsReady();
    // flags bit 0: static buffer (its code returned); bit 1: streaming buffer
    // (1 on any failure), registered. 1 when the device is not ready.
    int CreateSoundBuffer(CSoundBuffer* buffer, const BYTE* data, DWORD size, DWORD flags);
    static void Register(CSoundBuffer* buffer);
    static int Unregister(CSoundBuffer* buffer);
    static void RestoreAll();
    static DWORD GetStreamCount();
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct Shared {
        LPDIRECTSOUND device = nullptr;
        DWORD ready = 0;
        DWORD streamCount = 0;
        std::vector<CSoundBuffer*> streams;
        CCriticalSection streamsLock;
        int handles = 0;
    };
    static Shared& State();
};
