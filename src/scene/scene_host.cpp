/*
 * Supplies the host defaults that need code: the system clock, layout rows that come back zeroed
 * without a table, and one shared host.
 */
#include "scene/scene_host.h"

#include "platform/winmm.h"

DWORD CSceneHost::Now() { return timeGetTime(); }

LayoutRect CSceneHost::GetHelpRow(int i) {
    CLayoutTable* layout = Layout();
    return layout ? layout->GetHelp(i) : LayoutRect{};
}

LayoutRect CSceneHost::GetEtcRow(int i) {
    CLayoutTable* layout = Layout();
    return layout ? layout->GetEtc(i) : LayoutRect{};
}

CSceneHost& NullSceneHost() {
    static CSceneHost host;
    return host;
}
