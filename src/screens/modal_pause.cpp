/*
 * Switches one fixed band of tasks and the receivers at one priority together, pausing or resuming
 * both.
 */
#include "screens/modal_pause.h"

#include "engine/msg_receiver_list.h"
#include "engine/task_manager.h"

void SetPauseUnderModalScreen(CTaskManager* tasks, CMsgReceiverList* receivers, bool paused) {
    tasks->SetPause(0x70000000u, 0x90000000u, paused ? 1 : 0);
    receivers->SetPause(0x80000000u, 0x80000000u, paused ? 1 : 0);
}
