/*
 * Plays a movie file against a clock driven by timeGetTime, copying the due picture into a
 * DirectDraw surface and feeding the sound. The order of calls matters: Initialize, then
 * AddMediaStream for video and, if wanted, audio, then OpenFile, then SetState. The caller's loop
 * drives playback through the sample's Update, which feeds sound, moves the file to Now and
 * converts the picture. Samples hold a counted reference to the stream, while its video and audio
 * parts point back at it without one.
 */
#include "platform/amstream.h"

#include <algorithm>
#include <cstring>

#include "platform/movie_file.h"
#include "platform/movie_sound.h"
#include "platform/winmm.h"

// Compared as whole values to choose an object or a part, so they must stay distinct.
const CLSID CLSID_AMMultiMediaStream = {0x514d0001, 0x4d51, 0x4d51, {'Q', 'M', 'M', 'S', 0, 0, 0, 1}};
const IID IID_IAMMultiMediaStream = {0x514d0002, 0x4d51, 0x4d51, {'Q', 'M', 'M', 'S', 0, 0, 0, 2}};
const IID IID_IDirectDrawMediaStream = {0x514d0003, 0x4d51, 0x4d51, {'Q', 'M', 'M', 'S', 0, 0, 0, 3}};
const MSPID MSPID_PrimaryVideo = {0x514d0004, 0x4d51, 0x4d51, {'Q', 'M', 'M', 'S', 0, 0, 0, 4}};
const MSPID MSPID_PrimaryAudio = {0x514d0005, 0x4d51, 0x4d51, {'Q', 'M', 'M', 'S', 0, 0, 0, 5}};

namespace {

// The display pixel-format code of a DirectDraw pixel format (0: none).
uint32_t FormatCode(const DDPIXELFORMAT& f) {
    if (f.dwRGBBitCount == 32) return 8888;
    if (f.dwRGBBitCount == 24) return 888;
    // A green mask of 0x07E0 has six bits, hence 565; any other 16-bit mask counts as 555.
    if (f.dwRGBBitCount == 16) return f.dwGBitMask == 0x07E0 ? 565 : 555;
    return 0;
}

}  // namespace

// Nothing in the layer needs COM's apartment: initialisation only counts.
HRESULT CoInitialize(void*) { return S_OK; }
void CoUninitialize() {}

// The new object starts with one reference, which passes to the caller.
HRESULT CoCreateInstance(const CLSID& clsid, void*, DWORD, const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(clsid == CLSID_AMMultiMediaStream)) return REGDB_E_CLASSNOTREG;
    if (!(iid == IID_IAMMultiMediaStream)) return E_NOINTERFACE;
    *out = new IAMMultiMediaStream;
    return S_OK;
}

// ---- stream sample

IDirectDrawStreamSample::IDirectDrawStreamSample(IAMMultiMediaStream* stream, IDirectDrawSurface* surface,
                                                 const RECT& rect)
    : m_pStream(stream), m_pSurface(surface), m_rect(rect) {
    // Both references last as long as the sample, so Update can use the stream and surface even
    // after the caller has released its own.
    m_pStream->AddRef();
    m_pSurface->AddRef();
}

IDirectDrawStreamSample::~IDirectDrawStreamSample() {
    m_pSurface->Release();
    m_pStream->Release();
}

ULONG IDirectDrawStreamSample::AddRef() { return ++m_refs; }
ULONG IDirectDrawStreamSample::Release() {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
}

HRESULT IDirectDrawStreamSample::GetSurface(IDirectDrawSurface** out, RECT* rect) {
    if (out) {
        *out = m_pSurface;
        m_pSurface->AddRef();
    }
    if (rect) *rect = m_rect;
    return S_OK;
}

