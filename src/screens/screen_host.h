// What every screen asks of the application around it: the task and
// receiver lists, the picture it draws into and the work pictures and shared
// fade it opens and closes with, the picture archive, the pointer, the save
// slots, the menus and the interface sounds. Each screen's host adds its own.
#pragma once

#include "platform/win_types.h"

class CArchive;
class CConfirmDialog;
class CDirectDrawSurface;
class CFadeCross;
class CMsgReceiverList;
class CTaskManager;

class CScreenHost {
public:
    virtual ~CScreenHost() = default;

    virtual CTaskManager* GetTasks() = 0;
    virtual CMsgReceiverList* GetReceivers() = 0;
    // The display's secondary surface, and the application's work surfaces 1 and 2.
    virtual CDirectDrawSurface* GetScreen() = 0;
    virtual CDirectDrawSurface* GetWorkSurface(int n) = 0;
    virtual CFadeCross* GetFadeCross() = 0;
    virtual CArchive* GetPictureArchive() = 0;
    virtual POINT GetMousePos() = 0;
    virtual int ExistsAnySave() = 0;
    virtual void SetMenuEnables(int title, int save, int load, int options) = 0;
    virtual void PlaySe04c() = 0;
    virtual void PlaySe13a() = 0;
    // The one yes/no box, which every screen may open; none in a host that
    // has no box, and then every question is answered no.
    virtual CConfirmDialog* GetConfirmDialog() { return nullptr; }
};
