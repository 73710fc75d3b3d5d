// The pause a modal screen (the save and load screen, the settings panel, the
// confirmation dialog) lays over the game while it is open: the band of tasks
// and receivers under it stops, the screen's own go on.
#pragma once

class CTaskManager;
class CMsgReceiverList;

void SetPauseUnderModalScreen(CTaskManager* tasks, CMsgReceiverList* receivers, bool paused);
