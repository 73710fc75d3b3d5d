// The multimedia streaming the movie player decodes through: a stream object
// that opens a movie file with a video part decoding into a DirectDraw
// surface (through a stream sample) and an audio part that plays on the
// layer's own sound output, with a running clock. COM is the little the
// player needs of it: initialisation (nothing to do here) and the creation of
// the stream object.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ddraw.h"
#include "platform/win_types.h"

struct GUID {
    uint32_t Data1;
    uint16_t Data2, Data3;
    uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using MSPID = GUID;
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

// The layer's own identifiers for the objects and parts it knows.
extern const CLSID CLSID_AMMultiMediaStream;
extern const IID IID_IAMMultiMediaStream;
extern const IID IID_IDirectDrawMediaStream;
extern const MSPID MSPID_PrimaryVideo;
extern const MSPID MSPID_PrimaryAudio;

constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT MS_S_ENDOFSTREAM = 0x00040003;
constexpr HRESULT MS_S_NOUPDATE = 0x00040004;
constexpr HRESULT MS_E_NOSTREAM = static_cast<HRESULT>(0x8004000Du);
constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD AMMSF_ADDDEFAULTRENDERER = 0x1;

using STREAM_TIME = int64_t;  // 100-ns units
enum STREAM_TYPE { STREAMTYPE_READ = 0, STREAMTYPE_WRITE = 1, STREAMTYPE_TRANSFORM = 2 };
enum STREAM_STATE { STREAMSTATE_STOP = 0, STREAMSTATE_RUN = 1 };

HRESULT CoInitialize(void* reserved);
void CoUninitialize();
HRESULT CoCreateInstance(const CLSID& clsid, void* outer, DWORD context, const IID& iid, void** out);

class QmMovieFile;
class QmMovieSound;
class IAMMultiMediaStream;
class IDirectDrawMediaStream;

// A stream sample: the frame surface the video part decodes into.
class IDirectDrawStreamSample {
public:
    ULONG AddRef();
    ULONG Release();
    // Decodes the frame due at the stream's time into the surface. S_OK: a
    // new frame is there; MS_S_NOUPDATE: the frame shown is still the one due;
    // MS_S_ENDOFSTREAM: the picture has ended. Waits for nothing: the
    // caller's loop paces it. flags, event, apc and context are not used.
    HRESULT Update(DWORD flags, HANDLE event, void* apc, DWORD_PTR context);
    HRESULT GetSurface(IDirectDrawSurface** out, RECT* rect);

    // Inside of the layer.
    IDirectDrawStreamSample(IAMMultiMediaStream* stream, IDirectDrawSurface* surface, const RECT& rect);

private:
    ~IDirectDrawStreamSample();
    ULONG m_refs = 1;
    IAMMultiMediaStream* m_pStream;
    IDirectDrawSurface* m_pSurface;
    RECT m_rect;
    bool m_bFilled = false;  // the surface holds a frame of the movie
};

// A part of the stream (video or audio). The video part answers for
// IID_IDirectDrawMediaStream.
class IMediaStream {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT QueryInterface(const IID& iid, void** out);

    // Inside of the layer.
    IMediaStream(IAMMultiMediaStream* owner, bool video) : m_pOwner(owner), m_bVideo(video) {}
    virtual ~IMediaStream() = default;
    IAMMultiMediaStream* m_pOwner;
    bool m_bVideo;

private:
    ULONG m_refs = 1;
};

class IDirectDrawMediaStream : public IMediaStream {
public:
    // The movie's size and the display's pixel format, for the frame surface.
    HRESULT GetFormat(DDSURFACEDESC* current, void* palette, DDSURFACEDESC* desired, DWORD* flags);
    // A sample on the surface's rectangle (null: the whole surface); the
    // surface must be in the display's format.
    HRESULT CreateSample(IDirectDrawSurface* surface, const RECT* rect, DWORD flags, IDirectDrawStreamSample** out);

    IDirectDrawMediaStream(IAMMultiMediaStream* owner, IDirectDraw* device)
        : IMediaStream(owner, true), m_pDevice(device) {}
    IDirectDraw* m_pDevice;
};

class IAMMultiMediaStream {
public:
    ULONG AddRef();
    ULONG Release();
    HRESULT Initialize(STREAM_TYPE type, DWORD flags, void* graph);
    // Adds the video part (with the DirectDraw object) or the audio part
    // (which needs AMMSF_ADDDEFAULTRENDERER: it plays on the sound output).
    HRESULT AddMediaStream(void* object, const MSPID* purpose, DWORD flags, IMediaStream** out);
    HRESULT OpenFile(LPCSTR file, DWORD flags);
    HRESULT GetMediaStream(const MSPID& purpose, IMediaStream** out);
    HRESULT SetState(STREAM_STATE state);
    // The running clock: from the last seek, while running, up to the duration.
    HRESULT GetTime(STREAM_TIME* out);
    HRESULT GetDuration(STREAM_TIME* out);
    HRESULT Seek(STREAM_TIME time);

    // Inside of the layer.
    IAMMultiMediaStream();
    QmMovieFile* File() { return m_pFile.get(); }
    STREAM_TIME Now();
    void FeedSound();

private:
    ~IAMMultiMediaStream();
    ULONG m_refs = 1;
    bool m_bInitialized = false;
    bool m_bWantSound = false;
    bool m_bRunning = false;
    IDirectDrawMediaStream* m_pVideo = nullptr;
    IMediaStream* m_pAudio = nullptr;
    std::unique_ptr<QmMovieFile> m_pFile;
    std::unique_ptr<QmMovieSound> m_pSound;
    STREAM_TIME m_llBase = 0;   // the time at m_dwStart
    DWORD m_dwStart = 0;
};
