// How the scene and the title play a movie file: the movie players plug in
// here. Until they are built no movie plays and every caller goes on at once.
#pragma once

class PauseLink;

// Plays pszPath; 1 when it plays, skippable, and will wake pWaiter at its end;
// 0 when it cannot play (the player reports why).
using MoviePlayHook = int (*)(const char* pszPath, PauseLink* pWaiter);

void SetMoviePlayHook(MoviePlayHook pfnPlay);
int PlayMovieFile(const char* pszPath, PauseLink* pWaiter);
