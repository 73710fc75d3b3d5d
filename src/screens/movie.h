// The movie player of the DirectDraw display: decodes a movie file into a
// frame surface and copies each frame into the window itself, while the
// display presents nothing. Enter or a left click ends it when skippable; at
// its end the last picture is kept in the secondary surface and the waiter
// is woken.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "screens/movie_graph.h"
#include "screens/movie_stream.h"

class CTWLWindow;

class CMovie : public CEffect {
public:
    // pWindow: the main window the movie plays in (null: none, as in tests).
    explicit CMovie(CTWLWindow* pWindow = nullptr);
    ~CMovie() override;

    bool Play(const char* pszFile);
    int32_t Skip();
    void Update();
    void End() override;
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Whether a movie plays now (the task is listed).
    bool IsPlaying();
    CMovieStream* GetStream() { return &m_Stream; }

    uint32_t m_bSkipped = 0;
    CMovieGraph m_Graph;
    CMovieStream m_Stream;
    char m_szFileName[260] = {};

private:
    void Begin();
    void CopyFrameToWindow();
    void KeepLastPicture();

    CTWLWindow* m_pWindow;
    DWORD m_dwStart = 0;
    bool m_bListed = false;  // Begin listed it and End has not run yet
};
