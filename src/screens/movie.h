// The movie player of the DirectDraw display: decodes a movie file into a
// frame surface and copies each frame into the window itself, while the
// display presents nothing. Enter or a left click ends it when skippable; at
// its end the last picture is kept in the secondary surface and the waiter
// is woken.
#pragma once

#include <string>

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
    // Opens pszFile ahead of its Play, quietly (Play says what failed);
    // null gives up the one opened ahead. Not while a movie plays.
    void Prepare(const char* pszFile);
    int32_t Skip();
    void Update();
    void End() override;
    LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Whether a movie plays now (the task is listed).
    bool IsPlaying();
    CMovieStream* GetStream() { return &m_Stream; }
    // When the movie playing ends by its length, unless skipped.
    DWORD GetEndTime();

    uint32_t m_bSkipped = 0;
    CMovieGraph m_Graph;
    CMovieStream m_Stream;
    char m_szFileName[260] = {};

private:
    // bAtStart: the stream, opened ahead, is at its start already.
    void Begin(bool bAtStart = false);
    void CopyFrameToWindow();
    void KeepLastPicture();

    CTWLWindow* m_pWindow;
    DWORD m_dwStart = 0;
    bool m_bListed = false;  // Begin listed it and End has not run yet
    std::string m_strPrepared;  // the file the stream holds open ahead of its Play
};
