/*
 * Supplies the scene host's clock in milliseconds and one shared plain host, built on first use.
 */
#include "game/scene_ready.h"
#if QM_SCENE_READY
#include "game/scene_host.h"

#include "platform/winmm.h"

DWORD CSceneHost::Now() { return timeGetTime(); }

CSceneHost& NullSceneHost() {
    static CSceneHost host;
    return host;
}
#endif  // QM_SCENE_READY
