// How a modal screen (the save and load screen, the settings panel, the
// confirmation dialog) joins and leaves the game: listed as a task and a
// receiver, with the band of tasks and receivers beneath it paused while it
// is open, and its own pause link running.
#pragma once

#include "platform/win_types.h"

class CMsgReceiver;
class CMsgReceiverList;
class CTask;
class CTaskManager;
class PauseLink;

void OpenModalScreen(CTask* task, CMsgReceiver* receiver, PauseLink* link, UINT priority, CTaskManager* tasks,
                     CMsgReceiverList* receivers);
// Ends the screen (its task and receiver go at the next pass), wakes whoever
// waited for it and lets the game beneath run again.
void CloseModalScreen(CTask* task, CMsgReceiver* receiver, PauseLink* link, CTaskManager* tasks,
                      CMsgReceiverList* receivers);
