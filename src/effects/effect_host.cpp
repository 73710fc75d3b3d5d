/*
 * Forwards the effects' requests to one installed host held in a global pointer, and answers null
 * or 0 while none is installed; the clock alone does not depend on it.
 */
#include "effects/effect_host.h"

#include "engine/time_source.h"

namespace {
CEffectHost* g_pEffectHost = nullptr;
}

// The host is not owned here, so it must be uninstalled before it is destroyed.
CEffectHost* SetEffectHost(CEffectHost* pHost) {
    CEffectHost* pPrevious = g_pEffectHost;
    g_pEffectHost = pHost;
    return pPrevious;
}

CTaskManager* EffectTasks() { return g_pEffectHost ? g_pEffectHost->GetTasks() : nullptr; }

CMsgReceiverList* EffectReceivers() { return g_pEffectHost ? g_pEffectHost->GetReceivers() : nullptr; }

DWORD EffectNow() { return CTimeSource::GetTime(); }

void SetTransitionRunningFlag(int nOn) {
    if (g_pEffectHost) g_pEffectHost->SetTransitionRunning(nOn);
}

int IsTransitionRunningFlag() { return g_pEffectHost ? g_pEffectHost->IsTransitionRunning() : 0; }

CDirectDrawSurface* EffectScreen() { return g_pEffectHost ? g_pEffectHost->GetScreen() : nullptr; }
