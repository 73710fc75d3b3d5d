/*
 * Opening lists the screen as task and receiver and pauses what lies beneath; closing marks both
 * for removal, wakes the waiter and lifts the pause.
 */
#include "screens/modal_screen.h"

#include "engine/msg_receiver.h"
#include "engine/msg_receiver_list.h"
#include "engine/pause_link.h"
#include "engine/task.h"
#include "engine/task_manager.h"

namespace {
void SetPauseBeneath(CTaskManager* tasks, CMsgReceiverList* receivers, UINT paused) {
    tasks->SetPause(0x70000000u, 0x90000000u, paused);
    receivers->SetPause(0x80000000u, 0x80000000u, paused);
}
}  // namespace

void OpenModalScreen(CTask* task, CMsgReceiver* receiver, PauseLink* link, UINT priority, CTaskManager* tasks,
                     CMsgReceiverList* receivers) {
    receivers->Add(receiver, 0);
    tasks->AddTask(task, priority);
    task->m_bKilled = 0;
    receiver->m_bRemoved = 0;
    link->SetPause(0);
    link->SetResume(0);
    // This follows the listing, so the pause can catch the screen itself; the two pause flags are
    // therefore cleared afterwards, not before.
    SetPauseBeneath(tasks, receivers, 1);
    // The screen itself runs on.
    task->m_bPaused = 0;
    receiver->m_bPaused = 0;
}

void CloseModalScreen(CTask* task, CMsgReceiver* receiver, PauseLink* link, CTaskManager* tasks,
                      CMsgReceiverList* receivers) {
    // These are only marks; the lists drop the screen later.
    task->m_bKilled = 1;
    receiver->m_bRemoved = 1;
    link->SetPause(1);
    link->WakeWaiter();
    SetPauseBeneath(tasks, receivers, 0);
}
