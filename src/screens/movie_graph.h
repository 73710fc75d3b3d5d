// What the multimedia stream needs of COM: its initialisation for the main
// thread while the player lives. It would forward window messages to a video
// window, which this program never has.
#pragma once

#include "engine/msg_receiver.h"

struct IVideoWindow;

class CMovieGraph : public CMsgReceiver {
public:
    CMovieGraph();
    ~CMovieGraph() override;
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    IVideoWindow* m_pVideoWindow = nullptr;
};
