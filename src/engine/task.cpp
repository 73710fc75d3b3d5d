/*
 * Gives each handler slot an empty function, so that Exec can call a slot not yet set, and splices
 * tasks into a doubly linked list.
 */
#include "engine/task.h"

CTask::CTask() : m_strName("DefaultName") {
    for (Handler& h : m_apHandler) h = &CTask::EmptyHandler;
}

CTask::~CTask() = default;

void CTask::Exec(UINT phase) {
    if (m_bKilled || m_bPaused || phase >= kHandlerCount) return;
    (this->*m_apHandler[phase])();
}

void CTask::InsertAfter(CTask* task) {
    task->m_pNext = m_pNext;
    if (m_pNext) m_pNext->m_pPrev = task;
    m_pNext = task;
    task->m_pPrev = this;
}
