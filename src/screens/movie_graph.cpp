#include "screens/movie_graph.h"

#include "platform/amstream.h"

CMovieGraph::CMovieGraph() { CoInitialize(nullptr); }

CMovieGraph::~CMovieGraph() { CoUninitialize(); }

LRESULT CMovieGraph::WndProc(HWND, UINT, WPARAM, LPARAM) {
    // No video window is ever made, so there is nobody to tell.
    return 0;
}
