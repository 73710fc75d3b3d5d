/*
 * Hangs the scene's window drawing on task handler 0; the scene must be set before Start, which
 * otherwise raises the enable flag without joining a task list.
 */
#include "scene/mes_win_draw.h"

#include "engine/task_manager.h"
#include "scene/game_main.h"
#include "script/script_state.h"

CMesWinDraw::CMesWinDraw() {
    SetName("CMesWinDraw::EventProc");
    SetHandler(0, &CMesWinDraw::Draw);
}

CMesWinDraw::~CMesWinDraw() {
    SetHandler(0, &CTask::EmptyHandler);
}

void CMesWinDraw::Start() {
    if (m_pScene) {
        if (CTaskManager* tasks = m_pScene->Host().Tasks()) tasks->AddTask(this, kPriority);
    }
    m_nEnabled = 1;
}

void CMesWinDraw::Draw() {
    if (!m_nEnabled || !m_pScene) return;
    ScriptState* state = m_pScene->State();
    CDirectDrawSurface* screen = m_pScene->Host().SecondarySurface();
    if (!state || !screen) return;
    // Outside the effect state only the wait mark is drawn here.
    if (m_pScene->GetState() == kSceneEffect && state->winDisplay) m_pScene->DrawWindows(screen, state);
    m_pScene->DrawWaitIcon(screen, 702, 544);
}
