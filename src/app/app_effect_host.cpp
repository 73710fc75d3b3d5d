/*
 * Forwards what effects ask for to the application given at construction, so that object must
 * exist for as long as an effect uses this host.
 */
#include "app/app_effect_host.h"

#include "app/game_app.h"

CTaskManager* CAppEffectHost::GetTasks() { return m_pApp->GetTaskManager(); }

CMsgReceiverList* CAppEffectHost::GetReceivers() { return m_pApp->GetWindow()->GetReceivers(); }

void CAppEffectHost::SetTransitionRunning(int nOn) { m_pApp->SetTransitionRunning(nOn); }

int CAppEffectHost::IsTransitionRunning() { return m_pApp->IsTransitionRunning() ? 1 : 0; }

CDirectDrawSurface* CAppEffectHost::GetScreen() { return m_pApp->GetScreenSurface(); }
