// The task list: ascending priority between the sentinels "HeadTask" (0) and
// "TailTask" (0xFFFFFFFF), run phase by phase, with deletion of auto-delete
// tasks deferred to the end of a pass.
#pragma once

#include <vector>

#include "engine/task.h"

class CTaskManager {
public:
    CTaskManager();
    virtual ~CTaskManager();

    // 0 added; 1 refused priority (0 or 0xFFFFFFFF); 2 already in this list.
    UINT AddTask(CTask* task, UINT priority);
    UINT AddTaskEx(CTask* task, UINT priority, UINT autoDelete);
    bool Exists(const CTask* task) const;
    void SetPause(UINT lo, UINT hi, UINT flag);

    void Lock() { ++m_nLock; }
    void Unlock();
    void Run(UINT phase);
    void RemoveKilled();
    void RemoveAll();
    // 0 unlinked; 1 the head; 2 not linked (or the tail); 3 unlinked and queued.
    UINT Unlink(CTask* task);
    void DeletePending();

    CTask* GetHead() { return &m_Head; }
    CTask* GetTail() { return &m_Tail; }
    size_t GetPendingCount() const { return m_vPending.size(); }

private:
    CTask m_Head;
    CTask m_Tail;
    std::vector<CTask*> m_vPending;
    int m_nLock = 0;
    UINT m_bQueued = 0;
};
