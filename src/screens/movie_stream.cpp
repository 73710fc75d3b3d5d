/*
 * Decodes a movie into an off-screen surface, with DirectShow's multimedia stream doing the work.
 * Open builds the chain from stream to video part to sample, Play starts the clock, and each
 * UpdateFrame brings the surface up to the current picture. Release undoes whatever part of the
 * chain exists, so it serves failed opens, reopening and destruction alike. Stream times are in
 * units of 100 nanoseconds, so one second is 10,000,000.
 */
#include "screens/movie_stream.h"

#include <cstring>

#include "graphics/draw.h"

CMovieStream::CMovieStream() = default;

CMovieStream::~CMovieStream() { Release(); }

bool CMovieStream::Open(const char* pszFile, IDirectDraw* pDirectDraw) {
    CoInitialize(nullptr);
    Release();
    if (!pszFile || !pDirectDraw) return false;
    void* pObject = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER, IID_IAMMultiMediaStream,
                                &pObject))) {
        Release();
        return false;
    }
    m_pMMStream = static_cast<IAMMultiMediaStream*>(pObject);
    // The chain stops at the first failure, leaving the later pointers null; Release at the end
    // copes with such a half-built stream.
    bool bOk = SUCCEEDED(m_pMMStream->Initialize(STREAMTYPE_READ, 0, nullptr)) &&
               SUCCEEDED(m_pMMStream->AddMediaStream(pDirectDraw, &MSPID_PrimaryVideo, 0, nullptr)) &&
               SUCCEEDED(m_pMMStream->AddMediaStream(nullptr, &MSPID_PrimaryAudio, AMMSF_ADDDEFAULTRENDERER, nullptr)) &&
               SUCCEEDED(m_pMMStream->OpenFile(pszFile, 0)) &&
               SUCCEEDED(m_pMMStream->GetMediaStream(MSPID_PrimaryVideo, &m_pPrimaryVideo)) &&
               SUCCEEDED(m_pPrimaryVideo->QueryInterface(IID_IDirectDrawMediaStream,
                                                         reinterpret_cast<void**>(&m_pDDStream)));
    DDSURFACEDESC desired{};
    desired.dwSize = sizeof desired;
    bOk = bOk && SUCCEEDED(m_pDDStream->GetFormat(nullptr, nullptr, &desired, nullptr));
    if (bOk) {
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        // System memory keeps the frame surface from being lost along with video memory.
        desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN;
        desc.dwWidth = desired.dwWidth;
        desc.dwHeight = desired.dwHeight;
        IDirectDrawSurface* pSurface = nullptr;
        bOk = SUCCEEDED(pDirectDraw->CreateSurface(&desc, &pSurface, nullptr)) && pSurface;
        if (bOk) {
            // Attached before the sample is made, so that Release also frees the surface if
            // CreateSample fails.
            m_FrameSurface.Attach(pSurface);
            m_Rect = RECT{0, 0, LONG(desired.dwWidth), LONG(desired.dwHeight)};
            bOk = SUCCEEDED(m_pDDStream->CreateSample(pSurface, nullptr, 0, &m_pSample));
        }
    }
    if (!bOk) Release();
    return bOk;
}

bool CMovieStream::Play(bool bAtStart) {
    if (!m_pMMStream) return true;
    if (!bAtStart) m_pMMStream->Seek(0);
    m_pMMStream->SetState(STREAMSTATE_RUN);
    return true;
}

bool CMovieStream::UpdateFrame() {
    // A lost screen: nothing is decoded until the surfaces are back.
    CDraw* pDisplay = CDraw::GetDisplay();
    if (pDisplay) {
        IDirectDrawSurface* pScreen = pDisplay->GetSecondarySurface()->GetDDSurface();
        // Returns true, since a lost screen is not the end of the movie.
        if (pScreen && pScreen->IsLost() != DD_OK) return true;
    }
    if (!m_pSample) return false;
    HRESULT hr = m_pSample->Update(0, nullptr, nullptr, 0);
    // The end of the stream is reported by a success code too, so SUCCEEDED would not notice it;
    // only a new picture or an unchanged one counts as true.
    return hr == S_OK || hr == MS_S_NOUPDATE;
}

HRESULT CMovieStream::Seek(int64_t llTime) { return m_pMMStream ? m_pMMStream->Seek(llTime) : E_FAIL; }

int64_t CMovieStream::GetTime() {
    STREAM_TIME t = 0;
    if (m_pMMStream) m_pMMStream->GetTime(&t);
    return t;
}

int64_t CMovieStream::GetDuration() {
    // Stays zero without a stream, so callers see a length of nothing, not an error.
    STREAM_TIME t = 0;
    if (m_pMMStream) m_pMMStream->GetDuration(&t);
    return t;
}

bool CMovieStream::RecreateSample() {
    if (m_pSample) {
        m_pSample->Release();
        m_pSample = nullptr;
    }
    IDirectDrawSurface* pSurface = m_FrameSurface.GetDDSurface();
    if (!m_pDDStream || !pSurface || FAILED(m_pDDStream->CreateSample(pSurface, nullptr, 0, &m_pSample))) {
        // Dropping the whole stream makes IsOpen false, which is how the player learns that the
        // movie cannot go on.
        Release();
        return false;
    }
    return true;
}

void CMovieStream::Release() {
    if (m_pSample) m_pSample->Release();
    if (m_pDDStream) m_pDDStream->Release();
    if (m_pPrimaryVideo) m_pPrimaryVideo->Release();
    if (m_pMMStream) {
        // The stream is stopped before its last reference held here is given up.
        m_pMMStream->SetState(STREAMSTATE_STOP);
        m_pMMStream->Release();
    }
    // Nulling the pointers lets Release run again without releasing anything twice.
    m_pSample = nullptr;
    m_pDDStream = nullptr;
    m_pPrimaryVideo = nullptr;
    m_pMMStream = nullptr;
    m_FrameSurface.Free();
}
