/*
 * Implements a software DirectSound on one shared mixer. DirectSoundCreate makes a device only
 * when the output is available, and the device holds that output until its last reference goes. A
 * cooperative level must be set before buffers can be made. Callers write PCM straight into a
 * secondary buffer's voice memory through Lock, and Play, Stop and the setters pass to that voice.
 * The primary buffer carries no samples: its SetFormat opens the output at a rate. Each buffer
 * keeps a reference on its device, so the output stays held while a buffer lives.
 */
#include "platform/dsound.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "platform/dsound_output_internal.h"
#include "platform/mixer.h"

namespace {

constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);

// Accepts mono or stereo PCM of 8 or 16 bits at 100 to 200000 Hz, both ends included. A null
// format is refused here, so callers may dereference the pointer once this returns true.
bool ValidPcm(const WAVEFORMATEX* f) {
    if (!f || f->wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f->nChannels < 1 || f->nChannels > 2) return false;
    if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return false;
    if (f->nSamplesPerSec < 100 || f->nSamplesPerSec > 200000) return false;
    // The block must be exactly one frame: 16-bit stereo gives 2 * 16 / 8 = 4 bytes, 8-bit mono
    // gives 1.
    return f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8;
}

class CDevice;

// A buffer holds its device, so the device outlives every buffer made by it.
class CSecondaryBuffer final : public IDirectSoundBuffer {
public:
    CSecondaryBuffer(CDevice* dev, const WAVEFORMATEX& f, DWORD bytes);
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        m_voice.GetPosition(play, write);
        return DS_OK;
    }
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD bytes, DWORD* written) override {
        // The full structure size is reported even when format is null or bytes is smaller, so a
        // caller can ask for the size first. The copy below is cut to the room given.
        if (written) *written = sizeof(WAVEFORMATEX);
        if (format) std::memcpy(format, &m_format, std::min<DWORD>(bytes, sizeof(WAVEFORMATEX)));
        return DS_OK;
    }
    HRESULT GetVolume(LONG* v) override {
        if (!v) return DSERR_INVALIDPARAM;
        *v = m_voice.GetVolume();
        return DS_OK;
    }
    HRESULT GetPan(LONG* p) override {
        if (!p) return DSERR_INVALIDPARAM;
        *p = m_voice.GetPan();
        return DS_OK;
    }
    HRESULT GetFrequency(DWORD* f) override {
        if (!f) return DSERR_INVALIDPARAM;
        *f = m_voice.GetFrequency();
        return DS_OK;
    }
    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        DWORD s = 0;
        if (m_voice.IsPlaying()) s |= DSBSTATUS_PLAYING;
        if (m_voice.IsLooping()) s |= DSBSTATUS_LOOPING;
        *status = s;
        return DS_OK;
    }
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                 DWORD flags) override {
        if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
        const DWORD size = m_voice.Size();
        // The write cursor replaces the caller's offset, while bytes stays as passed.
        if (flags & DSBLOCK_FROMWRITECURSOR) m_voice.GetPosition(nullptr, &offset);
        // Tested last, so with both flags set the region is the whole buffer from offset 0.
        if (flags & DSBLOCK_ENTIREBUFFER) {
            offset = 0;
            bytes = size;
        }
        // With offset below size, the subtraction below cannot wrap. With bytes at most size, the
        // second part ends no later than where the first begins.
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        // The region runs to the end of the buffer and wraps into a second part.
        DWORD first = std::min(bytes, size - offset);
        *part1 = m_voice.Data() + offset;
        *bytes1 = first;
        // For a size of 1000, an offset of 800 and 300 bytes, first is 200 and rest is 100, handed
        // out from the start of the buffer.
        DWORD rest = bytes - first;
        if (part2) *part2 = rest ? m_voice.Data() : nullptr;
        if (bytes2) *bytes2 = rest;
        // A wrapping region needs both second outputs, as the caller would otherwise miss its
        // tail. The first outputs are already filled when this fails.
        if (rest && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        m_voice.Play((flags & DSBPLAY_LOOPING) != 0);
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD position) override {
        if (position >= m_voice.Size()) return DSERR_INVALIDPARAM;
        m_voice.SetPosition(position);
        return DS_OK;
    }
    // The mixer voice gets its format once, at construction, so a secondary buffer's format is
    // fixed.
    HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }
    HRESULT SetVolume(LONG v) override {
        if (v < DSBVOLUME_MIN || v > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        m_voice.SetVolume(v);
        return DS_OK;
    }
    HRESULT SetPan(LONG p) override {
        if (p < DSBPAN_LEFT || p > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        m_voice.SetPan(p);
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD f) override {
        // Zero passes to the voice as well as the range 100 to 200000.
        if (f != 0 && (f < 100 || f > 200000)) return DSERR_INVALIDPARAM;
        m_voice.SetFrequency(f);
        return DS_OK;
    }
    HRESULT Stop() override {
        m_voice.Stop();
        return DS_OK;
    }
    // Lock gave out the voice's own memory, so there is nothing to copy back. This only checks
    // that the parts lie in the buffer.
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override {
        uint8_t* base = m_voice.Data();
        uint8_t* p1 = static_cast<uint8_t*>(part1);
        if (!p1 || p1 < base || p1 + bytes1 > base + m_voice.Size()) return DSERR_INVALIDPARAM;
        // A second part can only begin at the buffer's start, because that is where Lock wraps.
        // Null means the region did not wrap.
        if (part2 && (part2 != base || bytes2 > m_voice.Size())) return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    HRESULT Restore() override { return DS_OK; }  // software buffers are never lost

private:
    ~CSecondaryBuffer() override;
    std::atomic<ULONG> m_refs{1};
    CDevice* m_pDevice;
    WAVEFORMATEX m_format;
    CMixerVoice m_voice;
};

// Stands for the output itself. It has no memory or voice, so locking and positioning are invalid
// calls, while play, stop, volume and pan succeed without effect.
class CPrimaryBuffer final : public IDirectSoundBuffer {
public:
    explicit CPrimaryBuffer(CDevice* dev);
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        if (play) *play = 0;
        if (write) *write = 0;
        return DS_OK;
    }
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD bytes, DWORD* written) override;
    HRESULT GetVolume(LONG* v) override {
        if (!v) return DSERR_INVALIDPARAM;
        *v = 0;
        return DS_OK;
    }
    HRESULT GetPan(LONG* p) override {
        if (!p) return DSERR_INVALIDPARAM;
        *p = 0;
        return DS_OK;
    }
    HRESULT GetFrequency(DWORD* f) override;
    // Reports a looping, playing buffer at all times, whatever Play and Stop were called with.
    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
        return DS_OK;
    }
    HRESULT Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT SetVolume(LONG) override { return DS_OK; }
    HRESULT SetPan(LONG) override { return DS_OK; }
    HRESULT SetFrequency(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Stop() override { return DS_OK; }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Restore() override { return DS_OK; }

private:
    ~CPrimaryBuffer() override;
    std::atomic<ULONG> m_refs{1};
    CDevice* m_pDevice;
};

