// The movie decoder of the DirectDraw-mode player: a multimedia stream with
// its video part decoding, through one stream sample, into a frame surface
// in the display's pixel format; the sound plays on the stream's own output.
#pragma once

#include <cstdint>

#include "graphics/direct_draw_surface.h"
#include "platform/amstream.h"

class CMovieStream {
public:
    CMovieStream();
    virtual ~CMovieStream();

    bool Open(const char* pszFile, IDirectDraw* pDirectDraw);
    // From the start; bAtStart: the stream was sought there already.
    bool Play(bool bAtStart = false);
    // False at the end of the stream, or without a stream.
    bool UpdateFrame();
    HRESULT Seek(int64_t llTime);
    int64_t GetTime();
    int64_t GetDuration();
    bool RecreateSample();
    void Release();

    bool IsOpen() const { return m_pMMStream != nullptr; }
    CDirectDrawSurface* GetFrameSurface() { return &m_FrameSurface; }

    IAMMultiMediaStream* m_pMMStream = nullptr;
    IMediaStream* m_pPrimaryVideo = nullptr;
    IDirectDrawMediaStream* m_pDDStream = nullptr;
    IDirectDrawStreamSample* m_pSample = nullptr;
    RECT m_Rect{};
    CDirectDrawSurface m_FrameSurface;
};