// Sound is fed before the picture is looked at, so it keeps flowing on calls that bring no new
// frame. The "no update" and "end" results are success codes, so callers must compare values
// rather than test for failure.
HRESULT IDirectDrawStreamSample::Update(DWORD, HANDLE, void*, DWORD_PTR) {
    QmMovieFile* file = m_pStream->File();
    if (!file) return E_FAIL;
    m_pStream->FeedSound();
    bool changed = file->AdvanceTo(m_pStream->Now());
    // A new sample shows the frame that is due even when it came before.
    if (!changed && m_bFilled) return file->VideoEnded() ? MS_S_ENDOFSTREAM : MS_S_NOUPDATE;
    int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    uint32_t code = FormatCode(m_pSurface->m_format);
    int bytes = code == 8888 ? 4 : code == 888 ? 3 : 2;
    // First pixel of the rectangle: with a pitch of 1600 and 2 bytes a pixel, top 10 and left 20
    // give 16000 + 40 = 16040. CreateSample has already checked that the rectangle lies inside the
    // surface.
    uint8_t* at = m_pSurface->m_bits + size_t(m_rect.top) * m_pSurface->m_pitch + size_t(m_rect.left) * bytes;
    if (!file->Convert(at, m_pSurface->m_pitch, w, h, code)) return E_FAIL;
    m_bFilled = true;
    return S_OK;
}

// ---- media streams

ULONG IMediaStream::AddRef() { return ++m_refs; }
ULONG IMediaStream::Release() {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
}

HRESULT IMediaStream::QueryInterface(const IID& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The cast below holds because only IDirectDrawMediaStream sets m_bVideo.
    if (!m_bVideo || !(iid == IID_IDirectDrawMediaStream)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectDrawMediaStream*>(this);
    return S_OK;
}

HRESULT IDirectDrawMediaStream::GetFormat(DDSURFACEDESC* current, void*, DDSURFACEDESC* desired, DWORD* flags) {
    QmMovieFile* file = m_pOwner->File();
    if (!file || !file->IsOpen()) return MS_E_NOSTREAM;
    for (DDSURFACEDESC* d : {current, desired}) {
        if (!d) continue;
        // The caller's dwSize is saved across the clearing. Without a device the pixel format
        // stays zero.
        DWORD size = d->dwSize;
        std::memset(d, 0, sizeof *d);
        d->dwSize = size;
        d->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d->dwWidth = DWORD(file->Width());
        d->dwHeight = DWORD(file->Height());
        if (m_pDevice) d->ddpfPixelFormat = m_pDevice->m_format;
    }
    if (flags) *flags = 0;
    return S_OK;
}

HRESULT IDirectDrawMediaStream::CreateSample(IDirectDrawSurface* surface, const RECT* rect, DWORD,
                                             IDirectDrawStreamSample** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!surface || !surface->m_bits || FormatCode(surface->m_format) == 0) return E_INVALIDARG;
    RECT r = rect ? *rect : RECT{0, 0, LONG(surface->m_width), LONG(surface->m_height)};
    // Update writes through this rectangle without further checks, so empty ones and ones reaching
    // past the surface are refused here.
    if (r.left < 0 || r.top < 0 || r.right > LONG(surface->m_width) || r.bottom > LONG(surface->m_height) ||
        r.right <= r.left || r.bottom <= r.top)
        return E_INVALIDARG;
    *out = new IDirectDrawStreamSample(m_pOwner, surface, r);
    return S_OK;
}

// ---- the multimedia stream

IAMMultiMediaStream::IAMMultiMediaStream() = default;

IAMMultiMediaStream::~IAMMultiMediaStream() {
    // Sound stops first because it was started on a plain pointer to m_pFile. m_pSound is also
    // declared after m_pFile and so destroyed before it.
    if (m_pSound) m_pSound->Stop();
    if (m_pVideo) m_pVideo->Release();
    if (m_pAudio) m_pAudio->Release();
}

ULONG IAMMultiMediaStream::AddRef() { return ++m_refs; }
ULONG IAMMultiMediaStream::Release() {
    ULONG n = --m_refs;
    // The parts hold their owner only weakly: the last outside reference
    // ends the stream and its parts with it.
    if (n == 0) delete this;
    return n;
}

HRESULT IAMMultiMediaStream::Initialize(STREAM_TYPE type, DWORD, void* graph) {
    if (type != STREAMTYPE_READ || graph) return E_INVALIDARG;
    m_bInitialized = true;
    return S_OK;
}