class CDevice final : public IDirectSound {
public:
    // Pairs with the release in the destructor. The count behind it covers all devices, and the
    // last one closes the output.
    CDevice() { DirectSoundOutputAcquire(); }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // The decremented value is kept in a local because the object may be gone by the return.
        ULONG r = --m_refs;
        if (r == 0) delete this;
        return r;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        if (level < DSSCL_NORMAL || level > 3) return DSERR_INVALIDPARAM;
        m_level = level;
        return DS_OK;
    }
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* out, void* outer) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        // The out pointer is null from here on, so a failing call leaves the caller no stale
        // buffer.
        if (!desc || desc->dwSize != sizeof(DSBUFFERDESC) || outer) return DSERR_INVALIDPARAM;
        // Level 0 is the initial value and SetCooperativeLevel refuses it, so it means that no
        // level was set.
        if (m_level == 0) return DSERR_UNINITIALIZED;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // The primary buffer takes neither size nor format here. Its format comes later
            // through SetFormat.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            *out = new (std::nothrow) CPrimaryBuffer(this);
            return *out ? DS_OK : DSERR_OUTOFMEMORY;
        }
        if (!ValidPcm(desc->lpwfxFormat)) return DSERR_BADFORMAT;
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
        *out = new (std::nothrow) CSecondaryBuffer(this, *desc->lpwfxFormat, desc->dwBufferBytes);
        return *out ? DS_OK : DSERR_OUTOFMEMORY;
    }
    DWORD Level() const { return m_level; }

