/*
 * Keeps tasks sorted by priority between two sentinel members and runs one handler phase over them
 * per Run. A killed task stays linked until RemoveKilled at the end of the pass. Unlink queues
 * auto-delete tasks in m_vPending, and DeletePending frees them later.
 */
#include "engine/task_manager.h"

CTaskManager::CTaskManager() {
    m_Head.SetName("HeadTask");
    m_Tail.SetName("TailTask");
    m_Head.m_uPriority = 0;
    m_Tail.m_uPriority = 0xFFFFFFFF;
    m_Head.InsertAfter(&m_Tail);
}

CTaskManager::~CTaskManager() { DeletePending(); }

UINT CTaskManager::AddTask(CTask* task, UINT priority) {
    // 0 belongs to the head: refused as the tail's priority is.
    if (priority == 0xFFFFFFFF || priority == 0) return 1;
    if (Exists(task)) return 2;
    CTask* after = &m_Head;
    // Finds the last task of lower priority, so a new task goes before its equals: adding 5 to 0,
    // 5, 9 puts it ahead of the old 5.
    for (CTask* t = &m_Head; t; t = t->m_pNext)
        if (t->m_uPriority < priority) after = t;
    task->m_uPriority = priority;
    after->InsertAfter(task);
    return 0;
}

UINT CTaskManager::AddTaskEx(CTask* task, UINT priority, UINT autoDelete) {
    UINT result = AddTask(task, priority);
    if (result == 0) task->m_bAutoDelete = autoDelete;
    return result;
}

bool CTaskManager::Exists(const CTask* task) const {
    for (const CTask* t = &m_Head; t; t = t->m_pNext)
        if (t == task) return true;
    return false;
}

void CTaskManager::SetPause(UINT lo, UINT hi, UINT flag) {
    for (CTask* t = &m_Head; t; t = t->m_pNext)
        if (t->m_uPriority >= lo && t->m_uPriority <= hi) t->m_bPaused = flag;
}

void CTaskManager::Unlock() {
    // Tasks queued since the last Run began are kept; once another Run has cleared the flag and
    // queued none, Unlock deletes them.
    UINT queued = m_bQueued;
    --m_nLock;
    if (!queued) DeletePending();
}

void CTaskManager::Run(UINT phase) {
    m_bQueued = 0;
    for (CTask* t = &m_Head; t;) {
        t->Exec(phase);
        if (t == &m_Tail) break;
        // Read after Exec, so a task the handler inserted right behind this one runs in the same
        // pass.
        t = t->m_pNext;
    }
    RemoveKilled();
}

void CTaskManager::RemoveKilled() {
    for (CTask* t = m_Head.m_pNext; t && t != &m_Tail;) {
        CTask* next = t->m_pNext;
        if (t->m_bKilled) {
            t->m_bKilled = 0;
            t->m_bPaused = 0;
            Unlink(t);
        }
        t = next;
    }
}

void CTaskManager::RemoveAll() {
    for (CTask* t = &m_Head; t;) {
        CTask* next = t->m_pNext;
        t->m_bKilled = 0;
        if (t != &m_Head && t != &m_Tail) Unlink(t);
        t = next;
    }
    DeletePending();
}

UINT CTaskManager::Unlink(CTask* task) {
    if (!task->m_pNext) return 2;
    if (!task->m_pPrev) return 1;
    task->m_pPrev->m_pNext = task->m_pNext;
    task->m_pNext->m_pPrev = task->m_pPrev;
    if (task->m_bAutoDelete) {
        // Cleared so that a second Unlink does not queue the task again: its own links stay set
        // and would not stop it.
        task->m_bAutoDelete = 0;
        m_vPending.push_back(task);
        m_bQueued = 1;
        return 3;
    }
    return 0;
}

void CTaskManager::DeletePending() {
    std::vector<CTask*> pending;
    // Swapped out first, so a destructor that queues more tasks does not change the vector being
    // walked.
    pending.swap(m_vPending);
    for (CTask* t : pending) delete t;
}
