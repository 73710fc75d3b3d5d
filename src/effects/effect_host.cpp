#include "effects/effect_host.h"

#include "engine/time_source.h"
#include "engine/twl_app.h"
#include "game/game_app.h"

namespace {
CEffectHostOverride* g_pEffectHostOverride = nullptr;
}

CEffectHostOverride::CEffectHostOverride(CTaskManager* pTasks, CMsgReceiverList* pReceivers)
    : m_pTasks(pTasks), m_pReceivers(pReceivers), m_pPrevious(g_pEffectHostOverride) {
    g_pEffectHostOverride = this;
}

CEffectHostOverride::~CEffectHostOverride() { g_pEffectHostOverride = m_pPrevious; }

CTaskManager* EffectTasks() {
    if (g_pEffectHostOverride) return g_pEffectHostOverride->m_pTasks;
    return g_pApp ? g_pApp->GetTaskManager() : nullptr;
}

CMsgReceiverList* EffectReceivers() {
    if (g_pEffectHostOverride) return g_pEffectHostOverride->m_pReceivers;
    return g_pApp ? g_pApp->GetWindow()->GetReceivers() : nullptr;
}

DWORD EffectNow() { return CTimeSource::GetTime(); }

void SetTransitionRunningFlag(int nOn) {
    if (g_pEffectHostOverride) {
        g_pEffectHostOverride->SetTransitionRunning(nOn);
    } else if (CGameApp* pApp = GetGameApp()) {
        pApp->SetTransitionRunning(nOn);
    }
}
