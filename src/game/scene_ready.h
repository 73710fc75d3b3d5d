// The scene builds once the display's surfaces, the engine's tasks and
// receivers and the script object it stands on are in the tree.
#pragma once

#if __has_include("graphics/direct_draw_surface.h") && __has_include("engine/task_manager.h") && \
    __has_include("engine/msg_receiver_list.h") && __has_include("game/script.h") &&            \
    __has_include("platform/user32.h") && __has_include("platform/winmm.h") &&                 \
    __has_include("game/game_app.h")
#define QM_SCENE_READY 1
#else
#define QM_SCENE_READY 0
#endif
