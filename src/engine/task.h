// Base of every scheduled object: flags, a name, per-phase handlers, a
// priority and the links of the task list it is in.
#pragma once

#include <string>

#include "platform/win_types.h"

class CTask {
public:
    using Handler = void (CTask::*)();
    static constexpr UINT kHandlerCount = 16;

    CTask();
    virtual ~CTask();

    // Runs handler slot phase unless the task is killed or paused.
    virtual void Exec(UINT phase);

    void SetName(const char* name) { m_strName = name ? name : ""; }
    const std::string& GetName() const { return m_strName; }

    // Sets handler slot phase; a derived task passes its own member function.
    template <class T>
    void SetHandler(UINT phase, void (T::*handler)()) {
        if (phase < kHandlerCount) m_apHandler[phase] = static_cast<Handler>(handler);
    }

    void InsertAfter(CTask* task);

    UINT m_bPaused = 0;
    UINT m_bKilled = 0;
    UINT m_bAutoDelete = 0;
    UINT m_uPriority = 0;
    CTask* m_pNext = nullptr;
    CTask* m_pPrev = nullptr;

    void EmptyHandler() {}

private:
    std::string m_strName;
    Handler m_apHandler[kHandlerCount];
};
