/*
 * Keeps one DirectSound device and one list of streaming buffers for the whole process, both held
 * in a single static record shared by the handle objects. Init opens the device, sets the primary
 * format and then marks the record ready; creating, registering and restoring buffers are refused
 * or skipped before that. A streaming buffer joins the list when it is created here, and an
 * application activation message restores what is listed. The last handle to be destroyed releases
 * the device.
 */
#include "sound/sound_manager.h"

#include <algorithm>

#include "platform/user32.h"
#include "sound/sound_buffer.h"

CSoundManager::Shared& CSoundManager::State() {
    static Shared s;
    return s;
}

CSoundManager::CSoundManager() {
    SetReceiverName("CSoundManager");
    ++State().handles;
}

CSoundManager::~CSoundManager() {
    Shared& s = State();
    // Other handles still use the device; with two handles the first destruction leaves the count
    // at 1 and returns here.
    if (--s.handles > 0) return;
    if (s.device) {
        s.device->Release();
        s.device = nullptr;
    }
    s.ready = 0;
}

HRESULT CSoundManager::Init(HWND window) {
    Shared& s = State();
    // 1 is S_FALSE, a success code, so a repeated call tells the caller that nothing was done
    // without reporting a failure.
    if (s.ready) return 1;
    // A device left by an attempt that failed further down is reused instead of opened twice.
    if (!s.device) {
        HRESULT hr = DirectSoundCreate(nullptr, &s.device, nullptr);
        if (FAILED(hr)) {
            s.device = nullptr;
            return hr;
        }
    }
    HRESULT hr = s.device->SetCooperativeLevel(window, DSSCL_PRIORITY);
    if (FAILED(hr)) return hr;
    hr = SetPrimaryFormat(2, 44100, 16);
    if (hr == 0) s.ready = 1;
    return hr;
}

HRESULT CSoundManager::SetPrimaryFormat(WORD channels, DWORD rate, WORD bits) {
    Shared& s = State();
    if (!s.device) return CO_E_NOTINITIALIZED;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    LPDIRECTSOUNDBUFFER primary = nullptr;
    HRESULT hr = s.device->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr)) return hr;
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    // 16-bit stereo gives 16 / 8 * 2 = 4 bytes a frame, and at 44100 Hz 176400 bytes a second
    // below.
    f.nBlockAlign = static_cast<WORD>(bits / 8 * channels);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    hr = primary->SetFormat(&f);
    primary->Release();
    return FAILED(hr) ? hr : 0;
}

LPDIRECTSOUND CSoundManager::GetDirectSound() { return State().device; }

BOOL CSoundManager::IsReady() { return State().ready ? TRUE : FALSE; }

int CSoundManager::CreateSoundBuffer(CSoundBuffer* buffer, const BYTE* data, DWORD size, DWORD flags) {
    Shared& s = State();
    if (!s.ready || !buffer) return 1;
    if (flags & 1) return buffer->CreateStaticSoundBuffer(s.device, data, size);
    if (flags & 2) {
        if (buffer->CreateStreamSoundBuffer(s.device, data, size) != 0) return 1;
        // Listed once creation has succeeded, so a failed buffer is not left for RestoreAll to
        // call.
        Register(buffer);
        return 0;
    }
    return 1;
}

void CSoundManager::Register(CSoundBuffer* buffer) {
    Shared& s = State();
    if (!s.ready) return;
    s.streamsLock.Enter();
    if (std::find(s.streams.begin(), s.streams.end(), buffer) == s.streams.end()) {
        s.streams.push_back(buffer);
        s.streamCount = static_cast<DWORD>(s.streams.size());
    }
    s.streamsLock.Leave();
}

int CSoundManager::Unregister(CSoundBuffer* buffer) {
    // Taking a buffer off the list is always safe, ready or not: a buffer
    // that goes must not stay listed.
    Shared& s = State();
    s.streamsLock.Enter();
    auto it = std::find(s.streams.begin(), s.streams.end(), buffer);
    int listed = it != s.streams.end();
    if (listed) s.streams.erase(it);
    s.streamCount = static_cast<DWORD>(s.streams.size());
    s.streamsLock.Leave();
    return listed;
}

void CSoundManager::RestoreAll() {
    Shared& s = State();
    if (!s.ready) return;
    s.streamsLock.Enter();
    // Restoring may unregister a buffer: walk a copy.
    std::vector<CSoundBuffer*> list = s.streams;
    for (CSoundBuffer* b : list) b->Restore();
    s.streamsLock.Leave();
}

DWORD CSoundManager::GetStreamCount() { return State().streamCount; }

LRESULT CSoundManager::WndProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_ACTIVATEAPP && wParam != 0) RestoreAll();
    return 0;
}