// Takes each part once. The stream keeps the part's first reference and out gets one more. The
// DirectDraw object is stored without a reference, so the caller must keep it alive.
HRESULT IAMMultiMediaStream::AddMediaStream(void* object, const MSPID* purpose, DWORD flags, IMediaStream** out) {
    if (out) *out = nullptr;
    if (!m_bInitialized || !purpose) return E_FAIL;
    if (*purpose == MSPID_PrimaryVideo) {
        if (m_pVideo) return E_FAIL;
        m_pVideo = new IDirectDrawMediaStream(this, static_cast<IDirectDraw*>(object));
        if (out) {
            m_pVideo->AddRef();
            *out = m_pVideo;
        }
        return S_OK;
    }
    if (*purpose == MSPID_PrimaryAudio) {
        if (m_pAudio || object || !(flags & AMMSF_ADDDEFAULTRENDERER)) return E_INVALIDARG;
        m_pAudio = new IMediaStream(this, false);
        m_bWantSound = true;
        if (out) {
            m_pAudio->AddRef();
            *out = m_pAudio;
        }
        return S_OK;
    }
    return E_INVALIDARG;
}

// The audio part must be added before this, since the sound output is made here. A file that fails
// to open leaves m_pFile as it was.
HRESULT IAMMultiMediaStream::OpenFile(LPCSTR file, DWORD) {
    if (!m_bInitialized || !m_pVideo) return E_FAIL;
    auto f = std::make_unique<QmMovieFile>();
    if (!f->Open(file)) return VFW_E_INVALID_FILE_FORMAT;
    m_pFile = std::move(f);
    if (m_bWantSound) m_pSound = std::make_unique<QmMovieSound>();
    return S_OK;
}

HRESULT IAMMultiMediaStream::GetMediaStream(const MSPID& purpose, IMediaStream** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IMediaStream* s = purpose == MSPID_PrimaryVideo ? m_pVideo : purpose == MSPID_PrimaryAudio ? m_pAudio : nullptr;
    if (!s) return MS_E_NOSTREAM;
    s->AddRef();
    *out = s;
    return S_OK;
}

// Milliseconds become 100-ns units: a base of 50000000 (5 s) and 1500 ms of running give 65000000.
// The unsigned subtraction stays right when the millisecond counter wraps. Without a file the time
// is 0.
STREAM_TIME IAMMultiMediaStream::Now() {
    STREAM_TIME t = m_llBase;
    if (m_bRunning) t += STREAM_TIME(timeGetTime() - m_dwStart) * 10000;
    STREAM_TIME duration = m_pFile ? m_pFile->Duration() : 0;
    return std::min(t, duration);
}

void IAMMultiMediaStream::FeedSound() {
    if (m_pSound) m_pSound->Feed();
}

// Running again while running changes nothing, so the clock does not restart. Sound is not started
// at the end of the movie.
HRESULT IAMMultiMediaStream::SetState(STREAM_STATE state) {
    if (!m_pFile) return E_FAIL;
    if (state == STREAMSTATE_RUN) {
        if (m_bRunning) return S_OK;
        m_dwStart = timeGetTime();
        m_bRunning = true;
        if (m_pSound && m_llBase < m_pFile->Duration()) m_pSound->Start(m_pFile.get());
    } else {
        // Must come before m_bRunning is cleared, or the time run since m_dwStart would be lost.
        m_llBase = Now();
        m_bRunning = false;
        if (m_pSound) m_pSound->Stop();
    }
    return S_OK;
}

HRESULT IAMMultiMediaStream::GetTime(STREAM_TIME* out) {
    if (!out) return E_POINTER;
    *out = Now();
    return S_OK;
}

HRESULT IAMMultiMediaStream::GetDuration(STREAM_TIME* out) {
    if (!out) return E_POINTER;
    if (!m_pFile) return MS_E_NOSTREAM;
    *out = m_pFile->Duration();
    return S_OK;
}

// Sound stops before the file moves and starts again only if the clock is running and movie is
// left.
HRESULT IAMMultiMediaStream::Seek(STREAM_TIME time) {
    if (!m_pFile) return E_FAIL;
    if (m_pSound) m_pSound->Stop();
    if (!m_pFile->Seek(time)) return E_FAIL;
    // A negative time becomes 0 and one past the end the duration; m_dwStart is reset with it so
    // that time already run is not added twice.
    m_llBase = std::clamp<STREAM_TIME>(time, 0, m_pFile->Duration());
    m_dwStart = timeGetTime();
    if (m_bRunning && m_pSound && m_llBase < m_pFile->Duration()) m_pSound->Start(m_pFile.get());
    return S_OK;
}
