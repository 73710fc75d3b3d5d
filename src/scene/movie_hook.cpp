/*
 * Forwards a movie request to the one plugged-in player function, or logs the path and returns 0
 * when none is set.
 */
#include "scene/movie_hook.h"

#include "engine/error_log.h"

namespace {
MoviePlayHook g_pfnMoviePlay = nullptr;
}

void SetMoviePlayHook(MoviePlayHook pfnPlay) { g_pfnMoviePlay = pfnPlay; }

int PlayMovieFile(const char* pszPath, PauseLink* pWaiter) {
    if (!g_pfnMoviePlay) {
        g_ErrorLog.Printf("no movie player: %s not played\n", pszPath);
        return 0;
    }
    return g_pfnMoviePlay(pszPath, pWaiter);
}
