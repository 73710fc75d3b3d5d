// Where the effects reach the rest of the engine: the main task list, the
// main window's receiver list, the millisecond clock and the application's
// transition-running flag.
#pragma once

#include "platform/win_types.h"

class CTaskManager;
class CMsgReceiverList;

constexpr int kEffectScreenWidth = 800;
constexpr int kEffectScreenHeight = 600;

CTaskManager* EffectTasks();
CMsgReceiverList* EffectReceivers();
DWORD EffectNow();
// Sets the application's flag; nothing when no game application runs.
void SetTransitionRunningFlag(int nOn);

// Stands in for the application while it lives: the effects then use these
// lists and keep the transition flag here. Tests install one.
class CEffectHostOverride {
public:
    CEffectHostOverride(CTaskManager* pTasks, CMsgReceiverList* pReceivers);
    ~CEffectHostOverride();
    CEffectHostOverride(const CEffectHostOverride&) = delete;
    CEffectHostOverride& operator=(const CEffectHostOverride&) = delete;

    int GetTransitionRunning() const { return m_nTransitionRunning; }
    void SetTransitionRunning(int nOn) { m_nTransitionRunning = nOn; }

    CTaskManager* m_pTasks;
    CMsgReceiverList* m_pReceivers;

private:
    int m_nTransitionRunning = 0;
    CEffectHostOverride* m_pPrevious;
};
