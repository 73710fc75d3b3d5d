// What the confirmation dialog asks of the application around it, beyond
// what every screen asks: its layout rows, the transition flag that makes it
// refuse, the fade it shares with the extras screens, the "no" press sound
// and the log. The running game gives the application's objects
// (app/app_confirm_host.cpp); tests give their own.
#pragma once

#include "screens/screen_host.h"
#include "script/layout_table.h"

class CConfirmHost : public CScreenHost {
public:
    // Row i of "def_etc.csv".
    virtual LayoutRect GetEtcRow(int i) = 0;
    virtual int IsTransitionRunning() = 0;
    virtual void PlaySe13b() = 0;
    virtual void Log(const char* message) = 0;
};
