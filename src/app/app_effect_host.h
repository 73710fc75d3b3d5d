// The effects' host in the running game: the application's task list, main
// window receivers and transition-running flag.
#pragma once

#include "effects/effect_host.h"

class CGameApp;

class CAppEffectHost : public CEffectHost {
public:
    explicit CAppEffectHost(CGameApp* pApp) : m_pApp(pApp) {}
    CTaskManager* GetTasks() override;
    CMsgReceiverList* GetReceivers() override;
    void SetTransitionRunning(int nOn) override;
    int IsTransitionRunning() override;
    CDirectDrawSurface* GetScreen() override;

private:
    CGameApp* m_pApp;
};
