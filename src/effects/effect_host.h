// Where the effects reach the rest of the program: the main task list, the
// main window's receiver list, the millisecond clock and the application's
// transition-running flag. The effects sit below the application, so the
// application (or a test) installs a host that answers for it.
#pragma once

#include "platform/win_types.h"

class CTaskManager;
class CMsgReceiverList;
class CDirectDrawSurface;

constexpr int kEffectScreenWidth = 800;
constexpr int kEffectScreenHeight = 600;

class CEffectHost {
public:
    virtual ~CEffectHost() = default;
    virtual CTaskManager* GetTasks() = 0;
    virtual CMsgReceiverList* GetReceivers() = 0;
    virtual void SetTransitionRunning(int nOn) = 0;
    // The flag as it stands (the weather leaves the screen alone while it is 1).
    virtual int IsTransitionRunning() { return 0; }
    // The display's secondary surface, where the weather draws; null for none.
    virtual CDirectDrawSurface* GetScreen() { return nullptr; }
};

// Installs pHost (nullptr: none) and returns the host it replaces, which the
// caller puts back when pHost goes away.
CEffectHost* SetEffectHost(CEffectHost* pHost);

// Through the installed host; with none the effects list nowhere and the flag
// is kept by nobody.
CTaskManager* EffectTasks();
CMsgReceiverList* EffectReceivers();
DWORD EffectNow();
void SetTransitionRunningFlag(int nOn);
int IsTransitionRunningFlag();
CDirectDrawSurface* EffectScreen();

// A host over given lists that keeps the transition flag itself, installed
// for as long as it lives: effects run outside the application (tests,
// benchmarks) use one.
class CLocalEffectHost : public CEffectHost {
public:
    CLocalEffectHost(CTaskManager* pTasks, CMsgReceiverList* pReceivers)
        : m_pTasks(pTasks), m_pReceivers(pReceivers), m_pPrevious(SetEffectHost(this)) {}
    ~CLocalEffectHost() override { SetEffectHost(m_pPrevious); }
    CLocalEffectHost(const CLocalEffectHost&) = delete;
    CLocalEffectHost& operator=(const CLocalEffectHost&) = delete;

    CTaskManager* GetTasks() override { return m_pTasks; }
    CMsgReceiverList* GetReceivers() override { return m_pReceivers; }
    void SetTransitionRunning(int nOn) override { m_nTransitionRunning = nOn; }
    int IsTransitionRunning() override { return m_nTransitionRunning; }
    int GetTransitionRunning() const { return m_nTransitionRunning; }
    CDirectDrawSurface* GetScreen() override { return m_pScreen; }
    void SetScreen(CDirectDrawSurface* pScreen) { m_pScreen = pScreen; }

private:
    CTaskManager* m_pTasks;
    CMsgReceiverList* m_pReceivers;
    int m_nTransitionRunning = 0;
    CDirectDrawSurface* m_pScreen = nullptr;
    CEffectHost* m_pPrevious;
};