private:
    ~CDevice() override { DirectSoundOutputRelease(); }
    std::atomic<ULONG> m_refs{1};
    DWORD m_level = 0;
};

MixerFormat ToMixer(const WAVEFORMATEX& f) {
    MixerFormat m;
    m.channels = f.nChannels;
    m.bits = f.wBitsPerSample;
    m.rate = f.nSamplesPerSec;
    return m;
}

CSecondaryBuffer::CSecondaryBuffer(CDevice* dev, const WAVEFORMATEX& f, DWORD bytes)
    : m_pDevice(dev), m_format(f), m_voice(DirectSoundMixer(), ToMixer(f), bytes) {
    // Only the fixed structure is kept, so no extra format bytes follow it.
    m_format.cbSize = 0;
    // Balanced by the device release in Release, not in the destructor.
    m_pDevice->AddRef();
}

CSecondaryBuffer::~CSecondaryBuffer() = default;

ULONG CSecondaryBuffer::Release() {
    ULONG r = --m_refs;
    if (r == 0) {
        // The device pointer is saved because the member dies with the buffer. The buffer goes
        // first, so its voice is destroyed before the device reference that may close the output
        // is dropped.
        CDevice* dev = m_pDevice;
        delete this;
        dev->Release();
    }
    return r;
}

CPrimaryBuffer::CPrimaryBuffer(CDevice* dev) : m_pDevice(dev) { m_pDevice->AddRef(); }
CPrimaryBuffer::~CPrimaryBuffer() = default;

ULONG CPrimaryBuffer::Release() {
    ULONG r = --m_refs;
    if (r == 0) {
        CDevice* dev = m_pDevice;
        delete this;
        dev->Release();
    }
    return r;
}

// Describes what the mixer produces: at a rate of 44100 the block is 4 bytes and the average is
// 176400 bytes a second.
HRESULT CPrimaryBuffer::GetFormat(LPWAVEFORMATEX format, DWORD bytes, DWORD* written) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.wBitsPerSample = 16;
    f.nSamplesPerSec = DirectSoundMixer()->OutRate();
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = f.nSamplesPerSec * 4;
    if (written) *written = sizeof f;
    if (format) std::memcpy(format, &f, std::min<DWORD>(bytes, sizeof f));
    return DS_OK;
}

HRESULT CPrimaryBuffer::GetFrequency(DWORD* f) {
    if (!f) return DSERR_INVALIDPARAM;
    *f = DirectSoundMixer()->OutRate();
    return DS_OK;
}

HRESULT CPrimaryBuffer::SetFormat(const WAVEFORMATEX* format) {
    // Changing the rate affects every sound in the program, so the normal level is not enough.
    if (m_pDevice->Level() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    if (!ValidPcm(format)) return DSERR_BADFORMAT;
    // ValidPcm leaves the byte rate unchecked. At 22050 Hz with 4-byte blocks it must be 88200.
    if (format->nAvgBytesPerSec != format->nSamplesPerSec * format->nBlockAlign) return DSERR_BADFORMAT;
    // The mixer always produces 16-bit stereo; the rate is the output's.
    return DirectSoundOutputOpenAt(format->nSamplesPerSec) ? DS_OK : DSERR_NODRIVER;
}

}  // namespace

HRESULT DirectSoundCreate(const void* guid, LPDIRECTSOUND* device, void* outer) {
    if (!device || outer) return DSERR_INVALIDPARAM;
    *device = nullptr;
    if (guid) return DSERR_NODRIVER;
    // Asked before the device is constructed, since the constructor only counts a holder and
    // cannot report failure.
    if (!DirectSoundOutputAvailable()) return DSERR_NODRIVER;
    *device = new (std::nothrow) CDevice();
    return *device ? DS_OK : DSERR_OUTOFMEMORY;
}
