// A scene host that owns everything the scene asks it for, for programs that
// play the demo game's own archives in-process (a benchmark, a fuzz target).
#pragma once

#include "engine/archive.h"
#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"
#include "graphics/direct_draw_surface.h"
#include "graphics/font_draw.h"
#include "scene/scene_host.h"
#include "script/layout_table.h"
#include "script/script.h"

class DemoSceneHost : public CSceneHost {
public:
    CTaskManager* Tasks() override { return &tasks; }
    CMsgReceiverList* Receivers() override { return &receivers; }
    CDirectDrawSurface* SecondarySurface() override { return &secondary; }
    CArchive* PictureArchive() override { return &pictures; }
    CScript* Script() override { return &script; }
    CFontDraw* Font() override { return &font; }
    CLayoutTable* Layout() override { return &layout; }
    DWORD Now() override { return now; }

    CTaskManager tasks;
    CMsgReceiverList receivers;
    CDirectDrawSurface secondary;
    CArchive pictures, scripts;
    CScript script;
    CFontDraw font;
    CLayoutTable layout;
    DWORD now = 100000;
};
