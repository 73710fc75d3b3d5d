// The shared part of every screen's host in the running game: the game
// application's own objects. A screen's host derives from it over its own
// interface: class CAppTitleHost : public TAppScreenHost<CTitleHost>.
#pragma once

#include "app/game_app.h"
#include "engine/mouse.h"
#include "engine/task_manager.h"
#include "engine/twl_window.h"
#include "script/save_dialog.h"

template <class Host>
class TAppScreenHost : public Host {
public:
    CTaskManager* GetTasks() override { return GetGameApp()->GetTaskManager(); }
    CMsgReceiverList* GetReceivers() override { return GetGameApp()->GetWindow()->GetReceivers(); }
    CDirectDrawSurface* GetScreen() override { return GetGameApp()->GetScreenSurface(); }
    CDirectDrawSurface* GetWorkSurface(int n) override { return GetGameApp()->GetWorkSurface(n); }
    CFadeCross* GetFadeCross() override { return GetGameApp()->GetFadeCross(9); }
    CArchive* GetPictureArchive() override { return GetGameApp()->GetPictureArchive(); }
    POINT GetMousePos() override { return CMouse::GetPos(); }
    int ExistsAnySave() override {
        return CSaveDialog::ExistsAny(GetGameApp()->GetGameDirectory().c_str()) ? 1 : 0;
    }
    void SetMenuEnables(int title, int save, int load, int options) override {
        GetGameApp()->SetMenuEnables(title, save, load, options);
    }
    void PlaySe04c() override { GetGameApp()->PlaySe04c(); }
    void PlaySe13a() override { GetGameApp()->PlaySe13a(); }
    CConfirmDialog* GetConfirmDialog() override { return GetGameApp()->GetConfirmDialog(); }
};
